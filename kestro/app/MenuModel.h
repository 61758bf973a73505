#pragma once
// The main menu as a model: the tree of menu actions, the main toolbar, and the running of an
// action. The program's menu derives from it; a front end draws it.
#include "kestro/app/Export.h"
#include "kestro/app/MenuTree.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {
class TnDataModule;
}

namespace kestro::app {

class Context;

struct ToolButton {
    std::string ClassName; // the class the button opens
    std::string Caption;
    std::string Hint;
    bool OutroModulo = false; // the class belongs to another module of the suite
};

class KESTRO_APP_API MenuModel {
public:
    explicit MenuModel(Context& context);
    virtual ~MenuModel();
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    Context& GetContext() const { return FContext; }

    // The main window's caption; empty: the program's title.
    virtual std::string Caption() const { return {}; }

    // Builds the actions of every registered class, the toolbar and the tree, then lets the menu
    // adapt itself (ConfigurarVisualMenu).
    void Montar();
    // The tree over the current action list; rebuilt when the list has changed since.
    const MenuNode& Menu();

    // Runs an action as a menu entry does: nothing when disabled, refused when the user has no
    // right to it, its own handler when it has one, otherwise actShowForm.
    void ExecutarAction(TnAction& action);
    // Enabled, and the logged user has the right to it: the menu draws it usable.
    bool Permitida(const TnAction& action) const;

    // Creates the class the action names (the shared instance) and shows it.
    virtual void actShowForm(TnAction& action);
    // Shows a registered class modally; true when it was shown and confirmed.
    virtual bool ShowFormModal(TnAction* sender, std::string_view className);
    // Adapts menus and actions to the active company; called after Montar and whenever needed.
    virtual void ConfigurarVisualMenu();
    // Fills the main toolbar; the framework itself adds no buttons.
    virtual void CriarBtnToolBar();
    // The menu closes, before the window goes: a menu frees what it keeps open for the whole
    // session. The framework's own instances go with the context.
    virtual void FormClose();
    // The status bar was resized to `larguraBarra` pixels; `larguras` are its panels' widths, which
    // a menu may change. The framework leaves them as they are.
    virtual void nStatusBarResize(std::vector<int>& larguras, int larguraBarra);

    // Enables or disables every action opening the class (case ignored, leading "T" optional).
    void EdEnabledAction(std::string_view className, bool flag);
    // Enables or disables the menus shown as `caption` under a menu shown as `parentCaption`
    // (an empty parent: the top level); kept across rebuilds of the tree.
    void EdEnabledMenu(std::string_view caption, bool flag, std::string_view parentCaption);
    // Lets the person choose the company and branch in use, through what the front end installed
    // (SetEscolhaEmpresa); when they chose, the menu adapts to it (ConfigurarVisualMenu). False
    // when they gave up or there is no front end to ask.
    bool EscolherEmpresa();
    // What the person should know of the company just chosen (what it lacks for the module's
    // work); empty: nothing. The window that made the choice shows it.
    virtual std::string AvisoEmpresa() { return {}; }
    void SetEscolhaEmpresa(std::function<bool()> escolha) { FEscolhaEmpresa = std::move(escolha); }

    void CriarToolButtonMain(std::string_view className, std::string_view text, bool flag, std::string_view text2);
    const std::vector<ToolButton>& ToolButtons() const { return FToolButtons; }

protected:
    // Shows an instance as a form through the context's presenter (the front end's). Without a
    // front end nothing is shown, so nothing is confirmed.
    virtual bool MostrarForm(TnDataModule& dm, bool modal);

private:
    struct MenuEstado {
        std::string Caption;
        std::string Parent;
        bool Enabled;
    };
    void AplicarEstados(MenuNode& node, const MenuNode* parent);

    Context& FContext;
    MenuNode FMenu;
    std::size_t FVersaoMenu = 0;
    bool FMontado = false;
    std::vector<ToolButton> FToolButtons;
    std::vector<MenuEstado> FEstados;
    std::function<bool()> FEscolhaEmpresa;
};

} // namespace kestro::app
