/*
 * Lists the rows of PATRIMONIOOBJLFISICO for consulting and picking. A local function builds the
 * form definition, the constructor hands it to TnDMClientDataSet, which does the data work, and
 * GerarPrincAction separately adds the action for it.
 */
#include "OvexDCPatrimonioObjLFisico.h"

#include "OvexDMObjetoCCustoLFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// The six selected columns match, in order, the six that CamposConsultaPartilha lets through, so a
// column added to the select needs its name added there as well. The location column is passed by
// name because the same field list also serves the cost-centre table.
kestro::TnFormDefinition DefDCPatrimonioObjLFisico() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOLOCALFISICO,t_t.DATALCTOPAT,t_t.QUANTIDADE,"
                       "t_t.VALORPATRIMONIO from PATRIMONIOOBJLFISICO t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoPatrimonioObjCtb,"
                       "t_t.CODIGOLOCALFISICO,t_t.DataLctoPat",
        .TableName = "PATRIMONIOOBJLFISICO",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOLOCALFISICO;DATALCTOPAT",
        .Caption = "Local Físico",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObjCtb;CODIGOLOCALFISICO;DataLctoPat",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMPatrimonioObjLFisico",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = CamposConsultaPartilha("CODIGOLOCALFISICO", "Local Físico"),
    };
}

} // namespace

TOvexDCPatrimonioObjLFisico::TOvexDCPatrimonioObjLFisico(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObjLFisico()) {}

void TOvexDCPatrimonioObjLFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                 const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without the patrimony module no action is added at all.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObjLFisico");
    a.Category = "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas";
    a.Caption = "Local Físico";
    a.MenuIndex = 3;
    a.CriarMenu = false;
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObjLFisico, Lookup)

} // namespace ovex
