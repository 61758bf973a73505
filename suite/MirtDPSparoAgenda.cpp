#include "MirtDPSparoAgenda.h"

#include "kestro/app/Action.h"
#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

void TMirtDPSparoAgenda::GerarPrincAction(kestro::app::ActionList& list,
                                          const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    // Reached from the main toolbar; the menu has no place for another module's calendar.
    kestro::app::TnAction& a = list.Add("TMirtDPSparoAgenda");
    a.Category = "Agenda Tributária";
    a.Caption = "Agenda Tributária";
    a.CriarMenu = false;
}

void TMirtDPSparoAgenda::Executar() {
    TnDMPowerParam::Executar();
    MsgTree(kestro::ntMsgInformacao, Aviso);
}

KESTRO_REGISTER_CLASS(TMirtDPSparoAgenda, Process)

} // namespace ovex::suite
