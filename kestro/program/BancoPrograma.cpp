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
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return exe.parent_path().parent_path().parent_path();
}

std::string BancoPrograma(const OpcoesPrograma& opcoes) {
    return opcoes.Banco ? *opcoes.Banco : db::DefaultDatabasePath(RaizProjeto());
}

void AbrirBanco(db::Database& db, const std::string& texto, bool exigirConvertido) {
    const db::ConnectionTarget target = db::ParseConnectionText(texto);
    if (exigirConvertido && !target.Remote && !fs::exists(target.Service))
        throw Exception(NaoConvertido(target.Service));
    // Without a terminal the database layer says which variables to set.
    db.Open(texto, TemTerminal() ? db::CredentialsPrompt(PedirCredenciais) : db::CredentialsPrompt());
    if (exigirConvertido) VerificarConvertido(db);
}

void VerificarConvertido(db::Database& db) {
    const std::vector<int> gravadas = db::RecordedSchemaSteps(db);
    const auto& etapas = db::EmbeddedSchemaSteps();
    const int ultimaPrograma = etapas.empty() ? 0 : etapas.back().Number;
    if (!gravadas.empty() && gravadas.back() > ultimaPrograma)
        throw Exception(fmt::format("O banco de dados {} é mais novo que o programa: atualize o programa antes de "
                                    "usar este banco",
                                    db.ConnectionText()));
    for (const auto& etapa : etapas)
        if (!std::binary_search(gravadas.begin(), gravadas.end(), etapa.Number))
            throw Exception(NaoConvertido(db.ConnectionText()));
}

} // namespace kestro::program
