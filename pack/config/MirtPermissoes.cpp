/*
 * Registers the calendar as a rights-controlled action without a menu item, and leaves an entry of
 * that class already in the list untouched.
 */
#include "pack/config/MirtPermissoes.h"

#include "kestro/app/Action.h"

namespace pack {

void TMirtPermissoes::MirtDoGerarPrincAction(kestro::app::ActionList& list, kestro::app::Context&) {
    if (list.FindByClass(ClasseAgenda)) return;
    kestro::app::TnAction& a = list.Add(ClasseAgenda);
    a.Category = "Agenda Tributária";
    a.Caption = "Agenda Tributária";
    a.CriarMenu = false;
    a.SetControlaDireito(true);
}

} // namespace pack
