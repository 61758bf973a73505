#pragma once
// The main window: the menu bar drawn from the menu tree, the main toolbar, the status bar
// (company, branch, user, database) and the list of open windows. Its own "Arquivo" menu changes
// the company and branch in use (the menu's enabling and every open window follow) and leaves the
// program, each window asking about its unsaved work; its size is kept for the next start. While it exists it is the
// context's presenter, so every data module shown goes into its window list or a modal dialog.
#include <QMainWindow>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace kestro {
class TnDataModule;
}
namespace kestro::app {
class Context;
class MenuModel;
struct MenuNode;
class TnAction;
} // namespace kestro::app

namespace kestro::qt {

class JanelaModulo;
class QtUserInterface;

class JanelaPrincipal : public QMainWindow {
public:
    JanelaPrincipal(app::Context& context, app::MenuModel& menu, QtUserInterface& ui, const std::string& titulo);
    ~JanelaPrincipal() override;

    QMdiArea& Area() const { return *FArea; }
    // Menu bar and toolbar again from the model (the action list changed).
    void MontarMenu();
    // Enabled states of menus and actions from the model; rebuilds when the action list changed.
    void AtualizarEstados();
    void AtualizarStatus();
    // The presenter: a window of the list (modal: a dialog, answered when it closes).
    bool Apresentar(TnDataModule& dm, bool modal);
    // The window open for a module; nullptr when none.
    JanelaModulo* JanelaDe(const TnDataModule& dm) const;
    // Runs a menu action, showing its error instead of letting it escape the event loop.
    void Executar(app::TnAction& action);
    // "Trocar Empresa": each open window may keep its unsaved work first (false: one refused,
    // nothing changed); then the company and branch are chosen, and the windows, the menu's
    // enabling and the status bar follow the new ones. False when nothing changed.
    bool TrocarEmpresa();

    // Whether windows keep their sizes for the next start (the program's windows do; a window
    // made for a test by default does not, so no run leaves sizes to the next).
    static void SetLembrarTamanhos(bool on);
    static bool LembrarTamanhos();
    // The status bar's panels sized again: their natural widths, as the menu's nStatusBarResize
    // changes them for the bar's width.
    void AjustarStatus();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MontarNo(QMenu& target, const app::MenuNode& node, const std::vector<std::string>& path);
    void MontarToolBar();
    void MontarMenuJanelas();
    void MontarMenuArquivo();
    bool EscolherEmpresa();
    void SeguirEmpresa();
    void MostrarErro(const std::string& message);
    void Encerrar(QMdiSubWindow* sub, TnDataModule* dm);

    struct MenuDesenhado {
        QMenu* Menu;
        std::vector<std::string> Caminho; // captions from the top
    };

    app::Context& FContext;
    app::MenuModel& FMenu;
    QtUserInterface& FUI;
    QMdiArea* FArea;
    QToolBar* FToolBar = nullptr;
    QMenu* FMenuJanelas = nullptr;
    std::vector<std::pair<QAction*, app::TnAction*>> FAcoes;
    std::vector<MenuDesenhado> FMenus;
    std::size_t FVersaoAcoes = 0;
    std::map<const TnDataModule*, QMdiSubWindow*> FJanelas;
    QLabel* FStatusEmpresa;
    QLabel* FStatusEstab;
    QLabel* FStatusUsuario;
    QLabel* FStatusBanco;
};

} // namespace kestro::qt
