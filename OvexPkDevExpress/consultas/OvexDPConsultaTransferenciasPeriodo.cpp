/*
 * Lists a company's asset transfers between two dates, with origin and destination side by side.
 * The form's parameters are read into one filter object, which supplies both the bound values and
 * the extra conditions of a single query. Its result is copied into FDados, reduced to one row per
 * transfer code, and shown in a banded grid. The location and cost-centre filters depend on the
 * company, so their state is refreshed when the form is set up and again when the company changes.
 * Opening an asset works from the current row of FDados.
 */
#include "consultas/OvexDPConsultaTransferenciasPeriodo.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/relatorios/ConsultaPeriodo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

TOvexDPConsultaTransferenciasPeriodo::TOvexDPConsultaTransferenciasPeriodo(kestro::app::Context& context)
    : TnDMPowerParamcxGrid(context) {}

void TOvexDPConsultaTransferenciasPeriodo::GerarPrincAction(kestro::app::ActionList& list,
                                                            const kestro::app::ModuleSet& modules,
                                                            kestro::app::Context&) {
    // The action is added only when the asset module is in the set.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaTransferenciasPeriodo");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Transferências por Período";
    a.MenuIndex = 40;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaTransferenciasPeriodo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Transferências por Período");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DATAINICIAL",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DATAFINAL",
                .Required = true, .Order = 2});
    // The allocation filters are added from order 3, right after the company and the two dates at
    // 0, 1 and 2. A parameter inserted above would need this number moved up.
    pack::AdicionarFiltrosAlocacao(*this, 3);
}

void TOvexDPConsultaTransferenciasPeriodo::DataModuleCreate() {
    using T = TnFieldType;
    // Origin and destination fields carry identical captions, and it is the band above them that
    // tells them apart. CodigoTransf is hidden but essential: Executar searches it to recognise a
    // transfer already listed.
    FDados.CreateDataSet({{.Name = "CodigoControle", .Type = T::Integer, .Visible = false},
                          {.Name = "DataTransferencia", .Type = T::Date, .DisplayLabel = "Data Transferência"},
                          {.Name = "CodigoBem", .Type = T::Integer, .DisplayLabel = "Chave do Lançamento"},
                          {.Name = "NumeroBem", .Type = T::Integer, .DisplayLabel = "Número Bem"},
                          {.Name = "Adicao", .Type = T::Integer, .DisplayLabel = "Adição"},
                          {.Name = "DescricaoBem", .Type = T::Text, .Size = 300, .DisplayLabel = "Descrição"},
                          {.Name = "OrigemCodigoEstab", .Type = T::Integer, .DisplayLabel = "Estabelecimento"},
                          {.Name = "OrigemContaContabil", .Type = T::Integer, .DisplayLabel = "Conta Contábil"},
                          {.Name = "OrigemCentroCusto", .Type = T::Integer, .DisplayLabel = "Centro Custo"},
                          {.Name = "OrigemLocalFisico", .Type = T::Integer, .DisplayLabel = "Local Físico"},
                          {.Name = "DestinoCodigoEstab", .Type = T::Integer, .DisplayLabel = "Estabelecimento"},
                          {.Name = "DestinoContaContabil", .Type = T::Integer, .DisplayLabel = "Conta Contábil"},
                          {.Name = "DestinoCentroCusto", .Type = T::Integer, .DisplayLabel = "Centro Custo"},
                          {.Name = "DestinoLocalFisico", .Type = T::Integer, .DisplayLabel = "Local Físico"},
                          {.Name = "Valor", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = "#,##0.00"},
                          {.Name = "CodigoEmpresa", .Type = T::Integer, .Visible = false},
                          {.Name = "CodigoTransf", .Type = T::Integer, .Visible = false}});
    FDados.SetLogChanges(false);
    // This index, not the query's order, decides how the rows are shown: by asset, then by
    // movement. If asset 7 moved on the 10th and asset 3 on the 12th, the query returns 7 first
    // but the grid starts with 3.
    FDados.SetIndexFieldNames("CodigoBem;CodigoControle");
    kestro::TnGridSettings& g = FDados.GridSettings();
    // The total adds up the listed rows, so a transfer listed twice would be counted twice;
    // Executar's duplicate test keeps it right.
    g.Totais = {"Valor"};
    // The bands refer to fields by name and cover all the visible ones; a renamed or added field
    // has to be changed here as well.
    g.Bandas = {{.Nome = "bandBem", .Caption = "  ", .Campos = {"DataTransferencia", "CodigoBem", "NumeroBem", "Adicao", "DescricaoBem"}},
                {.Nome = "bandOrigem", .Caption = "Origem", .Campos = {"OrigemCodigoEstab", "OrigemContaContabil", "OrigemCentroCusto", "OrigemLocalFisico"}, .Centralizada = true},
                {.Nome = "bandDestino", .Caption = "Destino", .Campos = {"DestinoCodigoEstab", "DestinoContaContabil", "DestinoCentroCusto", "DestinoLocalFisico"}, .Centralizada = true},
                {.Nome = "bandValor", .Caption = "   ", .Campos = {"Valor"}}};
    // The grid has to exist before the next statement, which dereferences GradeCx(). The callback
    // captures this module and reads the row that is current when it runs, not one fixed here.
    CriarGradeCx(FDados).Gerente().AutoAjustarCelula();
    pack::OferecerAbrirCadastro(*this, *GradeCx(), [this] { AbrirBem(); });
}

