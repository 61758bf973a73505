/*
 * Adds the physical-location listing to the action list when the asset module is present, once as
 * the process and once as the report entry that opens it on its layout. Both use the class name
 * registered at the end.
 */
#include "relatorios/OvexDPRelacGeralBemLocalFisico.h"
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPRelacGeralBemLocalFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules,
                                                       kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRelacGeralBemLocalFisico");
    a.Category = "Pat 2.0";
    a.Caption = "Relação Geral de Bens Local Físico";
    a.MenuIndex = 30;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    // The index becomes 60, the highest of the three variants; the caption comes from the entry
    // above, already filled by then.
    AddAcaoRelatorio(list, context, "TOvexDPRelacGeralBemLocalFisico", "OvexRRRelacGeralBemLocalFisico",
                     a.Caption, 30 + 30);
}

KESTRO_REGISTER_CLASS(TOvexDPRelacGeralBemLocalFisico, Process)

} // namespace ovex
