/*
 * Builds a month's charges as two linked in-memory tables: FDados with the items of a plan, and
 * FContas with the accounts behind them. Executar turns the parameters into one list of charge
 * rows and one matching plan, feeds the rows into the plan, and then writes the plan's items out
 * with their values. The rows are copied to FContas in that same pass, when the user asked for
 * related accounts and the plan is not the chart of accounts itself. DataModuleCreate lays out
 * both tables and ties them by code, classification and type, so Executar has to fill those three
 * fields alike on both sides.
 */
#include "consultas/OvexDPConsultaEncargos.h"

#include "pack/planos/PlanoServicos.h"
#include "pack/relatorios/ListasConsultas.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

TOvexDPConsultaEncargos::TOvexDPConsultaEncargos(kestro::app::Context& context) : TnDMPowerParamcxGrid(context) {}

void TOvexDPConsultaEncargos::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    // Without the asset module in the set, no action is added and the query has no menu entry.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaEncargos");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Encargos";
    a.MenuIndex = 100;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaEncargos::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Encargos");
    p.AddParam({.Alias = "pPeriodo", .Caption = "Período", .Kind = TnParamKind::MesAno, .Dictionary = "DICDATAMESANO",
                .Required = true, .Hint = "Informe o Período Para filtro", .Order = 0});
    // The item codes are the values Executar branches on: 2 picks cost centres, 3 locations, and
    // anything else falls to the accounts. They also drive the EnabledExpr of the filters below.
    p.AddParam({.Alias = "pTipoEncargo", .Caption = "Tipo", .Kind = TnParamKind::Combo,
                .Items = "Conta Contábil=1;Centro Custo=2;Local Físico=3", .Default = "1", .Required = true,
                .Hint = "Informe o tipo de encargo Para filtro", .Order = 1});
    // Code 2 exists only as a choice on the form; Executar translates it before calling the lists.
    p.AddParam({.Alias = "pTipoDepreciacao", .Caption = "Forma Depreciação", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societario=1;Valor Justo=2;", .Default = "0", .Required = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true,
                .Hint = "Informe o código das empresas a serem analisadas", .Order = 3});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB",
                .Multiple = true, .Hint = "Informe o código das filiais a serem analisadas", .Order = 4});
    // One of the next three filters is enabled at a time, following pTipoEncargo. Choosing "Centro
    // Custo=2", for example, enables pCodigoCentroCusto and pRelacionarConta and disables the
    // account and location filters. Executar likewise reads just the filter of the chosen type.
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "ContaCtbIMOB", .Multiple = true, .Order = 5, .EnabledExpr = "IN( PTIPOENCARGO, [1] )"});
    p.AddParam({.Alias = "pCodigoCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CodigoCentroCusto", .Multiple = true, .Order = 6,
                .EnabledExpr = "IN( PTIPOENCARGO, [2] )"});
    p.AddParam({.Alias = "pCodigoLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CodigoLocalFisico", .Multiple = true, .Order = 7,
                .EnabledExpr = "IN( PTIPOENCARGO, [3] )"});
    // Offered for types 2 and 3 alone: in type 1 the main rows are already accounts, so there is
    // nothing to relate.
    p.AddParam({.Alias = "pRelacionarConta", .Caption = "Relacionar Conta Contábil", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0", .Required = true, .Order = 8,
                .EnabledExpr = "IN( PTIPOENCARGO, [2,3] )"});
}

