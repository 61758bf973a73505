/*
 * Settles which database the program uses, opens it and checks that its structure fits the
 * program. AbrirBanco and AbrirBancoCriando share Abrir, which offers a credentials prompt when
 * there is a terminal and rethrows database errors with a sentence for the user.
 * DescreverFalhaAbertura finds that sentence by looking for known fragments in the engine's text.
 * VerificarConvertido needs an open connection, so AbrirBanco runs it last, and only on request.
 */
#include "kestro/program/BancoPrograma.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"
#include "kestro/program/Terminal.h"

#include <fmt/format.h>

#include <algorithm>

namespace kestro::program {

namespace fs = std::filesystem;

namespace {

std::string NaoConvertido(const std::string& banco) {
    return fmt::format("O banco de dados {0} não está convertido para esta versão do programa: converta-o antes "
                       "com Ovex --database {0} --convert",
                       banco);
}

// Giving up at either question yields no credentials at all, not a user without a password.
std::optional<db::Credentials> PedirCredenciais(const std::string& server) {
    auto user = LerLinhaTerminal(fmt::format("Usuário do servidor {}: ", server));
    if (!user) return std::nullopt;
    auto senha = LerSenhaTerminal(fmt::format("Senha do usuário {} no servidor: ", *user));
    if (!senha) return std::nullopt;
    return db::Credentials{*user, std::string(senha->Texto())};
}

} // namespace

fs::path RaizProjeto() {
    std::error_code ec;
    // On Linux this link leads to the running executable whatever the current folder is; if it
    // cannot be read, the current folder stands in for the root.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    // One step drops the file name and two drop the folders: /opt/ovex/build/bin/Ovex gives
    // /opt/ovex/build/bin, then /opt/ovex/build, then /opt/ovex.
    return exe.parent_path().parent_path().parent_path();
}

std::string BancoPrograma(const OpcoesPrograma& opcoes) {
    return opcoes.Banco ? *opcoes.Banco : db::DefaultDatabasePath(RaizProjeto());
}

// The first matching branch wins, so the order of the tests matters: a specific cause has to stand
// before a broader one that shares its words. A text that matches none gets the general sentence
// at the end, which names only the database.
std::string DescreverFalhaAbertura(const std::exception& erro, const std::string& banco, bool servidor) {
    const auto* dbErro = dynamic_cast<const db::EDatabaseError*>(&erro);
    // Other exceptions carry no engine text to search, so their own message is returned unchanged.
    if (!dbErro) return erro.what();
    const std::string& motor = dbErro->EngineText();
    // A plain, case-sensitive search: a fragment has to be spelled exactly as the engine or the
    // operating system writes it.
    auto tem = [&](const char* parte) { return motor.find(parte) != std::string::npos; };
    std::string frase;
    // The same words mean different things by place. "lock time-out" with `servidor` true is
    // reported as exclusive use on the server; with it false the next branch blames another
    // program holding the local file. "lock conflict" is looked for only on a server.
    if (servidor && (tem("lock time-out") || tem("is in use") || tem("lock conflict")))
        // A server shares its databases: what holds this one is a conversion, a backup or a
        // restore under way.
        frase = fmt::format("O banco de dados {} está em uso exclusivo no servidor (uma conversão, uma cópia de "
                            "segurança ou uma restauração em andamento). Aguarde o término e tente de novo.",
                            banco);
    else if (tem("already opened") || tem("incompatible with current") || tem("lock time-out") || tem("is in use"))
        frase = fmt::format("O banco de dados {} está aberto por outro programa (outra janela do Ovex, um job ou um "
                            "servidor Firebird). O banco local só pode ser usado por um programa de cada vez: feche "
                            "o outro programa, ou sirva o banco a todas as estações por um servidor Firebird "
                            "(OVEX_DATABASE=servidor:/caminho/banco.fdb).",
                            banco);
    else if (tem("not a valid database") || tem("file is not a valid") || tem("unsupported on-disk structure") ||
             tem("wrong page type") || tem("database file appears corrupt") || tem("File size is less than expected"))
        frase = fmt::format("O arquivo {} não é um banco de dados deste programa, ou está danificado: confira o "
                            "caminho (--database ou OVEX_DATABASE), ou restaure uma cópia de segurança do banco.",
                            banco);
    else if (tem("Permission denied") || tem("Operation not permitted") || tem("Read-only file system"))
        frase = fmt::format("Sem permissão para abrir o banco de dados {}: peça acesso de leitura e escrita ao arquivo "
                            "e à sua pasta.",
                            banco);
    else if (tem("No such file or directory"))
        frase = fmt::format("O banco de dados {} não existe. Para criá-lo, use Ovex --database {} --convert; se ele "
                            "está em outro lugar, confira o caminho (--database ou OVEX_DATABASE).",
                            banco, banco);
    else if (tem("user name and password are not defined") || tem("login"))
        frase = fmt::format("O servidor do banco de dados {} recusou o usuário ou a senha: confira OVEX_DB_USER e "
                            "OVEX_DB_PASSWORD.",
                            banco);
    else if (tem("network request") || tem("Connection refused") || tem("failed to establish") ||
             tem("Name or service not known"))
        frase = fmt::format("Não foi possível alcançar o servidor do banco de dados {}: confira o endereço e se o "
                            "servidor Firebird está no ar.",
                            banco);
    else if (tem("No space left"))
        frase = fmt::format("O disco do banco de dados {} está cheio: libere espaço e tente de novo.", banco);
    else
        frase = fmt::format("Não foi possível abrir o banco de dados {}.", banco);
    return frase;
}

namespace {

void Abrir(db::Database& db, const std::string& texto, bool criando) {
    // Without a terminal an empty prompt is passed, since PedirCredenciais would have nobody to
    // ask.
    const db::CredentialsPrompt prompt =
        TemTerminal() ? db::CredentialsPrompt(PedirCredenciais) : db::CredentialsPrompt();
    try {
        if (criando) db.OpenCriando(texto, prompt);
        else db.Open(texto, prompt);
    } catch (const db::EDatabaseError& e) {
        // The sentence for the person; the engine's text stays with the error and in the log.
        const db::ConnectionTarget alvo = db::ParseConnectionText(texto);
        // The error kind is carried over, so callers that branch on ErroBanco() still can, and the
        // engine's text travels along as the detail. The sentence names only the Service part of
        // the connection text, and Remote picks the server or local wording. Exceptions of other
        // types are not caught and pass through as they are.
        throw db::EDatabaseError(e.ErroBanco(), DescreverFalhaAbertura(e, alvo.Service, alvo.Remote), e.EngineText(),
                                 "");
    }
}

} // namespace

void AbrirBanco(db::Database& db, const std::string& texto, bool exigirConvertido) {
    const db::ConnectionTarget target = db::ParseConnectionText(texto);
    // Tested only for a local target, because a server's path belongs to the server's file system
    // and says nothing about files here. It has to come before the opening to keep a mistyped path
    // from going any further.
    if (exigirConvertido && !target.Remote && !fs::exists(target.Service))
        throw Exception(fmt::format("O banco de dados {0} não existe. Para criá-lo, use Ovex --database {0} --convert; "
                                    "se ele está em outro lugar, confira o caminho (--database ou OVEX_DATABASE).",
                                    target.Service));
    // Without a terminal the database layer says which variables to set.
    Abrir(db, texto, false);
    if (exigirConvertido) VerificarConvertido(db);
}

// Neither the missing-file test nor VerificarConvertido applies here: a conversion may start from
// a database that does not exist yet or still lacks steps.
void AbrirBancoCriando(db::Database& db, const std::string& texto) { Abrir(db, texto, true); }

void VerificarConvertido(db::Database& db) {
    const auto& etapas = db::EmbeddedSchemaSteps();
    // Goes first and refuses by throwing: a database with steps this program does not know must
    // not reach the message below, whose advice to convert would not help it.
    db::VerificarConvertivel(db, etapas);
    // A single pending step is enough to refuse; with none the function returns silently.
    if (db::EtapasPendentes(db, etapas) > 0) throw Exception(NaoConvertido(db.ConnectionText()));
}

} // namespace kestro::program
