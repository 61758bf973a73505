/*
 * Reads a password, asking twice at a terminal, then creates the user or changes the password and
 * prints which it was.
 */
#include "kestro/program/ControleSenha.h"
#include "kestro/program/Modos.h"
#include "kestro/program/SenhaPrograma.h"

#include <fmt/format.h>

namespace kestro::program {

int ModoCriarUsuario(Sessao& s) {
    const std::string& nome = *s.Opcoes.Usuario;
    ControleSenha controle(s.Db);
    // Declared outside the block so that the result outlives the password, which is destroyed
    // before anything is printed.
    ResultadoUsuario r;
    {
        TextoSecreto senha = LerSenhaPrograma(fmt::format("Senha do usuário {}: ", nome), true);
        r = controle.CriarOuAlterarUsuario(nome, senha.Texto());
    }
    if (r.Criado) s.Out << fmt::format("Usuário {} criado com o código {}.\n", nome, r.Codigo);
    else s.Out << fmt::format("Senha do usuário {} alterada.\n", nome);
    return 0;
}

} // namespace kestro::program
