// The ledger's queries. Each returns its rows under the same names (CODIGOESTAB, CODIGOLOCAL,
// CONTACTB, DATA, DESCRICAO, CLASSIFICACAO, TIPOPLANO, VALOR and, for charges, TIPOENCARGO), one
// row per day, code, branch and account. The rows are summed first and the plan joined to the sums,
// so the engine walks the company's rows once, not once per plan code. Values are bound (:E
// company, :I and :F the period, :A the day before it); the plan's names come from the variant and
// the selections through the interval filter.
#include "relatorios/OvexDPRazao.h"

#include "kestro/db/SqlText.h"
#include "pack/relatorios/LivroRelatorio.h"

#include <fmt/format.h>

namespace ovex {

namespace {

// The asset was neither lost, sold, merged nor returned by the close of the day `dia`.
std::string SituacaoAtiva(const char* dia) {
    return fmt::format("(coalesce(PB.SITUACAO, 0) not in (1, 2, 3, 7) or PB.DATASITUACAO > :{})", dia);
}

// The transfer rows joined to the allocation they left (ALO) and the one they opened (DEST).
const char* const Transferencias =
    "from PATTRANSFBEMCONTACONTABIL TRA join PATBEMCONTACONTABIL ALO on ALO.CODIGOBEMCONTACONTABIL = "
    "TRA.CODIGOBEMCONTACONTABIL join PATBEMCONTACONTABIL DEST on DEST.CODIGOORIGEM = "
    "TRA.CODIGOBEMCONTACONTABIL and "
    "DEST.DATAINICIAL = TRA.DATATRANSF join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM ";

} // namespace

std::string TOvexDPRazao::PegarCamposPlano() const {
    return fmt::format("PLA.{} DESCRICAO, PLA.{} CLASSIFICACAO, PLA.{} TIPOPLANO", GetCampoDescricaoPlano(),
                       GetCampoClassificacaoPlano(), GetCampoTipoPlano());
}

std::string TOvexDPRazao::PegarJoinPlano(const std::string& alias) const {
    return fmt::format(" join {0} PLA on PLA.CODIGOEMPRESA = {1}.CODIGOEMPRESA and PLA.{2} = {1}.CODIGOLOCAL",
                       GetTabelaPlano(), alias, GetCodigoLocal());
}

std::string TOvexDPRazao::GetSQLSelectMinimaCfgBem(const std::string& alias) const {
    // "+ 0" keeps the engine off walking the key's index in order for the minimum, which reads every
    // configuration below the asset's for each allocation.
    return fmt::format(
        "(select min(X.CODIGOCFGBEM + 0) from PATCFGBEM X where X.CODIGOBEM = {}.CODIGOBEM and {})", alias,
        pack::SqlCondicaoLivro("X", Livro()));
}

std::string TOvexDPRazao::FiltroParamTabelaParaAlias(const std::string& alias) const {
    return kestro::db::FilterInterval(alias + "." + GetCodigoLocal(), FParamTabela);
}

namespace {

// The sums of one query with its plan's columns: `a` is the alias whose branch, code and account
// the rows take, `valor` what they add, `data` the day they carry ("" for balances) and `extra`
// further grouped columns (the charge kind).
std::string ComPlano(const TOvexDPRazao& r, const std::string& a, const std::string& valor,
                     const std::string& data, const std::string& extra, const std::string& deOnde,
                     const std::string& ordem = "") {
    const std::string k = r.GetCodigoLocal();
    const std::string dataCol = data.empty() ? "" : ", " + data + " DATA";
    const std::string dataGrupo = data.empty() ? "" : ", " + data;
    const std::string extraCol = extra.empty() ? "" : ", " + extra;
    return fmt::format(
        "select G.CODIGOESTAB, G.CODIGOLOCAL, G.CONTACTB{1}{2}, {3}, G.VALOR from (select "
        "{4}.CODIGOEMPRESA, {4}.CODIGOESTAB, {4}.{0} CODIGOLOCAL, {4}.CONTACTB CONTACTB{5}{6}, {7} "
        "VALOR {8} group by "
        "{4}.CODIGOEMPRESA, {4}.CODIGOESTAB, {4}.{0}, {4}.CONTACTB{9}{6}) G{10}{11}",
        k, data.empty() ? "" : ", G.DATA", extra.empty() ? "" : ", G." + extra.substr(extra.find('.') + 1),
        r.PegarCamposPlano(), a, dataCol, extraCol, valor, deOnde, dataGrupo, r.PegarJoinPlano("G"), ordem);
}

} // namespace

// --- balances of the values: the allocations held at the close of a day, in the book's value

std::string TOvexDPRazao::SaldoValores(const char* dia, const char* incorporacao) const {
    return ComPlano(
        *this, "ALO", "sum(coalesce(" + pack::SqlValorNoLivro("CF", "PB", "ALO.VALOR") + ", 0))", "", "",
        fmt::format("from PATBEMCONTACONTABIL ALO join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM "
                    "join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {} "
                    "where ALO.CODIGOEMPRESA = :E and PB.DATAINCORPORACAO {} and {} and {}{}{}",
                    GetSQLSelectMinimaCfgBem("PB"), incorporacao, SituacaoAtiva(dia),
                    pack::SqlAlocacaoNoFimDoDia("ALO", dia),
                    kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias));
}

std::string TOvexDPRazao::GetSQLSaldoAnterior() const {
    return SaldoValores("A", "< :I");
}

std::string TOvexDPRazao::GetSQLSaldoAtual() const {
    return SaldoValores("F", "<= :F");
}

// --- balances of the charges: monthly charges, transfer balances and previous balances add

namespace {

std::string SaldoEncargos(const TOvexDPRazao& r, const std::string& livro, const std::string& estab,
                          const std::string& filtro, const char* data) {
    return ComPlano(
        r, "ENC",
        "sum(cast(ENC.VALOR * case when ENC.TIPOENCARGO in (1, 5, 6) then 1 else -1 end as numeric(15,6)))",
        "", "",
        fmt::format(
            "from PATENCCONTACONTABIL ENC where ENC.CODIGOEMPRESA = :E and ENC.DATAFINAL {} and {}{}{}", data,
            livro, estab, filtro));
}

} // namespace

std::string TOvexDPRazao::GetSQLSaldoAnteriorEnc() const {
    return SaldoEncargos(*this, pack::SqlCondicaoLivro("ENC", Livro()),
                         kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab), FiltroParamTabela,
                         "< :I");
}

