#pragma once
// The modes of the program, one file each, over what the start has set up. Each gives the exit
// code; errors go to Err with the Portuguese message.
#include "kestro/program/ExecutarProjeto.h"
#include "kestro/program/LinhaComando.h"

#include <ostream>

namespace kestro::db {
class Database;
}

namespace kestro::program {

struct Sessao {
    const Projeto& Proj;
    const OpcoesPrograma& Opcoes;
    app::Context& Ctx;
    db::Database& Db;
    std::ostream& Out;
    std::ostream& Err;
};

// Loads the plug-ins of the program's plug-in folder and reports each failure on Err.
void CarregarPlugins(Sessao& s);
// The program's main menu: the project's class, or the framework's own.
std::unique_ptr<app::MenuModel> CriarMenu(Sessao& s);

int ModoJanela(Sessao& s);
int ModoConverter(Sessao& s);
int ModoListar(Sessao& s);
int ModoJob(Sessao& s);
int ModoCriarUsuario(Sessao& s);

} // namespace kestro::program
