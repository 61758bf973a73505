#include "kestro/app/Context.h"
#include "kestro/process/JobRunner.h"
#include "kestro/program/ControleSenha.h"
#include "kestro/program/Modos.h"
#include "kestro/program/SenhaPrograma.h"

#include <fmt/format.h>

#include <cstdlib>

namespace kestro::program {

namespace {

constexpr int NaoExecutou = 2;

std::optional<std::string> UsuarioJob(const OpcoesPrograma& opcoes) {
    if (opcoes.Usuario) return opcoes.Usuario;
    if (const char* env = std::getenv("OVEX_USER"); env && *env) return std::string(env);
    return std::nullopt;
}

} // namespace

int ModoJob(Sessao& s) {
    if (s.Opcoes.AjudaJob) {
        // What a process asks for is no secret of any user: no login for it.
        CarregarPlugins(s);
        return ImprimirParametrosJob(s.Ctx, s.Opcoes.Classe, s.Out, s.Err);
    }
    const std::optional<std::string> nome = UsuarioJob(s.Opcoes);
    if (!nome) {
        s.Err << "Usuário não informado: use --user NOME ou a variável OVEX_USER\n";
        return NaoExecutou;
    }
    // Logged in before any plug-in code runs; nothing runs for a failed login.
    std::optional<UsuarioLogado> usuario;
    {
        TextoSecreto senha = LerSenhaPrograma(fmt::format("Senha do usuário {}: ", *nome), false);
        usuario = ControleSenha(s.Db).Autenticar(*nome, senha.Texto());
    }
    if (!usuario) {
        s.Err << ControleSenha::MensagemInvalido << '\n';
        return NaoExecutou;
    }
    app::Globals& globals = s.Ctx.GetGlobals();
    globals.SetUsuarioAutenticado(usuario->Codigo, usuario->Nome);
    if (s.Opcoes.Empresa) {
        globals.SetExternalVar("gCodigoEmpresa", std::to_string(*s.Opcoes.Empresa));
        globals.SetExternalVar("gCodigoEmpresaAtiva", std::to_string(*s.Opcoes.Empresa));
    }
    if (s.Opcoes.Estab) globals.SetExternalVar("gCodigoEstab", std::to_string(*s.Opcoes.Estab));

    CarregarPlugins(s);
    // The classes' actions say which processes are subject to the user's rights.
    s.Ctx.GerarActions();
    return ExecutarJob(s.Ctx, s.Opcoes.Classe, s.Opcoes.Parametros, s.Out, s.Err);
}

} // namespace kestro::program
