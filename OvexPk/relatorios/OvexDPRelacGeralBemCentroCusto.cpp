/*
 * Adds the cost-centre listing to the action list when the asset module is present, as two
 * entries: the process itself and a report entry that opens it on its layout. The class name given
 * to both entries is the one registered at the end.
 */
#include "relatorios/OvexDPRelacGeralBemCentroCusto.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPRelacGeralBemCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules,
                                                       kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacGeralBemCentroCusto");
    a.Category = "Pat 2.0";
    a.Caption = "Relação Geral de Bens Centro Custo";
    a.MenuIndex = 20;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    // The report entry reuses the caption, so it must be set before this call; its index, 50,
    // falls between 40 for Conta Contábil and 60 for Local Físico.
    AddAcaoRelatorio(list, context, "TOvexDPRelacGeralBemCentroCusto", "OvexRRRelacGeralBemCentroCusto",
                     a.Caption, 30 + 20);
}

KESTRO_REGISTER_CLASS(TOvexDPRelacGeralBemCentroCusto, Process)

} // namespace ovex
