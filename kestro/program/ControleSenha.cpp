#include "kestro/program/ControleSenha.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/RegistroTecnico.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Transaction.h"
#include "kestro/program/TextoSecreto.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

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

// The cost a stored hash asks for, read from its text ("$argon2id$v=19$m=65536,t=2,p=1$..."),
// within what this program itself ever stores: an altered row must not make a login take
// gigabytes or hours.
bool CustoAceito(const std::string& resumo) {
    const bool id = resumo.rfind("$argon2id$v=19$", 0) == 0;
    if (!id && resumo.rfind("$argon2i$v=19$", 0) != 0) return false;
    std::size_t pos = resumo.find('$', id ? 11 : 10);
    if (pos == std::string::npos) return false;
    unsigned long long m = 0, t = 0, p = 0;
    int lidos = 0;
    if (std::sscanf(resumo.c_str() + pos, "$m=%llu,t=%llu,p=%llu$%n", &m, &t, &p, &lidos) != 3 || lidos == 0)
        return false;
    const unsigned long long memoriaMaxima = crypto_pwhash_MEMLIMIT_MODERATE / 1024; // KiB, as the text gives it
    return m >= 8 && m <= memoriaMaxima && t >= 1 && t <= crypto_pwhash_OPSLIMIT_MODERATE && p == 1;
}

bool Confere(const std::string& resumo, std::string_view senha) {
    return crypto_pwhash_str_verify(resumo.c_str(), senha.data(), senha.size()) == 0;
}

// Characters that show nothing (or look like a blank): two names that differ only by one would
// look the same to every person who reads them.
bool Invisivel(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0xa0) || cp == 0xad || cp == 0x34f || cp == 0x61c || cp == 0x115f ||
           cp == 0x1160 || cp == 0x17b4 || cp == 0x17b5 || cp == 0x180e || (cp >= 0x2000 && cp <= 0x200f) ||
           (cp >= 0x2028 && cp <= 0x202f) || (cp >= 0x205f && cp <= 0x206f) || cp == 0x3000 || cp == 0x3164 ||
           (cp >= 0xfe00 && cp <= 0xfe0f) || cp == 0xfeff || cp == 0xffa0 || (cp >= 0xfff0 && cp <= 0xfffb) ||
           (cp >= 0x1d173 && cp <= 0x1d17a) || (cp >= 0xe0000 && cp <= 0xe0fff);
}

// Valid UTF-8 without invisible characters (the blank between words excepted).
bool NomeLegivel(std::string_view nome) {
    if (!IsValidUtf8(nome)) return false;
    for (std::size_t i = 0; i < nome.size();) {
        const unsigned char c = static_cast<unsigned char>(nome[i]);
        const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(nome[i + k]) & 0x3F);
        if (cp != ' ' && Invisivel(cp)) return false;
        i += n;
    }
    return true;
}

// Trimmed and checked; the messages never carry the password, nor the name refused.
std::string ValidarNome(std::string_view nome) {
    std::string limpo = Trim(nome);
    if (limpo.empty()) throw Exception("Informe o nome do usuário");
    if (!NomeLegivel(limpo))
        throw Exception("O nome do usuário só pode ter letras, números e sinais visíveis (nada de caracteres de "
                        "controle ou invisíveis)");
    if (Utf8Length(limpo) > ControleSenha::TamanhoMaximoNome)
        throw Exception(fmt::format("O nome do usuário tem no máximo {} caracteres", ControleSenha::TamanhoMaximoNome));
    return limpo;
}

// How long a login waits after `falhas` failures in a row for the name: half a second, doubling
// with every failure, at most half a minute.
std::chrono::milliseconds AtrasoPorFalhas(std::int64_t falhas) {
    if (falhas <= 0) return std::chrono::milliseconds(0);
    const std::int64_t ms = falhas >= 7 ? 30000 : std::min<std::int64_t>(30000, 500LL << (falhas - 1));
    return std::chrono::milliseconds(ms);
}

const char* const FalhaPorNome = "NOMEUSUARIO = UPPER(CAST(:NOME AS VARCHAR(20)))";

void ValidarSenha(std::string_view senha) {
    if (senha.size() > TextoSecreto::Capacidade) throw Exception("Senha longa demais");
    if (Utf8Length(senha) < ControleSenha::TamanhoMinimoSenha)
        throw Exception(fmt::format("A senha precisa ter pelo menos {} caracteres", ControleSenha::TamanhoMinimoSenha));
}

} // namespace

ControleSenha::ControleSenha(db::Database& db)
    : FDb(db), FEsperar([](std::chrono::milliseconds tempo) {
          // Ctrl-C ends the wait at once.
          const auto fim = std::chrono::steady_clock::now() + tempo;
          for (auto agora = std::chrono::steady_clock::now(); agora < fim; agora = std::chrono::steady_clock::now()) {
              VerificarInterrupcao();
              std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(fim - agora,
                                                                                      std::chrono::milliseconds(50)));
          }
          VerificarInterrupcao();
      }) {
    IniciarSodium();
}

namespace {
std::atomic<bool> gHashRapido{false};
}

bool ControleSenha::HashRapido() { return gHashRapido.load(); }
void ControleSenha::SetHashRapidoParaTestes(bool rapido) { gHashRapido.store(rapido); }

