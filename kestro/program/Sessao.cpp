/*
 * Loads the plug-ins and makes the main menu for the modes.
 */
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/program/Modos.h"

namespace kestro::program {

void CarregarPlugins(Sessao& s) {
    app::PluginLoader& loader = s.Ctx.Plugins();
    loader.CarregarPlugins();
    for (const std::string& falha : loader.Falhas()) s.Err << falha << '\n';
    // Cleared once reported, so that a later call does not print them again.
    loader.LimparFalhas();
}

std::unique_ptr<app::MenuModel> CriarMenu(Sessao& s) {
    // A project factory that returns null falls through to the framework's menu.
    if (s.Proj.Menu)
        if (auto menu = s.Proj.Menu(s.Ctx)) return menu;
    return std::make_unique<app::MenuModel>(s.Ctx);
}

} // namespace kestro::program
