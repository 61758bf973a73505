/*
 * Makes the Conta Contábil variant known to the application: an action and its report action when
 * the asset module is present, and the class itself registered as a Process.
 */
#include "relatorios/OvexDPRelacBensTransfContaContabil.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPRelacBensTransfContaContabil::GerarPrincAction(kestro::app::ActionList& list,
                                                           const kestro::app::ModuleSet& modules,
                                                           kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacBensTransfContaContabil");
    a.Category = "Pat 2.0";
    a.Caption = "Relação de Bens Transferidos - Conta Contábil";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    // Reuses the caption of the action added above, so a.Caption has to be filled before this
    // call.
    AddAcaoRelatorio(list, context, "TOvexDPRelacBensTransfContaContabil", "OvexRRBensTransfContaContabil",
                     a.Caption, 10);
}

KESTRO_REGISTER_CLASS(TOvexDPRelacBensTransfContaContabil, Process)

} // namespace ovex
