/*
 * Builds the rows the movement tests start from and turns an asset's rows into text that can be
 * compared. SetUp writes one company's reference rows under a fixed clock. BemFiscal then makes an
 * asset whose key the other asset helpers take, and those helpers write source rows first and
 * regenerate the charges or credits derived from them afterwards. Foto, read before a movement and
 * again after its cancellation, gives equal texts when the rows it covers are the same.
 */
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/bens/RegeneracaoBem.h"

#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex::test {

void MovimentosFixture::SetUp() {
    EncargosFixture::SetUp();
    // With the clock on 15/12/2024, a movement on 31/12/2024 still falls in the current month,
    // while one on 01/01/2025 is refused as later.
    Ctx().SetClock(FRelogio);
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Kalvara Indústria"}});
    for (int estab : {1, 2, 3})
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}});
    // Type 2 accounts (1010, 1020) can receive a transfer; 1000 has type 1 and is there to be
    // refused as not analytic.
    for (auto [conta, tipo] : {std::pair{1000, 1}, std::pair{1010, 2}, std::pair{1020, 2}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", conta}, {"TIPOCONTA", tipo}});
    for (auto [centro, tipo] : {std::pair{50, 2}, std::pair{51, 2}, std::pair{59, 1}})
        Inserir("CENTROCUSTO",
                {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", centro}, {"TIPOCENTROCUSTO", tipo}});
    // Local 70 is accepted as a destination and 79 is refused, by the same type rule as accounts
    // and cost centres.
    for (auto [local, tipo] : {std::pair{70, 2}, std::pair{79, 1}})
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1},
                                {"CODIGOLOCALFISICO", local},
                                {"TIPOLOCALFISICO", tipo},
                                {"CLASSIFLOCALFISICO", std::to_string(local)},
                                {"DESCRLOCALFISICO", "Galpão"}});
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"UTILLOCALFISICO", "1"}});
}

void MovimentosFixture::TearDown() {
    Ctx().ResetClock();
    EncargosFixture::TearDown();
}

std::int64_t MovimentosFixture::BemFiscal(int estab, double quantidade, int situacao) {
    const auto bem = NovoBem(1200, D(5, 1, 2024), quantidade);
    Alocar(bem, estab, 1200, D(5, 1, 2024), {{"QUANTIDADE", quantidade}, {"VALORSOCIETARIO", 1200}});
    Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    // Zero skips the update and leaves the situation NovoBem gave. Any other value is dated
    // 31/10/2024, so a case can move the asset from 01/11/2024 on.
    if (situacao != 0)
        Db().ExecutarSQLDireto("update PATBEM set SITUACAO = :S, DATASITUACAO = :D where CODIGOBEM = :B",
                               {{"S", situacao}, {"D", D(31, 10, 2024)}, {"B", bem}});
    // Comes last because the charges are derived from the allocation, the configuration and the
    // situation written above.
    Regerar(bem);
    return bem;
}

std::int64_t MovimentosFixture::SegundaAlocacao(std::int64_t bem, int estab) {
    const auto alocacao = Alocar(bem, estab, 600, D(5, 1, 2024), {{"QUANTIDADE", 5}});
    // The total is a constant, 1200 + 600, so it fits an asset from BemFiscal that is given one
    // second allocation.
    Db().ExecutarSQLDireto("update PATBEM set VALOR = 1800 where CODIGOBEM = :B", {{"B", bem}});
    Regerar(bem);
    return alocacao;
}

void MovimentosFixture::CreditoComCstDigitado(std::int64_t bem) {
    auto linha = Db().ExecutarSQL("select DATAAQUISICAO, VALOR from PATBEM where CODIGOBEM = :B", {{"B", bem}});
    const kestro::Value aquisicao = linha->Field(0);
    const double valor = linha->Field(1).AsFloat();
    // The end date is the last day of the month 23 months after the acquisition: 05/01/2024 gives
    // 05/12/2025, then 31/12/2025, which makes 24 months with the first one counted.
    Inserir("PATCFGDACON", {{"CODIGOBEM", bem},
                            {"TIPODACONCREDITO", 3},
                            {"DATAINICIAL", aquisicao},
                            {"DATAFINAL", kestro::EndOfTheMonth(kestro::IncMonth(aquisicao.AsDate(), 23))},
                            {"BASECALCULO", valor},
                            {"CDSITUATRIBUTPIS", 50},
                            {"CDSITUATRIBUTCOFINS", 50}});
    pack::RegeneracaoBem(Ctx()).RegerarCreditosDaconBem(bem, {});
    // Needs the instalments generated just above. The subquery picks the lowest branch that has
    // instalment 10, so in an asset split between branches 1 and 2 the one in branch 2 keeps its
    // codes 50.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 51, CDSITUATRIBUTCOFINS = 53 where "
                           "CODIGOBEM = :B and PARCELA = 10 and CODIGOESTAB = (select min(CODIGOESTAB) from "
                           "PATCREDITODACON where CODIGOBEM = :B2 and PARCELA = 10)",
                           {{"B", bem}, {"B2", bem}});
}

