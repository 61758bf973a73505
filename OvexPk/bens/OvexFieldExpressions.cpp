#include "bens/OvexFieldExpressions.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/expr/FunctionRegistry.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace ovex {

using kestro::Value;
using kestro::app::Context;

namespace {

const std::string& Argumento(const TOvexFieldExpressions::Argumentos& args, std::size_t i) {
    static const std::string vazio;
    return i < args.size() ? args[i] : vazio;
}

// An integer argument (0 when not a number); nullopt when it cannot fit the SMALLINT column it
// is compared with, so no row can match it.
std::optional<int> InteiroPequeno(const std::string& text) {
    const std::int64_t v = kestro::StrToIntDef(text, 0);
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return int(v);
}

// An asset key read as a number (0 when not a number); nullopt for a number that is no
// BIGINT key at all (a fraction or out of range), which no row can match.
std::optional<std::int64_t> Chave(const std::string& text) {
    std::int64_t v;
    if (kestro::TryStrToInt(text, v)) return v;
    const std::optional<double> number = kestro::ParseValorBr(kestro::Trim(text));
    if (!number) return 0;
    if (std::trunc(*number) != *number || std::fabs(*number) >= 9.2e18) return std::nullopt;
    return std::int64_t(*number);
}

// The classification's group: its first character as a digit, 1 when it is not a digit.
int DigitoGrupo(const std::string& classificacao) {
    if (classificacao.empty()) return 1;
    const char c = classificacao[0];
    return c >= '0' && c <= '9' ? c - '0' : 1;
}

// A date argument: dd/mm/yyyy, ISO, or a date-time text of either; the zero date otherwise.
kestro::Date DataDoTexto(const std::string& raw) {
    const std::string text = kestro::Trim(raw);
    kestro::Date date;
    if (kestro::Date::TryParse(text, date)) return date;
    try {
        return kestro::DateTime::Parse(text).DateOf();
    } catch (const kestro::Exception&) {
        return kestro::Date();
    }
}

constexpr std::array<const char*, 10> ColunasMascara{"",           "MASCGRUPO1", "MASCGRUPO2", "MASCGRUPO3",
                                                     "MASCGRUPO4", "MASCGRUPO5", "MASCGRUPO6", "MASCGRUPO7",
                                                     "MASCGRUPO8", "MASCGRUPO9"};

// The mask of the digit from the company's row of `tabela`; nullopt without a row.
std::optional<std::string> Mascara(kestro::db::Database& db, const char* tabela, int empresa, int digito) {
    auto row = db.ExecutarSQL(fmt::format("select {} from {} where CODIGOEMPRESA = :CODIGOEMPRESA",
                                          ColunasMascara[std::size_t(digito)], tabela),
                              {{"CODIGOEMPRESA", empresa}});
    if (row->IsEmpty()) return std::nullopt;
    return row->Field(0).AsString();
}

} // namespace

const std::vector<std::string>& TOvexFieldExpressions::ColunasDataPatBem() {
    static const std::vector<std::string> colunas{"DATAAQUISICAO",       "DATAINCORPORACAO",
                                                  "DATAGARANTIA",        "DATASITUACAO",
                                                  "DATAFINALDEPRFISCAL", "DATAFINALDEPRSOCIETARIA"};
    return colunas;
}

Value TOvexFieldExpressions::PATRIMONIOOBJCTBTEMREGISTRO(const Argumentos& args) const {
    const auto empresa = InteiroPequeno(Argumento(args, 0));
    if (!empresa) return false;
    return FContext.Db().PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOEMPRESA",
                                          "CODIGOEMPRESA = :CODIGOEMPRESA", {{"CODIGOEMPRESA", *empresa}});
}

Value TOvexFieldExpressions::PEGARMASCARACFGGRUPO(const Argumentos& args) const {
    const auto empresa = InteiroPequeno(Argumento(args, 0));
    const int digito = DigitoGrupo(Argumento(args, 1));
    if (!empresa || digito < 1 || digito > 9) return std::string();
    return Mascara(FContext.Db(), "PATCFGGRUPO", *empresa, digito).value_or(std::string());
}

Value TOvexFieldExpressions::PEGARMASCARACFGLOCALFISICO(const Argumentos& args) const {
    const std::string& classificacao = Argumento(args, 1);
    const auto empresa = InteiroPequeno(Argumento(args, 0));
    const int digito = DigitoGrupo(classificacao);
    if (!empresa || digito < 1 || digito > 9) return classificacao;
    kestro::db::Database& db = FContext.Db();
    const Value usa = db.PegarValorCampo("CFGEMPRESAPAT", "UTILLOCALFISICO", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                         {{"CODIGOEMPRESA", *empresa}});
    if (kestro::Trim(usa.AsString()) != "1") return classificacao;
    return Mascara(db, "CFGLOCALFISICO", *empresa, digito).value_or(classificacao);
}

