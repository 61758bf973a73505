// The ledger's queries. Each returns its rows under the same names (CODIGOESTAB, CODIGOLOCAL,
// CONTACTB, DATA, DESCRICAO, CLASSIFICACAO, TIPOPLANO, VALOR and, for charges, TIPOENCARGO), grouped
// so one row per day, code, branch and account arrives. Values are bound (:E company, :I and :F the
// period, :A the day before it); the plan's names come from the variant and the selections through
// the interval filter.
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

} // namespace

std::string TOvexDPRazao::PegarCamposPlano() const {
    return fmt::format("PLA.{} DESCRICAO, PLA.{} CLASSIFICACAO, PLA.{} TIPOPLANO", GetCampoDescricaoPlano(),
                       GetCampoClassificacaoPlano(), GetCampoTipoPlano());
}

std::string TOvexDPRazao::PegarJoinPlano(const std::string& alias) const {
    return fmt::format(" join {0} PLA on PLA.CODIGOEMPRESA = {1}.CODIGOEMPRESA and PLA.{2} = {1}.{2}", GetTabelaPlano(),
                       alias, GetCodigoLocal());
}

std::string TOvexDPRazao::GetSQLSelectMinimaCfgBem(const std::string& alias) const {
    return fmt::format("(select min(X.CODIGOCFGBEM) from PATCFGBEM X where X.CODIGOBEM = {}.CODIGOBEM and {})", alias,
                       pack::SqlCondicaoLivro("X", Livro()));
}

std::string TOvexDPRazao::FiltroParamTabelaParaAlias(const std::string& alias) const {
    return kestro::db::FilterInterval(alias + "." + GetCodigoLocal(), FParamTabela);
}

namespace {

// The group by of a query over the allocation or charge alias `a` of the row.
std::string Agrupar(const std::string& a, const std::string& k, const std::string& data, const TOvexDPRazao& r,
                    const std::string& extra = "") {
    return fmt::format(" group by {0}.CODIGOESTAB, {0}.{1}, {0}.CONTACTB{2}{3}, PLA.{4}, PLA.{5}, PLA.{6}", a, k,
                       data.empty() ? "" : ", " + data, extra, r.GetCampoDescricaoPlano(),
                       r.GetCampoClassificacaoPlano(), r.GetCampoTipoPlano());
}

} // namespace

// --- balances of the values: the allocations held at the close of a day, in the book's value

std::string TOvexDPRazao::GetSQLSaldoAnterior() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select ALO.CODIGOESTAB, ALO.{0} CODIGOLOCAL, ALO.CONTACTB, {1}, sum(coalesce({2}, 0)) VALOR "
                       "from PATBEMCONTACONTABIL ALO join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM "
                       "join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {3}{4} "
                       "where ALO.CODIGOEMPRESA = :E and PB.DATAINCORPORACAO < :I and {5} and {6}{7}{8}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "ALO.VALOR"),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("ALO"), SituacaoAtiva("A"),
                       pack::SqlAlocacaoNoFimDoDia("ALO", "A"), kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab),
                       FiltroParamTabelaAlias) +
           Agrupar("ALO", k, "", *this);
}

std::string TOvexDPRazao::GetSQLSaldoAtual() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select ALO.CODIGOESTAB, ALO.{0} CODIGOLOCAL, ALO.CONTACTB, {1}, sum(coalesce({2}, 0)) VALOR "
                       "from PATBEMCONTACONTABIL ALO join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM "
                       "join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {3}{4} "
                       "where ALO.CODIGOEMPRESA = :E and PB.DATAINCORPORACAO <= :F and {5} and {6}{7}{8}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "ALO.VALOR"),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("ALO"), SituacaoAtiva("F"),
                       pack::SqlAlocacaoNoFimDoDia("ALO", "F"), kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab),
                       FiltroParamTabelaAlias) +
           Agrupar("ALO", k, "", *this);
}

// --- balances of the charges: monthly charges, transfer balances and previous balances add

namespace {

std::string SaldoEncargos(const TOvexDPRazao& r, const std::string& k, const std::string& livro,
                          const std::string& plano, const std::string& campos, const std::string& estab,
                          const std::string& filtro, const char* data) {
    return fmt::format("select ENC.CODIGOESTAB, ENC.{0} CODIGOLOCAL, ENC.CONTACTB, {1}, "
                       "sum(cast(ENC.VALOR * case when ENC.TIPOENCARGO in (1, 5, 6) then 1 else -1 end as "
                       "numeric(15,6))) VALOR from PATENCCONTACONTABIL ENC{2} where ENC.CODIGOEMPRESA = :E and "
                       "ENC.DATAFINAL {3} and {4}{5}{6}",
                       k, campos, plano, data, livro, estab, filtro) +
           Agrupar("ENC", k, "", r);
}

} // namespace

std::string TOvexDPRazao::GetSQLSaldoAnteriorEnc() const {
    return SaldoEncargos(*this, GetCodigoLocal(), pack::SqlCondicaoLivro("ENC", Livro()), PegarJoinPlano("ENC"),
                         PegarCamposPlano(), kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab),
                         FiltroParamTabela, "< :I");
}

std::string TOvexDPRazao::GetSQLSaldoAtualEnc() const {
    return SaldoEncargos(*this, GetCodigoLocal(), pack::SqlCondicaoLivro("ENC", Livro()), PegarJoinPlano("ENC"),
                         PegarCamposPlano(), kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab),
                         FiltroParamTabela, "<= :F");
}

// --- movements of the values