std::string TOvexDPRazao::GetSQLSaldoAtualEnc() const {
    return SaldoEncargos(*this, pack::SqlCondicaoLivro("ENC", Livro()),
                         kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab), FiltroParamTabela,
                         "<= :F");
}

// --- movements of the values

std::string TOvexDPRazao::GetSQLAcrescimos() const {
    return ComPlano(
        *this, "ALO", "sum(coalesce(" + pack::SqlValorNoLivro("CF", "PB", "ALO.VALOR") + ", 0))",
        "PB.DATAAQUISICAO", "",
        fmt::format("from PATBEMCONTACONTABIL ALO join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM and "
                    "ALO.DATAINICIAL = PB.DATAAQUISICAO join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM "
                    "and CF.CODIGOCFGBEM = {} where ALO.CODIGOEMPRESA = :E and PB.DATAINCORPORACAO between "
                    ":I and :F{}{}",
                    GetSQLSelectMinimaCfgBem("PB"),
                    kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias));
}

std::string TOvexDPRazao::GetSQLBaixas() const {
    // What was written off is the write-off's own value: a partial write-off counts its part.
    return ComPlano(
        *this, "ALO", "sum(coalesce(" + pack::SqlValorNoLivro("CF", "PB", "BXA.VALOR") + ", 0))",
        "BXA.DATABAIXA", "",
        fmt::format("from PATBAIXABEMCONTACONTABIL BXA join PATBEMCONTACONTABIL ALO on "
                    "ALO.CODIGOBEMCONTACONTABIL = BXA.CODIGOBEMCONTACONTABIL join PATBEM PB on "
                    "PB.CODIGOBEM = ALO.CODIGOBEM join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and "
                    "CF.CODIGOCFGBEM = {} where ALO.CODIGOEMPRESA = :E and BXA.DATABAIXA between :I and "
                    ":F{}{}",
                    GetSQLSelectMinimaCfgBem("PB"),
                    kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias));
}

namespace {

// Kept when the plan code or the branch changed.
std::string Mudou(const std::string& k) {
    return fmt::format(" and (DEST.{0} is distinct from ALO.{0} or DEST.CODIGOESTAB <> ALO.CODIGOESTAB)", k);
}

} // namespace

std::string TOvexDPRazao::GetSQLTransfSaidas() const {
    const std::string k = GetCodigoLocal();
    return ComPlano(
        *this, "ALO", "sum(coalesce(" + pack::SqlValorNoLivro("CF", "PB", "TRA.VALOR") + ", 0))",
        "TRA.DATATRANSF", "",
        fmt::format("{}join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {} where "
                    "TRA.CODIGOEMPRESA = :E and TRA.DATATRANSF between :I and :F{}{}{}",
                    Transferencias, GetSQLSelectMinimaCfgBem("PB"), Mudou(k),
                    kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias));
}

std::string TOvexDPRazao::GetSQLEntradaTransf() const {
    const std::string k = GetCodigoLocal();
    return ComPlano(
        *this, "DEST", "sum(coalesce(" + pack::SqlValorNoLivro("CF", "PB", "TRA.VALOR") + ", 0))",
        "TRA.DATATRANSF", "",
        fmt::format("{}join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {} where "
                    "ALO.CODIGOEMPRESA = :E and TRA.DATATRANSF between :I and :F{}{}{}",
                    Transferencias, GetSQLSelectMinimaCfgBem("PB"), Mudou(k),
                    kestro::db::FilterInterval("DEST.CODIGOESTAB", FCodigoEstab),
                    FiltroParamTabelaParaAlias("DEST")));
}

// --- movements of the charges

std::string TOvexDPRazao::GetSQLEncargos() const {
    return ComPlano(
        *this, "ENC", "cast(sum(ENC.VALOR) as numeric(15,6))", "ENC.DATAFINAL", "ENC.TIPOENCARGO",
        fmt::format("from PATENCCONTACONTABIL ENC where ENC.CODIGOEMPRESA = :E and ENC.DATAFINAL between "
                    ":I and :F and {}{}{}",
                    pack::SqlCondicaoLivro("ENC", Livro()),
                    kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab), FiltroParamTabela),
        " order by G.DATA");
}

} // namespace ovex
