/*
 * Runs one process from the command line as an authenticated user. Control passes through the
 * login, the checks of company and branch in the database, the globals, the plug-ins and the
 * generated actions, and only then reaches the job runner. A missing user, a refused login or an
 * unknown company or branch returns NaoExecutou, with its message on Err. A request for a
 * process's parameters leaves this path at the start.
 */
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"
#include "kestro/program/ControleSenha.h"
#include "kestro/program/Modos.h"
#include "kestro/program/SenhaPrograma.h"

#include <fmt/format.h>

#include <cstdlib>

namespace kestro::program {

namespace {

constexpr int NaoExecutou = 2;

// The command-line option wins over OVEX_USER; an empty variable counts as unset.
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
    // The company and branch every process starts on are ones that exist.
    if (s.Opcoes.Empresa &&
        !s.Db.PegarTemRegistro("EMPRESA", "1", "CODIGOEMPRESA = :E", {{"E", static_cast<long long>(*s.Opcoes.Empresa)}})) {
        s.Err << fmt::format("A empresa {} não está cadastrada.\n", *s.Opcoes.Empresa);
        return NaoExecutou;
    }
    // With both options given the branch must belong to that company: branch 3 and company 1 ask
    // for CODIGOESTAB = 3 and CODIGOEMPRESA = 1. Given alone, the branch may be in any company.
    if (s.Opcoes.Estab) {
        db::NamedParams params{{"B", static_cast<long long>(*s.Opcoes.Estab)}};
        std::string where = "CODIGOESTAB = :B";
        if (s.Opcoes.Empresa) {
            where += " and CODIGOEMPRESA = :E";
            params.push_back({"E", static_cast<long long>(*s.Opcoes.Empresa)});
        }
        if (!s.Db.PegarTemRegistro("ESTAB", "1", where, params)) {
            s.Err << (s.Opcoes.Empresa
                          ? fmt::format("A filial {} não está cadastrada na empresa {}.\n", *s.Opcoes.Estab, *s.Opcoes.Empresa)
                          : fmt::format("A filial {} não está cadastrada.\n", *s.Opcoes.Estab));
            return NaoExecutou;
        }
    }
    app::Globals& globals = s.Ctx.GetGlobals();
    // The globals are filled only after the checks above have passed, so a refused run leaves them
    // untouched.
    globals.SetUsuarioAutenticado(usuario->Codigo, usuario->Nome);
    if (s.Opcoes.Empresa) {
        // Company 5 is stored as the text "5" under both names; without the option neither is set
        // here.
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