Value TOvexFieldExpressions::POSSUICFGTIPODEPRECIACAO(const Argumentos& args) const {
    const auto bem = Chave(Argumento(args, 0));
    const auto tipo = InteiroPequeno(Argumento(args, 1));
    const auto configuracao = InteiroPequeno(Argumento(args, 2));
    if (!bem || !tipo || !configuracao) return false;
    return FContext.Db().PegarTemRegistro(
        "PATCFGBEM", "CODIGOCFGBEM",
        "CODIGOBEM = :CODIGOBEM and TIPODEPRECIACAO = :TIPODEPRECIACAO and TIPOCONFIGURACAO = "
        ":TIPOCONFIGURACAO",
        {{"CODIGOBEM", *bem}, {"TIPODEPRECIACAO", *tipo}, {"TIPOCONFIGURACAO", *configuracao}});
}

Value TOvexFieldExpressions::PEGAVALORPATBEM(const Argumentos& args) const {
    // The column reaches SQL only as one of our own names, never as the argument's text.
    const std::string pedida = kestro::UpperCase(kestro::Trim(Argumento(args, 0)));
    const std::string* coluna = nullptr;
    for (const std::string& c : ColunasDataPatBem())
        if (c == pedida) coluna = &c;
    if (!coluna)
        throw kestro::Exception(fmt::format(
            "PEGAVALORPATBEM: \"{}\" não é uma coluna de data da tabela PATBEM.", Argumento(args, 0)));

    const kestro::Date limite = DataDoTexto(Argumento(args, 2));
    kestro::Date data;
    if (const auto bem = Chave(Argumento(args, 1))) {
        const Value valor =
            FContext.Db().PegarValorCampo("PATBEM", *coluna, "CODIGOBEM = :CODIGOBEM", {{"CODIGOBEM", *bem}});
        if (!valor.TryAsDate(data)) data = kestro::Date();
    }
    return data < limite;
}

Value TOvexFieldExpressions::PEGARVALORPATBEMCONTACONTABIL(const Argumentos& args) const {
    // The corporate value of a configuration covers the whole asset: the allocations it was
    // entered with, all starting on the same date, not whichever row the engine gives first.
    const auto bem = Chave(Argumento(args, 0));
    const auto empresa = InteiroPequeno(Argumento(args, 1));
    if (!bem || !empresa) return 0.0;
    auto row =
        FContext.Db().ExecutarSQL("select sum(A.VALOR) from PATBEMCONTACONTABIL A"
                                  " where A.CODIGOBEM = :CODIGOBEM and A.CODIGOEMPRESA = :CODIGOEMPRESA"
                                  " and A.DATAINICIAL = (select min(B.DATAINICIAL) from PATBEMCONTACONTABIL B"
                                  " where B.CODIGOBEM = :CODIGOBEM and B.CODIGOEMPRESA = :CODIGOEMPRESA)",
                                  {{"CODIGOBEM", *bem}, {"CODIGOEMPRESA", *empresa}});
    const Value soma = row->IsEmpty() ? Value() : row->Field(0);
    return soma.IsNull() ? 0.0 : kestro::RoundValor(soma.AsFloat(), 2);
}

void TOvexFieldExpressions::Registrar(Context& context) {
    // A context without an expression registry (a bare test context) has nowhere to put them.
    kestro::expr::FunctionRegistry* registry = context.Expressoes();
    if (!registry) return;
    using Metodo = Value (TOvexFieldExpressions::*)(const Argumentos&) const;
    const std::array<std::pair<const char*, Metodo>, 6> funcoes{{
        {"PATRIMONIOOBJCTBTEMREGISTRO", &TOvexFieldExpressions::PATRIMONIOOBJCTBTEMREGISTRO},
        {"PEGARMASCARACFGGRUPO", &TOvexFieldExpressions::PEGARMASCARACFGGRUPO},
        {"PEGARMASCARACFGLOCALFISICO", &TOvexFieldExpressions::PEGARMASCARACFGLOCALFISICO},
        {"POSSUICFGTIPODEPRECIACAO", &TOvexFieldExpressions::POSSUICFGTIPODEPRECIACAO},
        {"PEGAVALORPATBEM", &TOvexFieldExpressions::PEGAVALORPATBEM},
        {"PEGARVALORPATBEMCONTACONTABIL", &TOvexFieldExpressions::PEGARVALORPATBEMCONTACONTABIL},
    }};
    try {
        for (const auto& [nome, metodo] : funcoes)
            registry->RegisterFunction(
                nome,
                [&context, metodo](const Argumentos& args) {
                    return (TOvexFieldExpressions(context).*metodo)(args);
                },
                Dono);
    } catch (...) {
        // The loader runs the unload hook only for hooks that loaded: take back what got in.
        registry->UnregisterOwner(Dono);
        throw;
    }
}

void TOvexFieldExpressions::Desregistrar(Context& context) {
    if (kestro::expr::FunctionRegistry* registry = context.Expressoes()) registry->UnregisterOwner(Dono);
}

KESTRO_PLUGIN_HOOK(
    FuncoesDeExpressao, [](Context& c) { TOvexFieldExpressions::Registrar(c); },
    [](Context& c) { TOvexFieldExpressions::Desregistrar(c); })

} // namespace ovex