void MovimentosFixture::FecharMesesAte(kestro::Date ate) {
    // Both tables are emptied entirely, so repeated calls do not pile up closed months.
    Db().ExecutarSQLDireto("delete from PATPERIODOCONTABILIZADO");
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    // The bound is exclusive and ignores the day: an `ate` anywhere in March 2024 closes January
    // and February, and one in January 2024 or earlier closes nothing.
    for (kestro::Date mes = kestro::Date::FromYMD(2024, 1, 1); mes < kestro::StartOfTheMonth(ate);
         mes = kestro::IncMonth(mes, 1)) {
        for (int estab : {1, 2, 3})
            Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", 1},
                                                {"CODIGOESTAB", estab},
                                                {"DATAINICIAL", mes},
                                                {"DATAFINAL", kestro::EndOfTheMonth(mes)}});
        Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1},
                                      {"DATAINICIAL", mes},
                                      {"DATAFINAL", kestro::EndOfTheMonth(mes)},
                                      {"CODIGOUSUARIO", 1},
                                      {"DATAHORAUSUARIO", kestro::DateTime::Parse("15/12/2024 10:00")}});
    }
}

namespace {

// Gives one text line per row, made of NAME=value pairs with nulls spelled out, so a null that
// becomes a value shows as a difference. `semColuna` names a column to leave out, compared without
// regard to case.
std::string Linhas(kestro::db::Database& db, const std::string& sql, std::int64_t bem,
                   const std::string& semColuna = "") {
    auto ds = db.ExecutarSQL(sql, {{"B", bem}});
    std::string texto;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        for (std::size_t c = 0; c < ds->ColumnCount(); ++c) {
            if (kestro::SameText(ds->ColumnName(c), semColuna)) continue;
            texto +=
                ds->ColumnName(c) + "=" + (ds->Field(c).IsNull() ? "null" : ds->Field(c).AsString()) + " ";
        }
        texto += "\n";
    }
    return texto;
}

} // namespace

std::string MovimentosFixture::Foto(std::int64_t bem) {
    kestro::db::Database& db = Db();
    std::string foto =
        Linhas(db, "select SITUACAO, DATASITUACAO, VALOR from PATBEM where CODIGOBEM = :B", bem);
    // Ordered by a key that is also printed, so a cancellation must bring back the same allocation
    // rows, not equal ones under new keys.
    foto += Linhas(
        db, "select * from PATBEMCONTACONTABIL where CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL", bem);
    // The order uses the charge's own columns because its key, left out of the text, may differ
    // after a regeneration and would otherwise shuffle equal rows.
    foto += Linhas(db,
                   "select * from PATENCCONTACONTABIL where CODIGOBEM = :B order by DATAFINAL, CODIGOESTAB, "
                   "TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO, DATAINICIAL",
                   bem, "CODIGOENCCONTACONTABIL");
    // The credits' table comes with the credit service; compare it wherever it exists.
    if (db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = 'PATCREDITODACON'",
                            {}))
        foto += Linhas(db, "select * from PATCREDITODACON where CODIGOBEM = :B order by 1, 2, 3", bem);
    if (db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = 'PATCREDITODACONCST'", {}))
        foto += Linhas(db, "select * from PATCREDITODACONCST where CODIGOBEM = :B order by 1, 2, 3", bem);
    foto += Linhas(db, "select * from PATBEMDOCUMENTOFISCAL where CODIGOBEM = :B order by 2", bem);
    // A count is enough here: an operation row left behind by a cancellation changes the number.
    foto += Linhas(db, "select count(*) from PATCONTROLEOPERACAO where CODIGOBEM = :B", bem);
    return foto;
}

int MovimentosFixture::Movimentos() {
    // RDB$DATABASE is Firebird's one-row system table, so the three counts come back as a single
    // sum.
    auto ds = Db().ExecutarSQL("select (select count(*) from PATCONTROLEOPERACAO) + (select count(*) from "
                               "PATBAIXABEMCONTACONTABIL) + (select count(*) from PATTRANSFBEMCONTACONTABIL) "
                               "from RDB$DATABASE");
    return int(ds->Field(0).AsInteger());
}

} // namespace ovex::test
