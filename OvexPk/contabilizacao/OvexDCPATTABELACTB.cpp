/*
 * Defines the read side of the accounting tables: a query over PATTABELACTB, the field definitions
 * shared with the register, and the action that opens the list.
 */
#include "contabilizacao/OvexDCPATTABELACTB.h"

#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// Company and table code together identify a row, so KeyFields, RecordOrder, the query's order and
// ChavePrimaria must change together. RegisterClass refers to the editing class by its name as
// text, and that class names this one in LookupClass, so a rename has to reach both.
kestro::TnFormDefinition DefinicaoRegistro() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.DESCRISAO from PATTABELACTB t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CONTACTB",
        .TableName = "PATTABELACTB",
        .KeyFields = "CODIGOEMPRESA;CONTACTB",
        .Caption = "Tabela Contábil Patrimonial",
        .RecordOrder = "CODIGOEMPRESA;CONTACTB",
        .Selection = "CODIGOEMPRESA",
        .RegisterClass = "TOvexDMPATTABELACTB",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields = CamposPatTabelaCtb(),
    };
}

} // namespace

TOvexDCPATTABELACTB::TOvexDCPATTABELACTB(kestro::app::Context& context) : TnDMClientDataSet(context, DefinicaoRegistro()) {}

void TOvexDCPATTABELACTB::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                      kestro::app::Context&) {
    // Without the asset module the action is never added to the list.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPATTABELACTB");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Tabela Contábil Patrimonial";
    a.MenuIndex = 10;
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDCPATTABELACTB, Lookup)

} // namespace ovex