void TOvexDPConsultaEncargos::DataModuleCreate() {
    using T = TnFieldType;
    // The hidden fields do work behind the grid: TipoConta drives the heading style, while
    // Classificacao and Tipo are part of the link to the accounts. The text sizes are the limits
    // Executar cuts to, so change both together.
    FDados.CreateDataSet({{.Name = "TipoConta", .Type = T::Text, .Size = 1, .DisplayLabel = "Tipo da Conta", .Visible = false},
                          {.Name = "CodigoAlocacao", .Type = T::Integer, .DisplayLabel = "Código Alocação"},
                          {.Name = "DescrisaoAlocacao", .Type = T::Text, .Size = 250, .DisplayLabel = "Descrição Alocação"},
                          {.Name = "Valor", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = "###,###,##0.00"},
                          {.Name = "Classificacao", .Type = T::Text, .Size = 100, .Visible = false},
                          {.Name = "Descricao", .Type = T::Text, .Size = 250, .Visible = false},
                          {.Name = "Tipo", .Type = T::Integer, .Visible = false}});
    FDados.SetLogChanges(false);
    // Filled only when accounts are related to cost centres or locations; otherwise it stays empty
    // after a run.
    FContas.CreateDataSet({{.Name = "CODIGOALOCACAO", .Type = T::Integer, .Visible = false},
                           {.Name = "CONTACTB", .Type = T::Integer, .DisplayLabel = "Conta Contábil"},
                           {.Name = "DESCRICAOALOCACAO", .Type = T::Text, .Size = 200, .DisplayLabel = "Descrição"},
                           {.Name = "VALOR", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = "###,###,##0.00"},
                           {.Name = "CLASSIFICACAO", .Type = T::Text, .Size = 100, .Visible = false},
                           {.Name = "DESCRICAO", .Type = T::Text, .Size = 250, .Visible = false},
                           {.Name = "TIPO", .Type = T::Integer, .Visible = false}});
    FContas.SetLogChanges(false);
    // The grid is created before the draw handler and the detail level, which are both set on it.
    CriarGradeCx(FDados);
    // A synthetic level sums what lies below it: it reads as a heading.
    GerenteCxGrid().SetOnDrawDataCell(
        [](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& estilo) {
            if (linha.Valor("TipoConta").AsString() == "S") {
                estilo.CorFundo = "#f0f0f0";
                estilo.Negrito = true;
            }
        });
    // The two field lists pair by position. All three values must agree for an account to appear
    // below an item, so a code shared by items of different classification or type does not mix
    // their accounts.
    AddNivelDetalhe("ViewnDatasourceContas", FContas, "CodigoAlocacao;Classificacao;Tipo", "CODIGOALOCACAO;CLASSIFICACAO;TIPO");
}

void TOvexDPConsultaEncargos::ConfigurarCxGrid() {
    // The level is looked up by the dataset's name, "cdsContas", not by the view name given to
    // AddNivelDetalhe. The result may be null, hence the test. Items with no accounts below them
    // show no expand button.
    if (kestro::TnGerenteDBGrid* g = GerenteNivel("cdsContas")) g->SetMostrarBotoesParaExpandirDetalhesVazios(false);
}

