/*
 * Defines a lookup over PATCFGBEM, with the depreciation type, rate, useful life and period of
 * each configuration. The constructor gives the definition to the base class, and GerarPrincAction
 * adds the menu action for the asset and fiscal modules.
 */
#include "OvexDCPATCFGBEM.h"

#include "OvexDMPATCFGBEM.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// No Selection is set and the query has no WHERE, so nothing in this definition narrows the rows
// to one company or asset. The fields come from CamposPatCfgBem, so edits to that list show up
// here too.
kestro::TnFormDefinition DefDCPatCfgBem() {
    return {
        .CommandText = "Select t_t.CODIGOCFGBEM,t_t.CODIGOEMPRESA,t_t.CODIGOBEM,t_t.TIPODEPRECIACAO,"
                       "t_t.TIPOCONFIGURACAO,t_t.DATAINICIAL,t_t.DATAFINAL,t_t.VALORSOCIETARIO,t_t.VALORRESIDUAL,"
                       "t_t.PERCENTUALENCARGO,t_t.VIDAUTIL,t_t.UNIDADEMEDIDA,t_t.PRODUCAOMENSALUNIDADES,"
                       "t_t.PRODUCAOTOTALUNIDADES,t_t.ENCARGOACUMULADO,t_t.CONTACTBENCARGO from PATCFGBEM t_t "
                       "ORDER BY t_t.CODIGOCFGBEM",
        .TableName = "PATCFGBEM",
        .KeyFields = "CODIGOCFGBEM",
        .Caption = "Configuração Bem",
        .RecordOrder = "CODIGOCFGBEM",
        .LibrarySuffix = "Pb",
        .RegisterClass = "TOvexDMPATCFGBEM",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = CamposPatCfgBem(),
    };
}

} // namespace

TOvexDCPATCFGBEM::TOvexDCPATCFGBEM(kestro::app::Context& context) : TnDMClientDataSet(context, DefDCPatCfgBem()) {}

void TOvexDCPATCFGBEM::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                        kestro::app::Context&) {
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        // An absent module is skipped without ending the loop, so the fiscal module alone still
        // gets the action.
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDCPATCFGBEM");
        a.Category = "01 Cadastros\\00 Consultas";
        a.Caption = "Configuração Bem";
        a.MenuIndex = 10;
        a.CriarMenu = false;
    }
}

KESTRO_REGISTER_CLASS(TOvexDCPATCFGBEM, Lookup)

} // namespace ovex
