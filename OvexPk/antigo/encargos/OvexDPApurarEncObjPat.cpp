/*
 * Calculates one legacy item's charge by ledger account and replaces its rows in PATRIMONIOENCCTB
 * when pGravarEncargo asks for it. ValidarDado in the parent class fills the fields; Executar
 * clears the last item's lines, builds new ones from the write-offs, rates and the account's
 * limit, charges them and writes them. In a batch the write-offs come from FBaixasLote, filled
 * once per company and period, instead of one query per item.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncObjPat.h"

#include "pack/encargos/ControleContaCtb.h"
#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Fixo4;

void TOvexDPApurarEncObjPat::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDPApurarEncObjPat");
        a.Category = "Processos";
        a.Caption = "Apuração do Encargo do Patrimônio";
        a.MenuIndex = 10;
        a.CriarMenu = false;
        a.SetControlaDireito(false);
    }
}

void TOvexDPApurarEncObjPat::CriarParametros() { CriarParametrosCalculo("Apuração do Encargo do Patrimônio"); }

void TOvexDPApurarEncObjPat::PrepararSQLs() {
    kestro::db::Database& db = GetContext().Db();
    sdtEncInsert = std::make_unique<kestro::db::BatchStatement>(
        db, "insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, DATAFINAL,"
            " VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) values (:pCODIGOEMPRESA,"
            " :pCODIGOPATRIMONIOOBJCTB, :pCONTACTB, :pDATAINICIAL, :pDATAFINAL, :pVALORENCARGO, :pVALORPATRIMONIO,"
            " :pQuantidade, :pCodigoEstab)");
    // The delete has no end date: recalculating March also removes the item's rows that start in
    // April or later. The query behind FItensComEncargoLote uses the same condition, so it finds
    // the items this delete would touch when the batch is loaded.
    sdtEncDel = std::make_unique<kestro::db::Statement>(
        db, "delete from PATRIMONIOENCCTB where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB ="
            " :pCodigoPatrimonioObjCtb and DATAINICIAL >= :pDataInicial");
}

// An account whose TipoEncargo is 1 is not charged by an individual run.
bool TOvexDPApurarEncObjPat::ValidarContaCtb() {
    return pack::ControleContaCtb(GetContext()).AsInteger(FCodigoEmpresa, FContaCtb, "TipoEncargo") != 1;
}

// The first day of the fiscal year is accepted: with DATAINICIALEXERC at 01/01, a period from
// 01/01 passes and one from 31/12 before it does not.
bool TOvexDPApurarEncObjPat::ValidarDataExerc() {
    return FDataInicial >= pack::ControleEstab(GetContext()).AsDateTime(FCodigoEmpresa, 0, "DATAINICIALEXERC");
}

// The two checks are for individual runs only, and a blank pIndividual counts as individual (see
// LerFlagCalculo). A refusal raises nothing: Executar ends with an empty work table and the stored
// rows stay as they were.
bool TOvexDPApurarEncObjPat::ValidarObjeto() {
    if (!FIndividual) return true;
    return ValidarContaCtb() && ValidarDataExerc();
}

// Write-offs of all the company's items come ordered by date and SEQ, and push_back keeps that
// order inside each item, so a batch item gets the same sequence as from the query in
// CarregarBaixa.
void TOvexDPApurarEncObjPat::CarregarLote() {
    kestro::db::Database& db = GetContext().Db();
    FBaixasLote.clear();
    auto baixas = db.ExecutarSQL(
        "select CODIGOPATRIMONIOOBJCTB, DATABAIXA, VALORBAIXA, QUANTIDADEBAIXA, BAIXA from PATRIMONIOOBJBAIXA"
        " where CODIGOEMPRESA = :EMPRESA and DATABAIXA between :INICIO and :FIM order by DATABAIXA, SEQ",
        {{"EMPRESA", FCodigoEmpresa}, {"INICIO", FDataInicial}, {"FIM", FDataFinal}});
    for (baixas->First(); !baixas->Eof(); baixas->Next())
        FBaixasLote[baixas->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger()].push_back(
            {baixas->FieldByName("DATABAIXA").AsDate(), Fixo4::FromDouble(baixas->FieldByName("VALORBAIXA").AsFloat()),
             int(baixas->FieldByName("QUANTIDADEBAIXA").AsInteger()), int(baixas->FieldByName("BAIXA").AsInteger())});
}

std::vector<TnBaixaItemAntigo> TOvexDPApurarEncObjPat::CarregarBaixa() {
    if (EmLote()) {
        auto it = FBaixasLote.find(FCodigoObjPatCtb);
        // An item missing from the map had no write-off in the period, which is a normal case, so
        // no query follows.
        return it == FBaixasLote.end() ? std::vector<TnBaixaItemAntigo>{} : it->second;
    }
    std::vector<TnBaixaItemAntigo> baixas;
    auto ds = GetContext().Db().ExecutarSQL(
        "select DATABAIXA, VALORBAIXA, QUANTIDADEBAIXA, BAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :EMPRESA"
        " and CODIGOPATRIMONIOOBJCTB = :ITEM and DATABAIXA between :INICIO and :FIM order by DATABAIXA, SEQ",
        {{"EMPRESA", FCodigoEmpresa}, {"ITEM", FCodigoObjPatCtb}, {"INICIO", FDataInicial}, {"FIM", FDataFinal}});
    for (ds->First(); !ds->Eof(); ds->Next())
        baixas.push_back({ds->FieldByName("DATABAIXA").AsDate(), Fixo4::FromDouble(ds->FieldByName("VALORBAIXA").AsFloat()),
                          int(ds->FieldByName("QUANTIDADEBAIXA").AsInteger()), int(ds->FieldByName("BAIXA").AsInteger())});
    return baixas;
}

void TOvexDPApurarEncObjPat::EstruturarCalculo() {
    std::vector<TnBaixaItemAntigo> baixas = CarregarBaixa();
    const auto& percentuais = CarregarPercentual();
    // This limit comes from the account's record, not from pLimiteEncargo, which reaches the
    // calculation through CalcularEncargo.
    const Fixo4 limite = LimiteConta();
    // A negative limit would turn the charge into a credit.
    if (limite < Fixo4{})
        throw kestro::Exception(fmt::format("A conta contábil {} tem limite de encargo negativo ({}): o item {} não "
                                            "foi apurado.",
                                            FContaCtb, kestro::FormatarValorBr(limite.ToDouble(), 2), FCodigoObjPatCtb));
    FLinhas = EstruturarEncargoItem(DadosItem(), baixas, percentuais, limite);
}

void TOvexDPApurarEncObjPat::Executar() {
    TOvexDPApurarEncargoBase::Executar();
    if (!ValidarObjeto()) return;
    EstruturarCalculo();
    CalcularEncargo();
    if (FGravarEncargo) GravarEncargoBD();
}

void TOvexDPApurarEncObjPat::ExcluirEncargoBD() {
    sdtEncDel->SetParam("pCodigoEmpresa", FCodigoEmpresa);
    sdtEncDel->SetParam("pCodigoPatrimonioObjCtb", FCodigoObjPatCtb);
    sdtEncDel->SetParam("pDataInicial", FDataInicial);
    sdtEncDel->Execute();
}

void TOvexDPApurarEncObjPat::InserirEncargos() {
    // Leaves before the branch is read, which outside a batch costs a query.
    if (FLinhas.empty()) return;
    // Every row of the work table is this item's: its branch is read once.
    kestro::Value estab = EstabItem();
    for (const auto& l : FLinhas) {
        sdtEncInsert->SetParam("pCODIGOEMPRESA", l.CodigoEmpresa);
        sdtEncInsert->SetParam("pCODIGOPATRIMONIOOBJCTB", l.CodigoPatrimonioObjCtb);
        // In this table the line's Codigo is the ledger account; the splits use the same field for
        // their share's code.
        sdtEncInsert->SetParam("pCONTACTB", l.Codigo);
        sdtEncInsert->SetParam("pDATAINICIAL", l.DataInicial);
        sdtEncInsert->SetParam("pDATAFINAL", l.DataFinal);
        sdtEncInsert->SetParam("pVALORENCARGO", l.Encargo.ToDouble());
        sdtEncInsert->SetParam("pVALORPATRIMONIO", l.ValorPatrimonio.ToDouble());
        sdtEncInsert->SetParam("pQuantidade", l.Quantidade);
        sdtEncInsert->SetParam("pCodigoEstab", estab);
        sdtEncInsert->AddRow();
    }
}

KESTRO_REGISTER_CLASS(TOvexDPApurarEncObjPat, Process)

} // namespace ovex