void TOvexDPConsultaEncargos::Executar() {
    TnDMPowerParamcxGrid::Executar();
    // The fallbacks 1 and 0 repeat the defaults declared in CriarParametros.
    FTipoEncargo = int(ParamInteiro("pTipoEncargo", 1));
    FTipoDepreciacao = int(ParamInteiro("pTipoDepreciacao", 0));
    // Reset on each run, because the field outlives it: after a fair value run it would otherwise
    // still hold 2.
    FTipoConfiguracao = 1;
    // The fair value is a book of the other methods, in their second kind of configuration.
    if (FTipoDepreciacao == 2) {
        // The form's 0 becomes method 0 with configuration 1, 1 becomes method 1 with
        // configuration 1, and 2 becomes method 1 with configuration 2. TipoDepreciacao()
        // therefore returns 1 for both of the last two, and TipoConfiguracao() is what tells them
        // apart.
        FTipoDepreciacao = 1;
        FTipoConfiguracao = 2;
    }
    // Both tables are emptied before the new rows are read, so a second run does not add to the
    // first and a failing list leaves them empty.
    FDados.EmptyDataSet();
    FContas.EmptyDataSet();
    const kestro::Date data = ParamData("pPeriodo");
    const std::string empresa = kestro::Trim(Param("pCodigoEmpresa"));
    const int codigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    const std::string estabs = kestro::Trim(Param("pCodigoEstab"));
    const bool relacionar = npqPowerParam().Param("pRelacionarConta").AsBoolean();
    kestro::app::Context& ctx = GetContext();
    std::unique_ptr<kestro::TnClientDataSet> linhas;
    std::unique_ptr<pack::TPlano> plano;
    // List and plan are chosen together, because the plan receives the codes and classifications
    // the list returns. Pairing a list with another type's plan would file values under unrelated
    // items.
    if (FTipoEncargo == 2) {
        linhas = pack::TOvexListasConsultas::ListaEncargosCentrosPeriodo(
            ctx, data, empresa, estabs, kestro::Trim(Param("pCodigoCentroCusto")), FTipoConfiguracao, FTipoDepreciacao,
            relacionar);
        plano = pack::TPlanoServicos::NovoPlanoCentroCusto(ctx, codigoEmpresa);
    } else if (FTipoEncargo == 3) {
        linhas = pack::TOvexListasConsultas::ListaEncargosLocaisPeriodo(
            ctx, data, empresa, estabs, kestro::Trim(Param("pCodigoLocalFisico")), FTipoConfiguracao, FTipoDepreciacao,
            relacionar);
        plano = pack::TPlanoServicos::NovoPlanoLocalFisico(ctx, codigoEmpresa);
    } else {
        // This list takes no flag for related accounts, as its rows are the accounts themselves.
        linhas = pack::TOvexListasConsultas::ListaEncargosContabeisPeriodo(ctx, data, empresa, estabs,
                                                                           kestro::Trim(Param("pContaCtb")),
                                                                           FTipoConfiguracao, FTipoDepreciacao);
        plano = pack::TPlanoServicos::NovoPlanoConta(ctx, codigoEmpresa);
    }
    // Both guards last until the method returns, so they cover the two loops and the final
    // repositioning.
    kestro::TnControlesDesligados dados{FDados};
    kestro::TnControlesDesligados contas{FContas};
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // The plan gets the value of each row before the test below, so the totals do not depend
        // on whether accounts are related.
        plano->AdicionarValor({linhas->FieldByName("CodigoAlocacao").AsInteger(), linhas->FieldByName("CLASSIF").AsString(),
                               linhas->FieldByName("Valor").AsFloat()});
        if (!relacionar || FTipoEncargo == 1) continue;
        FContas.Append();
        // The key values come from the same row that fed the plan, which is what lets the detail
        // link find its item. Several accounts of one cost centre give several rows here under one
        // item.
        FContas.FieldByName("CODIGOALOCACAO").SetValue(linhas->FieldByName("CodigoAlocacao").Value());
        FContas.FieldByName("CONTACTB").SetValue(linhas->FieldByName("contactb").Value());
        FContas.FieldByName("DESCRICAOALOCACAO")
            .SetAsString(std::string(kestro::CortarUtf8(linhas->FieldByName("DESCRISAOCONTA").AsString(), 200)));
        FContas.FieldByName("VALOR").SetValue(linhas->FieldByName("Valor").Value());
        FContas.FieldByName("CLASSIFICACAO").SetValue(linhas->FieldByName("CLASSIF").Value());
        FContas.FieldByName("DESCRICAO")
            .SetAsString(std::string(kestro::CortarUtf8(linhas->FieldByName("DESCRISAO").AsString(), 250)));
        // Copied as it comes, while the main table writes 1 or 2 in Tipo; a row joins an item only
        // when the two numbers are equal.
        FContas.FieldByName("TIPO").SetValue(linhas->FieldByName("TIPO").Value());
        FContas.Post();
    }
    // Every item of the plan, a parent before its children, those without charges included.
    for (const pack::IPlanoItem* item : plano->Itens()) {
        FDados.Append();
        // "S" is the mark the draw handler looks for to paint the row as a heading; other items
        // get an empty text.
        FDados.FieldByName("TipoConta").SetAsString(item->Tipo == 1 ? "S" : "");
        // Folded to two values for the link: 1 remains 1, and whatever else the item holds becomes
        // 2.
        FDados.FieldByName("Tipo").SetAsInteger(item->Tipo == 1 ? 1 : 2);
        // An item with code zero keeps the field null, so its cell is blank instead of showing 0.
        if (item->Codigo != 0) FDados.FieldByName("CodigoAlocacao").SetAsInteger(item->Codigo);
        FDados.FieldByName("DescrisaoAlocacao").SetAsString(std::string(kestro::CortarUtf8(item->Descricao, 250)));
        // Read after the first loop has ended, when the plan has received all the charges; reading
        // it earlier would give partial totals.
        FDados.FieldByName("Valor").SetAsFloat(item->Valor());
        FDados.FieldByName("Classificacao").SetAsString(std::string(kestro::CortarUtf8(item->Classificacao, 100)));
        FDados.FieldByName("Descricao").SetAsString(std::string(kestro::CortarUtf8(item->Descricao2, 250)));
        FDados.Post();
    }
    FDados.First();
    FContas.First();
}

// The registered name has to match the one given to list.Add, since the menu runs the class by
// name.
KESTRO_REGISTER_CLASS(TOvexDPConsultaEncargos, Process)

} // namespace ovex
