#pragma once
// The command line of the program:
//   Ovex [--database DB]                      the window
//   Ovex [--database DB] --convert            converts the database
//   Ovex [--database DB] --list               classes, menu actions and toolbar buttons
//   Ovex [--database DB] --job CLASS [pName=value ...] [--company N] [--branch N] [--user NAME]
//   Ovex [--database DB] --job CLASS --help   the process's parameters
//   Ovex [--database DB] --create-user NAME   adds a user or sets its password
// Options also take the form --option=value. Never a password: that comes from the terminal or
// from the file named by OVEX_PASSWORD_FILE.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestro::program {

enum class ModoPrograma { Janela, Converter, Listar, Job, CriarUsuario, Ajuda };

struct OpcoesPrograma {
    ModoPrograma Modo = ModoPrograma::Janela;
    std::optional<std::string> Banco;
    std::string Classe; // --job
    std::vector<std::pair<std::string, std::string>> Parametros;
    std::optional<std::int64_t> Empresa;
    std::optional<std::int64_t> Estab;
    std::optional<std::string> Usuario; // --user, or the name of --create-user
    bool AjudaJob = false;              // --job CLASS --help: the process's parameters
};

// `args` without the program's name. Throws kestro::Exception with the reason for anything it
// does not understand.
OpcoesPrograma LerLinhaComando(const std::vector<std::string>& args);

std::string TextoUso(std::string_view programa);

} // namespace kestro::program
