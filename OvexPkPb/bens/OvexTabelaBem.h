#pragma once
// What the asset table views share: they are data sources of the grid consultations, so their
// actions exist and run by name but have no menu entry and sit outside the users' rights.
#include "kestro/app/Action.h"

#include <string>

namespace ovex {

inline kestro::app::TnAction& AcaoTabelaBem(kestro::app::ActionList& list, const char* className,
                                            const char* caption, const char* category, int menuIndex) {
    kestro::app::TnAction& a = list.Add(className);
    a.Caption = caption;
    a.Category = category;
    a.MenuIndex = menuIndex;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    return a;
}

} // namespace ovex
