#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/program/Modos.h"

#include <fmt/format.h>

namespace kestro::program {

namespace {

// Null again when the window is gone, even when it failed.
class MainFormScope {
public:
    MainFormScope(void** target, void* menu) : FTarget(target) {
        if (FTarget) *FTarget = menu;
    }
    ~MainFormScope() {
        if (FTarget) *FTarget = nullptr;
    }
    MainFormScope(const MainFormScope&) = delete;
    MainFormScope& operator=(const MainFormScope&) = delete;

private:
    void** FTarget;
};

} // namespace

int ModoJanela(Sessao& s) {
    if (!s.Proj.Janela) {
        s.Out << fmt::format("{}: o programa ainda não tem janela; use --job CLASSE [pNome=valor ...] para executar "
                             "um processo, ou --list para ver as classes e o menu.\n",
                             s.Proj.Titulo);
        return 0;
    }
    std::unique_ptr<SplashModel> splash = s.Proj.Splash ? s.Proj.Splash(s.Ctx) : nullptr;
    CarregarPlugins(s);
    std::unique_ptr<app::MenuModel> menu = CriarMenu(s);
    menu->Montar();
    MainFormScope mainForm(s.Proj.MainForm, menu.get());
    const int code = s.Proj.Janela(s.Ctx, *menu, splash.get(), s.Proj.Titulo);
    // The window is gone: the menu's close step runs here, once, whichever front end drew it.
    menu->FormClose();
    return code;
}

} // namespace kestro::program
