#include "kestro/program/ControleSenha.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/program/TextoSecreto.h"

#include <fmt/format.h>
#include <sodium.h>

#include <cstdlib>

namespace kestro::program {

namespace {

// The engine folds case of non-ASCII letters too, so the comparison is left to it; the cast gives
// the parameter a type inside UPPER.
const char* const PorNome = "UPPER(NOMEUSUARIO) = UPPER(CAST(:NOME AS VARCHAR(20)))";
static_assert(ControleSenha::TamanhoMaximoNome == 20, "the cast above holds a whole name");

struct Limites {
    unsigned long long Ops;
    std::size_t Mem;
};

Limites LimitesAtuais() {
    if (ControleSenha::HashRapido()) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

void IniciarSodium() {
    if (sodium_init() < 0) throw Exception("Não foi possível iniciar a biblioteca de criptografia");
}

std::string Resumo(std::string_view senha) {
    char out[crypto_pwhash_STRBYTES];
    const Limites limites = LimitesAtuais();
    if (crypto_pwhash_str_alg(out, senha.data(), senha.size(), limites.Ops, limites.Mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Exception("Memória insuficiente para calcular o resumo da senha");
    return std::string(out);
}

bool Confere(const std::string& resumo, std::string_view senha) {
    return crypto_pwhash_str_verify(resumo.c_str(), senha.data(), senha.size()) == 0;
}

// Trimmed and checked; the messages never carry the password.
std::string ValidarNome(std::string_view nome) {
    std::string limpo = Trim(nome);
    if (limpo.empty()) throw Exception("Informe o nome do usuário");
    if (Utf8Length(limpo) > ControleSenha::TamanhoMaximoNome)
        throw Exception(fmt::format("O nome do usuário tem no máximo {} caracteres", ControleSenha::TamanhoMaximoNome));
    for (unsigned char c : limpo)
        if (c < 0x20 || c == 0x7f) throw Exception("O nome do usuário não pode conter caracteres de controle");
    return limpo;
}

void ValidarSenha(std::string_view senha) {
    if (senha.size() > TextoSecreto::Capacidade) throw Exception("Senha longa demais");
    if (Utf8Length(senha) < ControleSenha::TamanhoMinimoSenha)
        throw Exception(fmt::format("A senha precisa ter pelo menos {} caracteres", ControleSenha::TamanhoMinimoSenha));
}

} // namespace

ControleSenha::ControleSenha(db::Database& db) : FDb(db) { IniciarSodium(); }

bool ControleSenha::HashRapido() {
    const char* fast = std::getenv("OVEX_PWHASH_FAST");
    return fast && std::string_view(fast) == "1";
}

ResultadoUsuario ControleSenha::CriarOuAlterarUsuario(std::string_view nome, std::string_view senha) {
    const std::string limpo = ValidarNome(nome);
    ValidarSenha(senha);
    const std::string resumo = Resumo(senha); // slow: outside the transaction

    ResultadoUsuario result;
    db::TransactionGuard guard(FDb);
    Value codigo = FDb.PegarValorCampo("USUARIO", "CODIGOUSUARIO", PorNome, {{"NOME", limpo}});
    if (codigo.IsNull()) {
        result.Codigo = FDb.PegarProximoCodigo("USUARIO", "CODIGOUSUARIO", "");
        result.Criado = true;
        FDb.ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (:CODIGO, :NOME)",
                              {{"CODIGO", result.Codigo}, {"NOME", limpo}});
    } else {
        result.Codigo = codigo.AsInteger();
    }
    FDb.ExecutarSQLDireto("UPDATE OR INSERT INTO USUARIOSENHA (CODIGOUSUARIO, RESUMOSENHA, DATAHORAALTERACAO) "
                          "VALUES (:CODIGO, :RESUMO, CURRENT_TIMESTAMP) MATCHING (CODIGOUSUARIO)",
                          {{"CODIGO", result.Codigo}, {"RESUMO", resumo}});
    guard.Commit();
    return result;
}

std::optional<UsuarioLogado> ControleSenha::Autenticar(std::string_view nome, std::string_view senha) {
    std::string limpo = Trim(nome);
    std::unique_ptr<db::SQLDataSet> ds;
    if (!limpo.empty() && Utf8Length(limpo) <= TamanhoMaximoNome && senha.size() <= TextoSecreto::Capacidade)
        ds = FDb.ExecutarSQL(fmt::format("SELECT U.CODIGOUSUARIO, U.NOMEUSUARIO, S.RESUMOSENHA FROM USUARIO U "
                                         "LEFT JOIN USUARIOSENHA S ON S.CODIGOUSUARIO = U.CODIGOUSUARIO WHERE {}",
                                         PorNome),
                             {{"NOME", limpo}});
    if (!ds || ds->RecordCount() != 1 || ds->FieldByName("RESUMOSENHA").IsNull()) {
        // As much work as a real check, so the answer's timing does not tell which users exist.
        Resumo(senha.substr(0, TextoSecreto::Capacidade));
        return std::nullopt;
    }
    ds->First();
    const std::string resumo = ds->FieldByName("RESUMOSENHA").AsString();
    if (!Confere(resumo, senha)) return std::nullopt;

    UsuarioLogado user{ds->FieldByName("CODIGOUSUARIO").AsInteger(), ds->FieldByName("NOMEUSUARIO").AsString()};
    // A hash made with other limits than the program's (an older program, or the test setting) is
    // renewed now that the password is at hand; the test setting itself never renews one.
    if (!HashRapido()) {
        const Limites limites = LimitesAtuais();
        if (crypto_pwhash_str_needs_rehash(resumo.c_str(), limites.Ops, limites.Mem) != 0) {
            db::TransactionGuard guard(FDb);
            FDb.ExecutarSQLDireto("UPDATE USUARIOSENHA SET RESUMOSENHA = :RESUMO, DATAHORAALTERACAO = CURRENT_TIMESTAMP "
                                  "WHERE CODIGOUSUARIO = :CODIGO",
                                  {{"RESUMO", Resumo(senha)}, {"CODIGO", user.Codigo}});
            guard.Commit();
        }
    }
    return user;
}

bool ControleSenha::ExisteUsuario() { return FDb.PegarTemRegistro("USUARIOSENHA", "1", ""); }

} // namespace kestro::program
