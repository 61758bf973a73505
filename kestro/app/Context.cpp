/*
 * Ties the registry, actions, singletons and plug-ins together and sets the order in which they
 * are torn down. GerarActions rebuilds the action list from the registered classes, tagging what a
 * hook adds with the library of its class. Per-module generators carry a similar tag, so both can
 * be withdrawn when a library goes.
 */
#include "kestro/app/Context.h"

#include "kestro/app/InstanceTracker.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

namespace kestro::app {

Context::Context()
    : FTracker(std::make_shared<InstanceTracker>()), FClasses(*this),
      FPlugins(std::make_unique<PluginLoader>(*this)) {}

Context::~Context() {
    // Instances first (they may use singletons and actions), then what the plug-ins made, then the
    // plug-ins themselves; an unload hook may ask for a singleton again, so clear once more.
    FClasses.DestroyAllOwned();
    FActions.Clear();
    FSingletons.Clear();
    FPlugins->DescarregarTodos();
    FSingletons.Clear();
    FOnGerarPrincActionMods.clear();
}

void Context::GerarActions() {
    FActions.Clear();
    for (const ClassInfo* info : FClasses.Classes()) {
        if (!info->GerarPrincAction) continue;
        // Where this class's actions begin: with 12 present and 3 added, indexes 12 to 14 get the
        // tag.
        const std::size_t from = FActions.Count();
        // Library name and hook are copied because the hook receives the context and could
        // unregister its own class, freeing info.
        const std::string biblioteca = info->Biblioteca;
        const auto gerar = info->GerarPrincAction;
        gerar(FActions, FModulos, *this);
        FActions.MarkBiblioteca(from, biblioteca);
    }
}

void Context::SetOnGerarPrincActionMod(int module, GeradorActionsModulo generator) {
    // Replaces an earlier generator of the module, library tag included.
    FOnGerarPrincActionMods[module] = {std::move(generator), FBibliotecaAtual};
}

const GeradorActionsModulo* Context::OnGerarPrincActionMod(int module) const {
    auto it = FOnGerarPrincActionMods.find(module);
    // A stored but empty function counts as no generator.
    return it == FOnGerarPrincActionMods.end() || !it->second.Gerador ? nullptr : &it->second.Gerador;
}

void Context::RemoverGeradoresDe(std::string_view biblioteca) {
    std::erase_if(FOnGerarPrincActionMods, [&](const auto& entry) {
        return !entry.second.Biblioteca.empty() && SameText(entry.second.Biblioteca, biblioteca);
    });
}

db::Database& Context::Db() const {
    if (!FDatabase) throw Exception("Conexão com o banco de dados não configurada");
    return *FDatabase;
}

void Context::ExecutarDepoisConverter() {
    if (FDepoisConverter) FDepoisConverter(*this);
}

} // namespace kestro::app
