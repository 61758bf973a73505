/*
 * Adds the action of the legacy management entries when the asset module is present, with no menu
 * entry and no rights control. This class and TOvexDMLctoPatCtb name each other by text, so
 * renames go together.
 */
#include "OvexPk/antigo/contabilizacao/OvexDMLctoPatGer.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDMLctoPatGer::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                         kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMLctoPatGer");
    a.Category = "Processos";
    a.Caption = "Lançamentos Gerenciais";
    a.MenuIndex = 0;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

KESTRO_REGISTER_CLASS(TOvexDMLctoPatGer, Register)

} // namespace ovex
