/*
 * Registers the cost-centre shares of items in PATRIMONIOOBJCCUSTO. The class supplies only the
 * form definition, the table names and the menu actions; the limits, totals and automatic closing
 * all come from TOvexDMObjetoCCustoLFisico, which receives the names through its constructor.
 */
#include "OvexDMPatrimonioObjCCusto.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// The select lists its eleven columns in the same order as CamposPartilha defines them, so a new
// column has to be added in both places.
kestro::TnFormDefinition DefPatrimonioObjCCusto() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOCENTROCUSTO,t_t.DATALCTOPAT,"
                       "t_t.CODIGOPESSOA,t_t.NUMERONF,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.CODIGOUSUARIO,"
                       "t_t.DATAHORAUSUARIO,t_t.CODIGOCENTROCUSTOORIG from PATRIMONIOOBJCCUSTO t_t ORDER BY t_t.CodigoEmpresa,"
                       "t_t.CodigoPatrimonioObjCtb,t_t.CODIGOCENTROCUSTO,t_t.DataLctoPat",
        .TableName = "PATRIMONIOOBJCCUSTO",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOCENTROCUSTO;DATALCTOPAT",
        .Caption = "Centro de Custo",
        .RecordOrder = "CodigoEmpresa, CodigoPatrimonioObjCtb, CODIGOCENTROCUSTO, DataLctoPat",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .LookupClass = "OvexDCPatrimonioObjCCusto",
        .PodeAlterarChave = false,
        .Fields = CamposPartilha("CODIGOCENTROCUSTO", "Centro de Custo"),
    };
}

} // namespace

// The braces fill TnTabelaPartilha by position. All its members are const char*, so two swapped
// strings would still compile and only show up as wrong queries or messages.
TOvexDMPatrimonioObjCCusto::TOvexDMPatrimonioObjCCusto(kestro::app::Context& context)
    : TOvexDMObjetoCCustoLFisico(context, DefPatrimonioObjCCusto(),
                                 {"PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO", "TIPOCENTROCUSTO", "O centro de custo deve ser do tipo analítico.", "Centro de Custo"}) {}

void TOvexDMPatrimonioObjCCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                 const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Each module present adds its own action for the same class. With both present there are two
    // actions, under different categories; with neither there is none.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjCCusto");
        a.Category = modulo == kestro::app::ModuloPatrimonio ? "999 Antigo Patrimonial\\02 Movimentos\\01 Item"
                                                             : "02 Movimentos\\01 Item";
        a.Caption = "Centro de Custo";
        a.MenuIndex = 2;
        a.ImageIndex = 121;
        a.VerificaSelecao = "CodigoEmpresa";
        // Only the patrimony action asks for a menu entry; the fiscal one is added with CriarMenu
        // off.
        a.CriarMenu = modulo == kestro::app::ModuloPatrimonio;
    }
}

KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObjCCusto, Register)

} // namespace ovex
