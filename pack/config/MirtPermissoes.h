#pragma once
// The tax calendar is another module of the suite, opened from the asset module's toolbar; its
// actions are granted on the asset module's rights list.
#include "pack/Export.h"

namespace kestro::app {
class ActionList;
class Context;
} // namespace kestro::app

namespace pack {

struct PACK_API TMirtPermissoes {
    static constexpr const char* ClasseAgenda = "TMirtDPSparoAgenda";
    // Adds the calendar's actions that the list lacks (the calendar may have built its own).
    static void MirtDoGerarPrincAction(kestro::app::ActionList& list, kestro::app::Context& context);
};

} // namespace pack
