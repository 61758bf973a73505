/*
 * Adds the action of the legacy ledger entries, with no menu entry, when the asset module is
 * present, and says which branch settings the entries are checked with.
 */
#include "OvexPk/antigo/contabilizacao/OvexDMLctoPatCtb.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDMLctoPatCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                         kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMLctoPatCtb");
    a.Category = "Processos";
    a.Caption = "Lançamentos Contábeis";
    a.MenuIndex = 0;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The base method still runs first, but its result is dropped: callers get pack::ControleEstab for
// this context.
pack::TnDMControleEstab& TOvexDMLctoPatCtb::GetControleEstabProp() {
    TnDMLctoCtb::GetControleEstabProp();
    return pack::ControleEstab(GetContext());
}

KESTRO_REGISTER_CLASS(TOvexDMLctoPatCtb, Register)

} // namespace ovex
