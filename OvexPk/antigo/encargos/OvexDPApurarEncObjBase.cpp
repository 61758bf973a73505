/*
 * Turns the ledger charge rows of one legacy item into charges per share, for whichever tables the
 * subclass gives. Executar needs the item's rows in PATRIMONIOENCCTB, so the ledger charge must
 * already be stored; it then joins shares, rates and those rows into FLinhas, and the parent class
 * charges and writes the lines. In a batch the same data comes from maps that CarregarLote fills
 * once per company and period, and the per-item loaders only look up the current item.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncObjBase.h"

#include "OvexPk/antigo/encargos/SqlRateioAntigo.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Fixo4;

// Both statements are built once from Tabelas() and reused item after item, so the subclass must
// answer with the same tables for the object's whole life.
void TOvexDPApurarEncObjBase::PrepararSQLs() {
    kestro::db::Database& db = GetContext().Db();
    sdtEncInsert = std::make_unique<kestro::db::BatchStatement>(db, SqlRateioInsert(Tabelas()));
    sdtEncDel = std::make_unique<kestro::db::Statement>(db, SqlRateioDelete(Tabelas()));
}

void TOvexDPApurarEncObjBase::ExcluirEncargoBD() {
    sdtEncDel->SetParam("pCodigoEmpresa", FCodigoEmpresa);
    sdtEncDel->SetParam("pCodigoPatrimonioObjCtb", FCodigoObjPatCtb);
    sdtEncDel->SetParam("pDataInicial", FDataInicial);
    sdtEncDel->Execute();
}


// Reads the whole company's shares in one query, grouped by item. comFim must match the statement:
// FIM is bound only when the SQL has that parameter, and the query for shares before the period
// has no end date.
std::map<std::int64_t, std::vector<TnAlocacaoAntiga>>
TOvexDPApurarEncObjBase::CarregarAlocacaoEmpresa(const std::string& sql, bool comFim) {
    kestro::db::NamedParams params{{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}};
    if (comFim) params.push_back({"FIM", FDataFinal});
    std::map<std::int64_t, std::vector<TnAlocacaoAntiga>> porItem;
    auto ds = GetContext().Db().ExecutarSQL(sql, params);
    for (ds->First(); !ds->Eof(); ds->Next())
        porItem[ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()].push_back(
            {ds->FieldByName("DATALCTOPAT").AsDate(), ds->FieldByName("CODIGOALOCACAO").AsInteger(),
             Fixo4::FromDouble(ds->FieldByName("VALORPATRIMONIO").AsFloat()), int(ds->FieldByName("QUANTIDADE").AsInteger())});
    return porItem;
}

// Called by PrepararLote on a new key. The ledger rows are a snapshot taken here: they must be in
// the table before the first split item is validated, as rows stored later in the same batch are
// not seen. The order by keeps each item's rows in date order, as the single-item query does.
void TOvexDPApurarEncObjBase::CarregarLote() {
    FInicioUsoLote.reset();
    FEncargosCtbLote.clear();
    auto ds = GetContext().Db().ExecutarSQL(
        "select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, CONTACTB from PATRIMONIOENCCTB where CODIGOEMPRESA = :EMPRESA"
        " and DATAINICIAL between :INICIO and :FIM order by CODIGOPATRIMONIOOBJCTB, DATAINICIAL",
        {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        FEncargosCtbLote[ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()].push_back(
            {ds->FieldByName("DATAINICIAL").AsDate(), ds->FieldByName("DATAFINAL").AsDate(),
             ds->FieldByName("CONTACTB").AsInteger()});
    FAlocacoesLote = CarregarAlocacaoEmpresa(SqlRateioAlocacaoEmpresa(Tabelas()), true);
    FAnterioresLote = CarregarAlocacaoEmpresa(SqlRateioAlocacaoAnteriorEmpresa(Tabelas()), false);
}

// False means the item has no ledger charge row starting in the period: Executar then ends with an
// empty work table and neither deletes nor writes.
bool TOvexDPApurarEncObjBase::ValidarObjeto() {
    FEncargosCtb.clear();
    if (EmLote()) {
        if (auto it = FEncargosCtbLote.find(FCodigoObjPatCtb); it != FEncargosCtbLote.end()) FEncargosCtb = it->second;
        return !FEncargosCtb.empty();
    }
    auto ds = GetContext().Db().ExecutarSQL(
        "select DATAINICIAL, DATAFINAL, CONTACTB from PATRIMONIOENCCTB where CODIGOEMPRESA = :EMPRESA"
        " and CODIGOPATRIMONIOOBJCTB = :ITEM and DATAINICIAL between :INICIO and :FIM order by DATAINICIAL",
        {{"EMPRESA", FCodigoEmpresa}, {"ITEM", FCodigoObjPatCtb}, {"INICIO", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        FEncargosCtb.push_back({ds->FieldByName("DATAINICIAL").AsDate(), ds->FieldByName("DATAFINAL").AsDate(),
                                ds->FieldByName("CONTACTB").AsInteger()});
    return !FEncargosCtb.empty();
}

std::vector<TnAlocacaoAntiga> TOvexDPApurarEncObjBase::CarregarAlocacao(const std::string& sql, bool comFim) {
    if (EmLote()) {
        // The flag picks the map, and sql is not used in a batch: a caller must pass a statement
        // and a flag that belong together.
        const auto& lote = comFim ? FAlocacoesLote : FAnterioresLote;
        auto it = lote.find(FCodigoObjPatCtb);
        return it == lote.end() ? std::vector<TnAlocacaoAntiga>{} : it->second;
    }
    kestro::db::NamedParams params{{"EMPRESA", FCodigoEmpresa}, {"ITEM", FCodigoObjPatCtb}, {"INICIO", FDataInicial}};
    if (comFim) params.push_back({"FIM", FDataFinal});
    std::vector<TnAlocacaoAntiga> alocacoes;
    auto ds = GetContext().Db().ExecutarSQL(sql, params);
    for (ds->First(); !ds->Eof(); ds->Next())
        alocacoes.push_back({ds->FieldByName("DATALCTOPAT").AsDate(), ds->FieldByName("CODIGOALOCACAO").AsInteger(),
                             Fixo4::FromDouble(ds->FieldByName("VALORPATRIMONIO").AsFloat()),
                             int(ds->FieldByName("QUANTIDADE").AsInteger())});
    return alocacoes;
}

void TOvexDPApurarEncObjBase::EstruturarCalculo() {
    const auto& percentuais = CarregarPercentual();
    std::vector<TnAlocacaoAntiga> alocacoes = CarregarAlocacao(SqlRateioAlocacao(Tabelas()), true);
    std::vector<TnAlocacaoAntiga> anteriores;
    // The shares before the period count only while the period's own shares do not cover its start.
    bool precisaAnteriores = alocacoes.empty();
    if (!alocacoes.empty()) {
        kestro::Date primeira = alocacoes.front().DataLctoPat;
        // The minimum is searched, so the result does not rest on the order of the query. With a
        // period from 01/03, a first share on 10/03 leaves 01/03 to 09/03 uncovered and the
        // earlier shares are read; a first share on 01/03 covers the start and they are not.
        for (const auto& a : alocacoes) primeira = std::min(primeira, a.DataLctoPat);
        precisaAnteriores = primeira > FDataInicial;
    }
    if (precisaAnteriores) anteriores = CarregarAlocacao(SqlRateioAlocacaoAnterior(Tabelas()), false);
    // A negative share would be charged as a credit and leave the item's other shares short.
    for (const auto* lista : {&alocacoes, &anteriores})
        for (const TnAlocacaoAntiga& a : *lista)
            if (a.ValorPatrimonio < Fixo4{} || a.Quantidade < 0)
                throw kestro::Exception(fmt::format("O item {} tem uma partilha negativa ({} {}: valor {}, quantidade "
                                                    "{}): o item não foi apurado.",
                                                    FCodigoObjPatCtb, Tabelas().Descricao, a.CodigoAlocacao,
                                                    kestro::FormatarValorBr(a.ValorPatrimonio.ToDouble(), 2),
                                                    a.Quantidade));
    // In a batch the date is read for the first item and kept until CarregarLote clears it;
    // outside one it is read again each time, since the company may have changed.
    if (!EmLote() || !FInicioUsoLote)
        FInicioUsoLote = pack::ControleEstab(GetContext()).AsDateTime(FCodigoEmpresa, 1, Tabelas().InicioUso);
    FLinhas = EstruturarEncargoRateio(DadosItem(), std::move(alocacoes), std::move(anteriores), FEncargosCtb,
                                      percentuais, *FInicioUsoLote);
}

void TOvexDPApurarEncObjBase::Executar() {
    TOvexDPApurarEncargoBase::Executar();
    if (!ValidarObjeto()) return;
    EstruturarCalculo();
    CalcularEncargo();
    if (FGravarEncargo) GravarEncargoBD();
}

void TOvexDPApurarEncObjBase::InserirEncargos() {
    for (const auto& l : FLinhas) {
        // A line with company zero stays in the work table but is not stored.
        if (l.CodigoEmpresa == 0) continue;
        sdtEncInsert->SetParam("pCODIGOEMPRESA", l.CodigoEmpresa);
        sdtEncInsert->SetParam("pCODIGOPATRIMONIOOBJCTB", l.CodigoPatrimonioObjCtb);
        // The parameter is named after the split's column, so it must match the insert that
        // PrepararSQLs built from the same Tabelas().
        sdtEncInsert->SetParam(std::string("p") + Tabelas().Coluna, l.Codigo);
        sdtEncInsert->SetParam("pDATAINICIAL", l.DataInicial);
        sdtEncInsert->SetParam("pDATAFINAL", l.DataFinal);
        sdtEncInsert->SetParam("pCONTACTB", l.ContaCtb.value_or(0));
        sdtEncInsert->SetParam("pVALORENCARGO", l.Encargo.ToDouble());
        // A row the engine refuses is named by its values (item, share, dates, charge) when written.
        sdtEncInsert->AddRow();
    }
}

} // namespace ovex