std::chrono::milliseconds ControleSenha::EsperaAntesDoLogin(std::string_view nome) {
    const std::string limpo = Trim(nome);
    if (limpo.empty() || !NomeLegivel(limpo) || Utf8Length(limpo) > TamanhoMaximoNome)
        return std::chrono::milliseconds(0);
    const Values linha = FDb.PegarValoresCampo(
        "USUARIOFALHALOGIN", "FALHAS, DATEDIFF(MILLISECOND FROM DATAHORAULTIMAFALHA TO CURRENT_TIMESTAMP)",
        FalhaPorNome, {{"NOME", limpo}});
    if (linha.empty() || linha[0].IsNull()) return std::chrono::milliseconds(0);
    const auto atraso = AtrasoPorFalhas(linha[0].AsInteger());
    // Time already passed since the last failure counts.
    const auto ja = std::chrono::milliseconds(linha[1].IsNull() ? 0 : std::max<std::int64_t>(0, linha[1].AsInteger()));
    return ja >= atraso ? std::chrono::milliseconds(0) : atraso - ja;
}

namespace {

bool NomeContavel(const std::string& limpo) {
    return !limpo.empty() && NomeLegivel(limpo) && Utf8Length(limpo) <= ControleSenha::TamanhoMaximoNome;
}

} // namespace

void ControleSenha::GarantirContagem(const std::string& limpo) {
    // The row every try of the name locks; two first tries at once make it once.
    try {
        db::TransactionGuard guard(FDb);
        FDb.ExecutarSQLDireto("INSERT INTO USUARIOFALHALOGIN (NOMEUSUARIO, FALHAS, DATAHORAULTIMAFALHA) "
                              "SELECT UPPER(CAST(:NOME AS VARCHAR(20))), 0, CURRENT_TIMESTAMP FROM RDB$DATABASE "
                              "WHERE NOT EXISTS (SELECT 1 FROM USUARIOFALHALOGIN WHERE " +
                                  std::string(FalhaPorNome) + ")",
                              {{"NOME", limpo}});
        guard.Commit();
    } catch (const db::EDatabaseError& e) {
        if (e.ErroBanco() != db::TipoErroBanco::ChaveDuplicada && e.ErroBanco() != db::TipoErroBanco::Bloqueio) throw;
    }
}

void ControleSenha::RegistrarResultado(std::string_view nome, bool certo) {
    const std::string limpo = Trim(nome);
    if (certo) {
        FDb.ExecutarSQLDireto(fmt::format("DELETE FROM USUARIOFALHALOGIN WHERE {}", FalhaPorNome), {{"NOME", limpo}});
    } else {
        // Counted by the engine on the locked row: no try is lost to another's count.
        FDb.ExecutarSQLDireto(fmt::format("UPDATE USUARIOFALHALOGIN SET FALHAS = FALHAS + 1, DATAHORAULTIMAFALHA = "
                                          "CURRENT_TIMESTAMP WHERE {}",
                                          FalhaPorNome),
                              {{"NOME", limpo}});
    }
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
        // The first user administers the database: nobody else could grant the rights.
        const bool primeiro = !FDb.PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "ADMINISTRADOR = 1");
        FDb.ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, ADMINISTRADOR) VALUES (:CODIGO, "
                              ":NOME, :ADMINISTRADOR)",
                              {{"CODIGO", result.Codigo}, {"NOME", limpo}, {"ADMINISTRADOR", primeiro ? 1 : 0}});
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
    const std::string limpo = Trim(nome);
    if (!NomeContavel(limpo)) return Conferir(nome, senha); // no such name can exist: nothing to count
    GarantirContagem(limpo);
    // Each try of a name holds its row from its wait to its count: tries at once, from any
    // workstation, take turns, and each waits for the failures before it.
    for (;;) {
        VerificarInterrupcao();
        db::TransactionGuard guard(FDb);
        std::unique_ptr<db::SQLDataSet> linha;
        try {
            linha = FDb.ExecutarSQL(fmt::format("SELECT FALHAS, DATEDIFF(MILLISECOND FROM DATAHORAULTIMAFALHA TO "
                                                "CURRENT_TIMESTAMP) FROM USUARIOFALHALOGIN WHERE {} WITH LOCK",
                                                FalhaPorNome),
                                    {{"NOME", limpo}});
        } catch (const db::EDatabaseError& e) {
            if (e.ErroBanco() != db::TipoErroBanco::Bloqueio) throw;
            continue; // another try of the name is under way, or just ended: again
        }
        if (linha->IsEmpty()) {
            // A right login elsewhere cleared the row meanwhile.
            guard.Commit();
            GarantirContagem(limpo);
            continue;
        }
        const auto atraso = AtrasoPorFalhas(linha->Field(0).AsInteger());
        const auto ja = std::chrono::milliseconds(linha->Field(1).IsNull() ? 0 : std::max<std::int64_t>(0, linha->Field(1).AsInteger()));
        if (ja < atraso) FEsperar(atraso - ja);
        std::optional<UsuarioLogado> user = Conferir(nome, senha);
        RegistrarResultado(limpo, user.has_value());
        guard.Commit();
        return user;
    }
}

std::optional<UsuarioLogado> ControleSenha::Conferir(std::string_view nome, std::string_view senha) {
    std::string limpo = Trim(nome);
    std::unique_ptr<db::SQLDataSet> ds;
    // A name that is not readable text never reaches the engine (its error would echo the name).
    if (!limpo.empty() && NomeLegivel(limpo) && Utf8Length(limpo) <= TamanhoMaximoNome &&
        senha.size() <= TextoSecreto::Capacidade)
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
    if (!CustoAceito(resumo)) {
        // Never written by this program: refused like a wrong password, after the same work.
        RegistrarDetalhe(fmt::format("Login recusado: o resumo da senha do usuário {} pede um custo fora dos "
                                     "limites do programa.",
                                     ds->FieldByName("NOMEUSUARIO").AsString()));
        Resumo(senha.substr(0, TextoSecreto::Capacidade));
        return std::nullopt;
    }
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
