#pragma once
// The asset module's pure rights: actions that open nothing and are only granted or not on the
// rights screen. The shared user control asks for them by name when a user posts outside the
// posting window defined for users.
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/DataModule.h"

namespace kestro::app {
class ActionList;
class ModuleSet;
} // namespace kestro::app

namespace ovex {

class TOvexDMDireitoUsuario : public kestro::TnDataModule {
public:
    static constexpr const char* DireitoLctoPat = pack::DireitoLctoPat;
    static constexpr const char* DireitoLctoCtb = pack::DireitoLctoCtb;
    using TnDataModule::TnDataModule;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

// The asset module's rights generator (index 12 of the per-module table): the tax calendar's actions.
void OvexDoGerarPrincAction(kestro::app::ActionList& list, kestro::app::Context& context);

} // namespace ovex
