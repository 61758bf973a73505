/*
 * Defines a lookup over PATRIMONIOOBJCCUSTO, the cost centre shares of an item by date, and adds
 * its action when the asset module is present. The query and keys are written here, while the
 * field list comes from CamposConsultaPartilha, which is given just the column and caption of the
 * cost centre.
 */
#include "OvexDCPatrimonioObjCCusto.h"

#include "OvexDMObjetoCCustoLFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// The date is part of the key, so one item can have the same cost centre on several dates: item 50
// with centre 3 in January and again in February makes two rows. The query sorts by the same four
// columns.
kestro::TnFormDefinition DefDCPatrimonioObjCCusto() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOCENTROCUSTO,t_t.DATALCTOPAT,t_t.QUANTIDADE,"
                       "t_t.VALORPATRIMONIO from PATRIMONIOOBJCCUSTO t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoPatrimonioObjCtb,"
                       "t_t.CODIGOCENTROCUSTO,t_t.DataLctoPat",
        .TableName = "PATRIMONIOOBJCCUSTO",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOCENTROCUSTO;DATALCTOPAT",
        .Caption = "Centro de Custo",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObjCtb;CODIGOCENTROCUSTO;DataLctoPat",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMPatrimonioObjCCusto",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = CamposConsultaPartilha("CODIGOCENTROCUSTO", "Centro de Custo"),
    };
}

} // namespace

TOvexDCPatrimonioObjCCusto::TOvexDCPatrimonioObjCCusto(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObjCCusto()) {}

void TOvexDCPatrimonioObjCCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                 const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObjCCusto");
    a.Category = "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas";
    a.Caption = "Centro de Custo";
    a.MenuIndex = 2;
    a.CriarMenu = false;
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObjCCusto, Lookup)

} // namespace ovex
