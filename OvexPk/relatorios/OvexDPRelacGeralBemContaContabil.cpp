/*
 * Adds the accounting-account listing to the action list when the asset module is present: one
 * entry for the process and one that opens it on its report layout. Both carry the class name
 * registered at the end.
 */
#include "relatorios/OvexDPRelacGeralBemContaContabil.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPRelacGeralBemContaContabil::GerarPrincAction(kestro::app::ActionList& list,
                                                         const kestro::app::ModuleSet& modules,
                                                         kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacGeralBemContaContabil");
    a.Category = "Pat 2.0";
    a.Caption = "Relação Geral de Bens Conta Contábil";
    a.MenuIndex = 10;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    // Index 40 is the lowest of the three report entries. The caption is read from the process
    // entry, so it has to be assigned first.
    AddAcaoRelatorio(list, context, "TOvexDPRelacGeralBemContaContabil", "OvexRRRelacGeralBemContaContabil",
                     a.Caption, 30 + 10);
}

KESTRO_REGISTER_CLASS(TOvexDPRelacGeralBemContaContabil, Process)

} // namespace ovex
