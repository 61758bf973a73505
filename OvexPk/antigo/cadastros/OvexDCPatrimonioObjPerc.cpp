/*
 * Defines a lookup over PATRIMONIOOBJPERC, sorted by company, item and start date. The constructor
 * gives the definition to the base data set, GerarPrincAction adds the action, and the macro at
 * the end registers the class as a Lookup. The field list comes from the function the register
 * also uses, so both describe the same columns.
 */
#include "antigo/cadastros/OvexDCPatrimonioObjPerc.h"

#include "antigo/cadastros/OvexDMPatrimonioObjPerc.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// RegisterClass names the register for these rows, and that register names this class in its
// LookupClass; renaming either class means changing both strings.
kestro::TnFormDefinition DefDCPatrimonioObjPerc() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.DATAINICIAL,t_t.DATAFINAL,"
                       "t_t.PERCENTUAL from PATRIMONIOOBJPERC t_t ORDER BY t_t.CodigoEmpresa,"
                       "t_t.CodigoPatrimonioObjCtb,t_t.DataInicial",
        .TableName = "PATRIMONIOOBJPERC",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL",
        .Caption = "Percentuais de Encargo",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObjCtb;DataInicial",
        .Selection = "CodigoEmpresa",
        .RegisterClass = "TOvexDMPatrimonioObjPerc",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = CamposPatrimonioObjPerc(),
    };
}

} // namespace

TOvexDCPatrimonioObjPerc::TOvexDCPatrimonioObjPerc(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObjPerc()) {}

void TOvexDCPatrimonioObjPerc::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObjPerc");
    a.Category = "Antigo Patrimonial\\02 Movimentos\\01 Item\\00 Consultas";
    a.Caption = "Percentuais de Encargo";
    a.MenuIndex = 4;
    // The action is added to the list but asks for no menu entry.
    a.CriarMenu = false;
    a.VerificaSelecao = "CodigoEmpresa";
}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObjPerc, Lookup)

} // namespace ovex
