/*
 * Puts the cost-centre variant of the transferred-assets report on the action list, as a process
 * and as a report, and registers its class.
 */
#include "relatorios/OvexDPRelacBensTransfCentroCusto.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPRelacBensTransfCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                         const kestro::app::ModuleSet& modules,
                                                         kestro::app::Context& context) {
    // Leaves before either action is added when the asset module is absent.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacBensTransfCentroCusto");
    a.Category = "Pat 2.0";
    a.Caption = "Relação de Bens Transferidos - Centro de Custo";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    // Takes the caption set above, so both actions carry the same title.
    AddAcaoRelatorio(list, context, "TOvexDPRelacBensTransfCentroCusto", "OvexRRBensTransfCentroCusto",
                     a.Caption, 20);
}

KESTRO_REGISTER_CLASS(TOvexDPRelacBensTransfCentroCusto, Process)

} // namespace ovex
