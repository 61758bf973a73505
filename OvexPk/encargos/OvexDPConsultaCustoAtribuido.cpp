/*
 * Lists the residual-value changes recorded between two dates and opens the asset register from a
 * chosen row. CriarParametros declares the filters and DataModuleCreate shapes an in-memory grid;
 * a run then passes through ValidarDado, which rejects an inverted period, and Executar, which
 * empties the grid and has CarregarDados refill it from one query. The grid's dataset is the state
 * the methods share: AbrirCadastroBem acts on whichever row is current in it. The code here reads
 * the database and leaves it unchanged.
 */
#include "encargos/OvexDPConsultaCustoAtribuido.h"

#include "pack/bens/ServicosBem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

void TOvexDPConsultaCustoAtribuido::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaCustoAtribuido");
    a.Category = "03 Consultas";
    a.Caption = "Consulta Alteração Valor Residual";
    a.MenuIndex = 70;
}

void TOvexDPConsultaCustoAtribuido::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta Alteração Valor Residual");
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 1});
    // Company, branch and account are optional and take several values; CarregarDados adds a
    // condition only for those filled in, so an empty one means no restriction.
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Multiple = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pContaCTB", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTB", .Multiple = true, .Order = 4});
}

void TOvexDPConsultaCustoAtribuido::DataModuleCreate() {
    SetDBGridReadOnly(true);
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({{.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .DisplayLabel = "Empresa"},
                      {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Estabelecimento"},
                      {.Name = "CodigoBem", .Type = TnFieldType::Float, .DisplayLabel = "Chave do Lançamento"},
                      {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"},
                      {.Name = "ContaCtb", .Type = TnFieldType::Float, .DisplayLabel = "Conta Contábil"},
                      {.Name = "Data", .Type = TnFieldType::Date, .DisplayLabel = "Data Operação"},
                      {.Name = "VidaUtil", .Type = TnFieldType::Integer, .DisplayLabel = "Vida Útil"},
                      {.Name = "ValorNovo", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
                      {.Name = "ValorResidual", .Type = TnFieldType::Float, .DisplayLabel = "Valor Residual"},
                      {.Name = "ValorResidualEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Encargo Residual"}});
    // The query has no order by, so this index is what groups the rows by company, branch and
    // asset, with an asset's changes in date order.
    ds.SetIndexFieldNames("CodigoEmpresa;CodigoEstab;CodigoBem;Data");
    SetColunasTotal({"ValorNovo", "ValorResidual", "ValorResidualEncargo"});
    AddAction("nActCadastroBem", "Cadastro Bem", [this] { AbrirCadastroBem(); });
}

// Text that does not parse gives a default Date instead of an error. ValidarDado and CarregarDados
// both read the period through DataInicial and DataFinal, so the period checked is the period
// queried.
kestro::Date TOvexDPConsultaCustoAtribuido::DataInicial() {
    kestro::Date d;
    return kestro::Date::TryParse(kestro::Trim(Param("pDataInicial")), d) ? d : kestro::Date();
}

kestro::Date TOvexDPConsultaCustoAtribuido::DataFinal() {
    kestro::Date d;
    return kestro::Date::TryParse(kestro::Trim(Param("pDataFinal")), d) ? d : kestro::Date();
}

void TOvexDPConsultaCustoAtribuido::ValidarDado() {
    TnDMPowerParamGrid::ValidarDado();
    // Equal dates pass, and the query's between includes both ends, so 10/03 to 10/03 lists the
    // changes of that one day.
    if (DataInicial() > DataFinal())
        throw kestro::EnParam("pDataInicial", "Data inicial deve ser menor ou igual a data final");
}

void TOvexDPConsultaCustoAtribuido::Executar() {
    TnDMPowerParamGrid::Executar();
    // Rows are appended, so without emptying first a second run would show the earlier results as
    // well.
    nClientDataSet().EmptyDataSet();
    CarregarDados();
    nClientDataSet().First();
}

// The record points at the configuration in force before the change, so the one it opened is
// looked up by asset, method, kind and start date. The joins are inner: a change with no such
// configuration is left out. Branch and account come from the asset's allocation with the highest
// code, which keeps one row per change even when the asset has had several allocations.
void TOvexDPConsultaCustoAtribuido::CarregarDados() {
    // Each change with the configuration it opened (the next one of the same method and kind,
    // starting on the change's date), never once per later change.
    std::string sql =
        "select B.CODIGOEMPRESA, CC.CODIGOESTAB, B.CODIGOBEM, B.DESCRISAO, CC.CONTACTB, R.DATA, C.VIDAUTIL, "
        "R.VALORNOVO, C.VALORRESIDUAL, R.VALORRESIDUALENCARGO from PATREAVALIACAO R "
        "join PATCFGBEM F on F.CODIGOCFGBEM = R.CODIGOCFGBEM "
        "join PATBEM B on B.CODIGOBEM = F.CODIGOBEM "
        "join PATBEMCONTACONTABIL CC on CC.CODIGOBEMCONTACONTABIL = (select max(X.CODIGOBEMCONTACONTABIL) from "
        "PATBEMCONTACONTABIL X where X.CODIGOBEM = B.CODIGOBEM) "
        "join PATCFGBEM C on C.CODIGOCFGBEM = (select min(Y.CODIGOCFGBEM) from PATCFGBEM Y where Y.CODIGOBEM = "
        "F.CODIGOBEM and Y.TIPODEPRECIACAO = F.TIPODEPRECIACAO and Y.TIPOCONFIGURACAO = F.TIPOCONFIGURACAO and "
        "Y.CODIGOCFGBEM <> F.CODIGOCFGBEM and Y.DATAINICIAL = R.DATA) "
        "where R.DATA between :pDataInicial and :pDataFinal";
    const std::pair<const char*, const char*> filtros[] = {
        {"pCodigoEmpresa", "B.CODIGOEMPRESA"}, {"pCodigoEstab", "CC.CODIGOESTAB"}, {"pContaCTB", "CC.CONTACTB"}};
    // The branch and account filters test the allocation picked in the query, so an asset is not
    // found under a branch that only an earlier allocation had.
    for (const auto& [alias, coluna] : filtros) {
        const std::string texto = kestro::Trim(Param(alias));
        if (!texto.empty()) sql += kestro::db::FilterInterval(coluna, texto);
    }
    auto rows = GetContext().Db().ExecutarSQL(sql, {{"pDataInicial", DataInicial()}, {"pDataFinal", DataFinal()}});
    kestro::TnClientDataSet& ds = nClientDataSet();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(rows->FieldByName("CODIGOEMPRESA"));
        ds.FieldByName("CodigoEstab").SetValue(rows->FieldByName("CODIGOESTAB"));
        ds.FieldByName("CodigoBem").SetAsFloat(rows->FieldByName("CODIGOBEM").AsFloat());
        ds.FieldByName("Descricao").SetValue(rows->FieldByName("DESCRISAO"));
        ds.FieldByName("ContaCtb").SetAsFloat(rows->FieldByName("CONTACTB").AsFloat());
        ds.FieldByName("Data").SetValue(rows->FieldByName("DATA"));
        ds.FieldByName("VidaUtil").SetValue(rows->FieldByName("VIDAUTIL"));
        ds.FieldByName("ValorNovo").SetValue(rows->FieldByName("VALORNOVO"));
        ds.FieldByName("ValorResidual").SetValue(rows->FieldByName("VALORRESIDUAL"));
        ds.FieldByName("ValorResidualEncargo").SetValue(rows->FieldByName("VALORRESIDUALENCARGO"));
        ds.Post();
    }
}

void TOvexDPConsultaCustoAtribuido::AbrirCadastroBem() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    // The action can be used before a run or after one that found nothing; there is then no
    // current row to take an asset from.
    if (!ds.Active() || ds.IsEmpty()) return;
    pack::TOvexServicosBem(GetContext()).AbrirDMPatBemParaCodigo(ds.FieldByName("CodigoBem").AsInteger());
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaCustoAtribuido, Process)

} // namespace ovex
