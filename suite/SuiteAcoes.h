#pragma once
// The menu action of a stand-in register of the suite: its master data sits under the suite's own
// "Cadastros" menu, and only where the asset module runs.
#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"

#include <string>

namespace ovex::suite {

inline kestro::app::TnAction* AcaoCadastro(kestro::app::ActionList& list,
                                           const kestro::app::ModuleSet& modules, const char* className,
                                           const char* categoria, const char* caption, int menuIndex) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return nullptr;
    kestro::app::TnAction& a = list.Add(className);
    a.Category = std::string("01 Cadastros\\") + categoria;
    a.Caption = caption;
    a.MenuIndex = menuIndex;
    return &a;
}

} // namespace ovex::suite
