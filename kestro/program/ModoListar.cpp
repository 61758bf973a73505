/*
 * Prints the registered classes, the menu, the actions without a menu entry and the tool buttons
 * as tab-separated lines. The plug-ins are loaded and the menu is built before anything is listed,
 * since the sections read the result. A recorded plug-in failure goes to Err and does not change
 * the exit code 0.
 */
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/core/Text.h"
#include "kestro/program/Modos.h"

#include <fmt/format.h>

namespace kestro::program {

namespace {

const char* NomeTipo(app::ClassKind kind) {
    switch (kind) {
    case app::ClassKind::Register: return "cadastro";
    case app::ClassKind::Lookup: return "consulta";
    case app::ClassKind::Process: return "processo";
    case app::ClassKind::Form: return "formulário";
    default: return "outra";
    }
}

// The leading space lets the mark follow the name directly.
std::string Estado(bool enabled) { return enabled ? "" : " (desabilitada)"; }

// Depth first, in the order the menu shows; the path is the categories' segments as written.
void ListarMenu(std::ostream& out, const app::MenuNode& node, const std::string& caminho) {
    // Subcategories come before the node's own entries. The root passes an empty path, so category
    // A holding B gives "A" and then "A\B", with no leading backslash.
    for (const app::MenuNode& filho : node.Filhos)
        ListarMenu(out, filho, caminho.empty() ? filho.Segmento : caminho + "\\" + filho.Segmento);
    for (const app::MenuEntry& item : node.Itens) {
        // Separators are skipped before Action is dereferenced below.
        if (item.Separador()) continue;
        const app::TnAction& a = *item.Action;
        // An enabled action in a disabled category is marked as disabled too.
        out << fmt::format("  {}\t{}\t{}{}\n", caminho, a.Caption, a.Name, Estado(a.Enabled && node.Enabled));
    }
}

} // namespace

int ModoListar(Sessao& s) {
    CarregarPlugins(s);
    std::unique_ptr<app::MenuModel> menu = CriarMenu(s);
    menu->Montar();

    const auto classes = s.Ctx.Classes().Classes();
    s.Out << fmt::format("Classes registradas ({}):\n", classes.size());
    for (const app::ClassInfo* info : classes)
        s.Out << fmt::format("  {}\t{}\t{}\n", info->Name, info->Biblioteca.empty() ? "(programa)" : info->Biblioteca,
                             NomeTipo(info->Kind));

    const app::MenuNode& raiz = menu->Menu();
    std::size_t noMenu = 0;
    const app::ActionList& actions = s.Ctx.Actions();
    // Counted by the CriarMenu flag, not by the lines ListarMenu prints: with 10 actions, 7 of
    // them flagged, this heading says 7 and the next section's says 3.
    for (std::size_t i = 0; i < actions.Count(); ++i) noMenu += actions[i].CriarMenu ? 1 : 0;
    s.Out << fmt::format("Ações do menu ({}):\n", noMenu);
    ListarMenu(s.Out, raiz, "");

    if (noMenu < actions.Count()) {
        s.Out << fmt::format("Ações sem entrada no menu ({}):\n", actions.Count() - noMenu);
        for (std::size_t i = 0; i < actions.Count(); ++i)
            if (!actions[i].CriarMenu)
                s.Out << fmt::format("  {}\t{}\t{}\n", actions[i].Category, actions[i].Caption, actions[i].Name);
    }

    const auto& botoes = menu->ToolButtons();
    if (!botoes.empty()) {
        s.Out << fmt::format("Botões da barra de ferramentas ({}):\n", botoes.size());
        for (const app::ToolButton& b : botoes)
            s.Out << fmt::format("  {}\t{}\t{}{}\n", b.ClassName, b.Caption, b.Hint, b.OutroModulo ? "\t(outro módulo)" : "");
    }
    return 0;
}

} // namespace kestro::program
