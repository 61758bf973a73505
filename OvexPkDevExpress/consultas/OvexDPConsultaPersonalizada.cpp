#include "consultas/OvexDPConsultaPersonalizada.h"

#include "consultas/OvexConstrutorConsultaPersonalizada.h"

#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPConsultaPersonalizada::CreateContructor() {
    TnDPConsultaPersonalizada::CreateContructor();
    SetConstrutor(std::make_unique<TOvexConstrutorConsultaPersonalizada>(GetContext()));
}

// The menu runs the class by name; the kind's runner is what the saved consultations' actions open.
KESTRO_REGISTER_CLASS(TOvexDPConsultaPersonalizada, Process)
KESTRO_PLUGIN_HOOK(
    RunnerConsultaPersonalizada,
    [](kestro::app::Context& c) {
        kestro::app::SetActionPowerInfo(c, kestro::app::ActionKindConsultaPersonalizada, "TOvexDPConsultaPersonalizada");
    },
    [](kestro::app::Context&) {})

} // namespace ovex
