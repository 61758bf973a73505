/*
 * Sets up the lookup over TABELACTBPAT and its action, which is added only when the asset module
 * is present and makes no menu entry of its own. The register form names this class by its text as
 * its LookupClass, so a rename has to reach that string too.
 */
#include "OvexPk/antigo/contabilizacao/OvexDCTabelaCtbPat.h"

#include "OvexPk/antigo/contabilizacao/OvexTabelaCtbPatCampos.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

// The select and the field list are both built with false, where the register form passes true to
// both. Give the two calls the same flag, so that the fields described are the ones the select
// brings.
TOvexDCTabelaCtbPat::TOvexDCTabelaCtbPat(kestro::app::Context& context)
    : TnDMClientDataSet(context, {.CommandText = SelectTabelaCtbPat(false),
                                  .TableName = "TABELACTBPAT",
                                  .KeyFields = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB",
                                  .Caption = "Contabilização",
                                  .RecordOrder = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB",
                                  .Selection = "CODIGOEMPRESA",
                                  .RegisterClass = "TOvexDMTabelaCtbPat",
                                  .TipoObjeto = 2,
                                  .PodeAlterarChave = false,
                                  .LogChanges = false,
                                  .Fields = CamposTabelaCtbPat(false)}) {}

void TOvexDCTabelaCtbPat::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCTabelaCtbPat");
    a.Category = "Antigo Patrimonial\\01 Cadastros\\00 Consultas";
    a.Caption = "Contabilização";
    a.MenuIndex = 2;
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDCTabelaCtbPat, Lookup)

} // namespace ovex
