/*
 * Keeps a menu tree built from the context's action list and runs the actions it holds. Montar
 * regenerates the actions and builds everything; Menu hands out the cached tree and rebuilds it
 * when the list's version moves. Menu states set by caption are remembered in FEstados and laid
 * over each new tree, while an action's own Enabled flag lives on the action. Forms are shown
 * through MostrarForm, which asks the context's presenter.
 */
#include "kestro/app/MenuModel.h"

#include "kestro/app/Context.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <algorithm>

namespace kestro::app {

MenuModel::MenuModel(Context& context) : FContext(context) {}

MenuModel::~MenuModel() = default;

void MenuModel::Montar() {
    FContext.GerarActions();
    FToolButtons.clear();
    CriarBtnToolBar();
    // Forces a rebuild over the new actions. ConfigurarVisualMenu runs last so that it finds both
    // the actions and the tree in place.
    FMontado = false;
    Menu();
    ConfigurarVisualMenu();
}

const MenuNode& MenuModel::Menu() {
    const ActionList& actions = FContext.Actions();
    if (!FMontado || FVersaoMenu != actions.Versao()) {
        FMenu = MontarMenu(actions);
        AplicarEstados(FMenu, nullptr);
        FVersaoMenu = actions.Versao();
        FMontado = true;
    }
    return FMenu;
}

void MenuModel::ExecutarAction(TnAction& action) {
    // A disabled action returns silently before rights are looked at, so it gives no refusal
    // message.
    if (!action.Enabled) return;
    TnDireitosUsuario& direitos = DireitosUsuario(FContext);
    if (!direitos.PodeExecutar(action)) throw Exception(direitos.MensagemSemDireito(action.Caption));
    if (action.OnExecute) action.OnExecute(action);
    else actShowForm(action);
}

bool MenuModel::Permitida(const TnAction& action) const {
    return action.Enabled && DireitosUsuario(FContext).PodeExecutar(action);
}

void MenuModel::actShowForm(TnAction& action) {
    TnDataModule& dm = FContext.CriarDM(action.ClassName, &action);
    MostrarForm(dm, false);
}

bool MenuModel::ShowFormModal(TnAction* sender, std::string_view className) {
    TnDataModule& dm = FContext.CriarDM(className, sender);
    return MostrarForm(dm, true);
}

void MenuModel::ConfigurarVisualMenu() {}

bool MenuModel::EscolherEmpresa() {
    // An empty std::function throws when called, hence the test before the call.
    if (!FEscolhaEmpresa || !FEscolhaEmpresa()) return false;
    ConfigurarVisualMenu();
    return true;
}

void MenuModel::CriarBtnToolBar() {}

void MenuModel::FormClose() {}

void MenuModel::nStatusBarResize(std::vector<int>&, int) {}

bool MenuModel::MostrarForm(TnDataModule& dm, bool modal) { return FContext.Apresentar(dm, modal); }

void MenuModel::EdEnabledAction(std::string_view className, bool flag) {
    for (TnAction* a : FContext.Actions().AllByClass(className)) a->Enabled = flag;
}

void MenuModel::EdEnabledMenu(std::string_view caption, bool flag, std::string_view parentCaption) {
    auto it = std::find_if(FEstados.begin(), FEstados.end(), [&](const MenuEstado& e) {
        return SameText(e.Caption, caption) && SameText(e.Parent, parentCaption);
    });
    if (it != FEstados.end()) it->Enabled = flag;
    else FEstados.push_back({std::string(caption), std::string(parentCaption), flag});
    // Before the first build there is no tree to change; Menu applies the stored states when it
    // builds one.
    if (FMontado) AplicarEstados(FMenu, nullptr);
}

void MenuModel::AplicarEstados(MenuNode& node, const MenuNode* parent) {
    const std::string parentCaption = parent ? parent->Caption : std::string();
    // The root has no parent and is skipped, but its empty caption is what a top-level menu
    // matches: ("Cadastros", "") reaches only a Cadastros directly under the root.
    for (const MenuEstado& e : FEstados)
        if (parent && SameText(e.Caption, node.Caption) && SameText(e.Parent, parentCaption)) node.Enabled = e.Enabled;
    for (MenuNode& child : node.Filhos) AplicarEstados(child, &node);
}

void MenuModel::CriarToolButtonMain(std::string_view className, std::string_view text, bool flag,
                                    std::string_view text2) {
    // The order differs from the parameters: text2 becomes the hint and flag becomes OutroModulo.
    FToolButtons.push_back({std::string(className), std::string(text), std::string(text2), flag});
}

} // namespace kestro::app
