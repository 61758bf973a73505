#include "direitos/OvexDMDireitoUsuario.h"

#include "pack/config/MirtPermissoes.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

void Direito(kestro::app::ActionList& list, const char* name, const char* category) {
    kestro::app::TnAction& a = list.AddEmpty();
    a.Name = name; // the key under which the right is granted and asked for
    a.Category = category;
    a.Caption = "Usuário pode Lançar fora do Período Definido";
    a.CriarMenu = false;
    a.SetControlaDireito(true);
    a.Tag = 3;
}

} // namespace

void TOvexDMDireitoUsuario::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    Direito(list, DireitoLctoPat, "03 Lançamento Patrimonial");
    Direito(list, DireitoLctoCtb, "03 Lançamento Contábil");
}

void OvexDoGerarPrincAction(kestro::app::ActionList& list, kestro::app::Context& context) {
    pack::TMirtPermissoes::MirtDoGerarPrincAction(list, context);
}

KESTRO_REGISTER_CLASS(TOvexDMDireitoUsuario, Other)

// Set while the plug-in loads; the framework drops it when the plug-in is unloaded, so no
// generator outlives the code it points to.
KESTRO_PLUGIN_HOOK(
    GeradorDireitosPatrimonio,
    [](kestro::app::Context& context) {
        if (!context.OnGerarPrincActionMod(kestro::app::ModuloPatrimonio))
            context.SetOnGerarPrincActionMod(kestro::app::ModuloPatrimonio, OvexDoGerarPrincAction);
    },
    [](kestro::app::Context&) {})

} // namespace ovex