void TOvexDPConsultaTransferenciasPeriodo::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // Sets the initial state of the two filters, before any change event; npqPowerParamParamChange
    // repeats it for later changes.
    pack::HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico");
}

void TOvexDPConsultaTransferenciasPeriodo::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    // The alias is compared without regard to case, and changes to other parameters are ignored.
    if (kestro::SameText(item.Alias(), "pCodigoEmpresa")) pack::HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico");
}

void TOvexDPConsultaTransferenciasPeriodo::AbrirBem() { pack::AbrirBemDaLinha(GetContext(), FDados); }

void TOvexDPConsultaTransferenciasPeriodo::Executar() {
    TnDMPowerParamcxGrid::Executar();
    // Gathers company, dates and allocation selections in one object, so the bound values and the
    // text from Condicoes come from the same reading of the form.
    const pack::TFiltrosPeriodo f = pack::TFiltrosPeriodo::Ler(*this);
    // The company is set on the context's ControlePat before the query text and its conditions are
    // built.
    pack::ControlePat(GetContext()).SetCodigoEmpresa(f.CodigoEmpresa);
    // Every selection is an interval filter over the place the asset left.
    auto rs = GetContext().Db().ExecutarSQL(
        "select T.CODIGOTRANSFBEMCONTACONTABIL, C.CODIGOBEM, B.DESCRISAO as DESCRICAOBEM, B.ADICAO, T.VALOR, B.NUMEROBEM, B.CODIGOEMPRESA, "
        "T.CODIGOCONTROLETRANSF as CODIGOCONTROLE, T.DATATRANSF as DATATRANSFERENCIA, DE.CODIGOESTAB as ESTABDESTINO, "
        "DE.CONTACTB as CONTADESTINO, DE.CODIGOCENTROCUSTO as CENTRODESTINO, DE.CODIGOLOCALFISICO as LOCALDESTINO, "
        "C.CODIGOESTAB as ESTABORIGEM, C.CONTACTB as CONTAORIGEM, C.CODIGOCENTROCUSTO as CENTROORIGEM, "
        "C.CODIGOLOCALFISICO as LOCALORIGEM from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL C on "
        "C.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL join PATBEMCONTACONTABIL DE on DE.CODIGOORIGEM = "
        "C.CODIGOBEMCONTACONTABIL join PATBEM B on B.CODIGOBEM = C.CODIGOBEM where B.CODIGOEMPRESA = :pCODIGOEMPRESA "
        "and T.DATATRANSF between :pDATAINICIAL and :pDATAFINAL" +
            f.Condicoes(GetContext(), "C") + " order by T.DATATRANSF, C.CODIGOBEM, T.CODIGOCONTROLETRANSF, DE.CODIGOBEMCONTACONTABIL",
        {{"pCODIGOEMPRESA", f.CodigoEmpresa}, {"pDATAINICIAL", f.DataInicial}, {"pDATAFINAL", f.DataFinal}});
    // The table is emptied after the query has run, so if the query throws, this method has not
    // yet touched the earlier rows. The joins are inner ones: a transfer whose origin has no
    // placement pointing back to it through CODIGOORIGEM yields no row. Both dates are included in
    // the interval.
    FDados.EmptyDataSet();
    kestro::TnControlesDesligados desligados{FDados};
    // The last key of the query's order, DE.CODIGOBEMCONTACONTABIL, settles which destination
    // comes first: the one with the lowest code is listed. Removing it would leave that choice to
    // the database.
    for (rs->First(); !rs->Eof(); rs->Next()) {
        // A place split into several destinations is listed once, with its first; each place the
        // movement moved is a row of its own, with the value it moved.
        if (FDados.Locate("CodigoTransf", rs->FieldByName("CODIGOTRANSFBEMCONTACONTABIL"))) continue;
        FDados.Append();
        // This is the key the search above relies on. Suppose transfer 50 moved 1,000.00 to
        // destinations 81 and 82: the join returns two rows, both with 1,000.00. The first is
        // stored with destination 81, the second finds 50 already present and is skipped, and the
        // total stays at 1,000.00 instead of 2,000.00.
        FDados.FieldByName("CodigoTransf").SetValue(rs->FieldByName("CODIGOTRANSFBEMCONTACONTABIL"));
        FDados.FieldByName("CodigoBem").SetValue(rs->FieldByName("CODIGOBEM"));
        FDados.FieldByName("CodigoControle").SetValue(rs->FieldByName("CODIGOCONTROLE"));
        FDados.FieldByName("DataTransferencia").SetValue(rs->FieldByName("DATATRANSFERENCIA"));
        // Cut to the 300 declared for the field in DataModuleCreate.
        FDados.FieldByName("DescricaoBem").SetAsString(std::string(kestro::CortarUtf8(rs->FieldByName("DESCRICAOBEM").AsString(), 300)));
        FDados.FieldByName("Adicao").SetValue(rs->FieldByName("ADICAO"));
        FDados.FieldByName("NumeroBem").SetValue(rs->FieldByName("NUMEROBEM"));
        // The origin comes from placement C, the one the transfer points to and the filters test.
        FDados.FieldByName("OrigemCodigoEstab").SetValue(rs->FieldByName("ESTABORIGEM"));
        FDados.FieldByName("OrigemContaContabil").SetValue(rs->FieldByName("CONTAORIGEM"));
        FDados.FieldByName("OrigemCentroCusto").SetValue(rs->FieldByName("CENTROORIGEM"));
        FDados.FieldByName("OrigemLocalFisico").SetValue(rs->FieldByName("LOCALORIGEM"));
        // The destination comes from placement DE, whose CODIGOORIGEM names the origin. Filters on
        // account, cost centre or location do not look at these values.
        FDados.FieldByName("DestinoCodigoEstab").SetValue(rs->FieldByName("ESTABDESTINO"));
        FDados.FieldByName("DestinoContaContabil").SetValue(rs->FieldByName("CONTADESTINO"));
        FDados.FieldByName("DestinoCentroCusto").SetValue(rs->FieldByName("CENTRODESTINO"));
        FDados.FieldByName("DestinoLocalFisico").SetValue(rs->FieldByName("LOCALDESTINO"));
        // The value belongs to the transfer, not to a destination, so it is the whole amount moved
        // even when only the first of several destinations is shown.
        FDados.FieldByName("Valor").SetValue(rs->FieldByName("VALOR"));
        FDados.FieldByName("CodigoEmpresa").SetValue(rs->FieldByName("CODIGOEMPRESA"));
        // The row must be posted before the next pass, because the duplicate search looks through
        // the rows already stored.
        FDados.Post();
    }
    // Goes to the first row in index order, the lowest asset code, rather than the earliest
    // transfer.
    FDados.First();
}

// Registered under the same name the menu action carries; the two must stay equal.
KESTRO_REGISTER_CLASS(TOvexDPConsultaTransferenciasPeriodo, Process)

} // namespace ovex