std::string TOvexDPRazao::GetSQLAcrescimos() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select ALO.CODIGOESTAB, ALO.{0} CODIGOLOCAL, ALO.CONTACTB, PB.DATAAQUISICAO DATA, {1}, "
                       "sum(coalesce({2}, 0)) VALOR from PATBEMCONTACONTABIL ALO join PATBEM PB on "
                       "PB.CODIGOBEM = ALO.CODIGOBEM and ALO.DATAINICIAL = PB.DATAAQUISICAO "
                       "join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and CF.CODIGOCFGBEM = {3}{4} "
                       "where ALO.CODIGOEMPRESA = :E and PB.DATAINCORPORACAO between :I and :F{5}{6}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "ALO.VALOR"),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("ALO"),
                       kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias) +
           Agrupar("ALO", k, "PB.DATAAQUISICAO", *this);
}

std::string TOvexDPRazao::GetSQLBaixas() const {
    const std::string k = GetCodigoLocal();
    // What was written off is the write-off's own value: a partial write-off counts its part.
    return fmt::format("select ALO.CODIGOESTAB, ALO.{0} CODIGOLOCAL, ALO.CONTACTB, BXA.DATABAIXA DATA, {1}, "
                       "sum(coalesce({2}, 0)) VALOR from PATBAIXABEMCONTACONTABIL BXA join PATBEMCONTACONTABIL ALO on "
                       "ALO.CODIGOBEMCONTACONTABIL = BXA.CODIGOBEMCONTACONTABIL join PATBEM PB on "
                       "PB.CODIGOBEM = ALO.CODIGOBEM join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and "
                       "CF.CODIGOCFGBEM = {3}{4} where ALO.CODIGOEMPRESA = :E and BXA.DATABAIXA between :I and :F{5}{6}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "BXA.VALOR"),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("ALO"),
                       kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias) +
           Agrupar("ALO", k, "BXA.DATABAIXA", *this);
}

namespace {

// The transfer rows of the period joined to the allocation they left (ALO) and the one they
// opened (DEST), kept when the plan code or the branch changed.
std::string Transferencias() {
    return std::string("from PATTRANSFBEMCONTACONTABIL TRA join PATBEMCONTACONTABIL ALO on "
                       "ALO.CODIGOBEMCONTACONTABIL = TRA.CODIGOBEMCONTACONTABIL join PATBEMCONTACONTABIL DEST on "
                       "DEST.CODIGOORIGEM = TRA.CODIGOBEMCONTACONTABIL and DEST.DATAINICIAL = TRA.DATATRANSF "
                       "join PATBEM PB on PB.CODIGOBEM = ALO.CODIGOBEM ");
}

std::string Mudou(const std::string& k) {
    return fmt::format(" and (DEST.{0} is distinct from ALO.{0} or DEST.CODIGOESTAB <> ALO.CODIGOESTAB)", k);
}

} // namespace

std::string TOvexDPRazao::GetSQLTransfSaidas() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select ALO.CODIGOESTAB, ALO.{0} CODIGOLOCAL, ALO.CONTACTB, TRA.DATATRANSF DATA, {1}, "
                       "sum(coalesce({2}, 0)) VALOR {3}join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and "
                       "CF.CODIGOCFGBEM = {4}{5} where TRA.CODIGOEMPRESA = :E and TRA.DATATRANSF between :I and :F{6}{7}{8}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "TRA.VALOR"), Transferencias(),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("ALO"), Mudou(k),
                       kestro::db::FilterInterval("ALO.CODIGOESTAB", FCodigoEstab), FiltroParamTabelaAlias) +
           Agrupar("ALO", k, "TRA.DATATRANSF", *this);
}

std::string TOvexDPRazao::GetSQLEntradaTransf() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select DEST.CODIGOESTAB, DEST.{0} CODIGOLOCAL, DEST.CONTACTB, TRA.DATATRANSF DATA, {1}, "
                       "sum(coalesce({2}, 0)) VALOR {3}join PATCFGBEM CF on CF.CODIGOBEM = PB.CODIGOBEM and "
                       "CF.CODIGOCFGBEM = {4}{5} where ALO.CODIGOEMPRESA = :E and TRA.DATATRANSF between :I and :F{6}{7}{8}",
                       k, PegarCamposPlano(), pack::SqlValorNoLivro("CF", "PB", "TRA.VALOR"), Transferencias(),
                       GetSQLSelectMinimaCfgBem("PB"), PegarJoinPlano("DEST"), Mudou(k),
                       kestro::db::FilterInterval("DEST.CODIGOESTAB", FCodigoEstab),
                       FiltroParamTabelaParaAlias("DEST")) +
           Agrupar("DEST", k, "TRA.DATATRANSF", *this);
}

// --- movements of the charges

std::string TOvexDPRazao::GetSQLEncargos() const {
    const std::string k = GetCodigoLocal();
    return fmt::format("select ENC.CODIGOESTAB, ENC.{0} CODIGOLOCAL, ENC.CONTACTB, ENC.DATAFINAL DATA, ENC.TIPOENCARGO, "
                       "{1}, cast(sum(ENC.VALOR) as numeric(15,6)) VALOR from PATENCCONTACONTABIL ENC{2} "
                       "where ENC.CODIGOEMPRESA = :E and ENC.DATAFINAL between :I and :F and {3}{4}{5}",
                       k, PegarCamposPlano(), PegarJoinPlano("ENC"), pack::SqlCondicaoLivro("ENC", Livro()),
                       kestro::db::FilterInterval("ENC.CODIGOESTAB", FCodigoEstab), FiltroParamTabela) +
           Agrupar("ENC", k, "ENC.DATAFINAL", *this, ", ENC.TIPOENCARGO") + " order by ENC.DATAFINAL";
}

} // namespace ovex
