// The main window over a menu model: menus as the tree gives them, states, toolbar, window list.
#include "QtTestApp.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/core/Exception.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>

namespace kestro::test {
using namespace kestro::app;

namespace {

// Puts a main window over a small menu and checks that what it shows follows the model. This
// module supplies three actions, the menu class below adds a toolbar button and the panel sizing,
// and the fixture registers the module's class before it builds the menu. Each test then makes its
// own window over that context and works it through its menus, its toolbar or Executar. Changes
// made to the model afterwards reach the window through AtualizarEstados. Message boxes are
// answered by a responder, which must be set before the call that raises them.
class TTelaTeste : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
    static void GerarPrincAction(ActionList& list, const ModuleSet&, Context&) {
        // All three actions are added under one class name. Looking up actTTelaTeste gives this
        // first one, which the tests rely on when they disable or run it.
        TnAction& bem = list.Add("TTelaTeste");
        // The backslash separates menu levels and the numbers set the order; the window shows
        // "Cadastros" with "Bem" inside it, numbers dropped.
        bem.Category = "01 Cadastros\\02 Bem";
        bem.Caption = "Cadastro de Bens";
        bem.ShortCut = "Shift+Ctrl+F12";
        TnAction& grupo = list.Add("TTelaTeste");
        grupo.Category = "01 Cadastros";
        grupo.Caption = "Grupos";
        // Disabled before a window exists, so the first drawing of the menus has to show it that
        // way.
        grupo.Enabled = false;
        TnAction& calculo = list.Add("TTelaTeste");
        calculo.Category = "02 Movimentos";
        calculo.Caption = "Cálculo";
    }
};

class TMenuTela : public MenuModel {
public:
    using MenuModel::MenuModel;
    // The last text comes out as the button's tooltip.
    void CriarBtnToolBar() override { CriarToolButtonMain("TTelaTeste", "Bens", false, "Cadastro de Bens"); }
    // The user's panel takes what the others leave, as the program's menu does.
    void nStatusBarResize(std::vector<int>& larguras, int larguraBarra) override {
        int outros = 0;
        // Panel 2 is left out of the sum because its old width is about to be replaced.
        for (std::size_t i = 0; i < larguras.size(); ++i)
            if (i != 2) outros += larguras[i];
        // With a bar of 1000 and the others adding up to 300, panel 2 gets 1000 - 300 - 40 = 660.
        // A bar too narrow gives 0 instead of a negative width. The list must have at least three
        // panels.
        larguras[2] = std::max(0, larguraBarra - outros - 40);
        Barra = larguraBarra;
    }
    // The last width handed in, kept so that a test can compare it with the real bar.
    int Barra = 0;
};

// Null when no entry has the title, and also when the entry found is a plain action without a
// menu.
QMenu* MenuDe(QMenuBar& bar, const QString& title) {
    for (QAction* a : bar.actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

// Looks only at the menu's own entries; for an action in a sub-menu, the sub-menu itself must be
// passed.
QAction* AcaoDe(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppQt();
        ctx.Classes().nRegisterClass(MakeClassInfo<TTelaTeste>("TTelaTeste", ClassKind::Register));
        // Comes after the class is registered, as the menu is built from the actions of the
        // classes known by then.
        menu.Montar();
        ctx.GetGlobals().SetUsuario(1, "ANA");
        ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "3");
    }
    Context ctx;
    // Declared after ctx because it is built from it, and members are constructed in the order
    // they are declared.
    TMenuTela menu{ctx};
    qt::QtUserInterface ui;
};

TEST_F(MainWindowTest, MenuBarFollowsTheTreeWithStatesAndShortcuts) {
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT - Teste");
    EXPECT_EQ(Texto(window.windowTitle()), "PAT - Teste");
    QMenuBar& bar = *window.menuBar();
    QStringList tops;
    for (QAction* a : bar.actions()) tops << a->text();
    // The window's own menu, then the tree's with their numbers dropped, in order.
    EXPECT_EQ(tops, (QStringList{"Arquivo", "Cadastros", "Movimentos", "Janelas"}));

    QMenu* cadastros = MenuDe(bar, "Cadastros");
    ASSERT_NE(cadastros, nullptr);
    QAction* bem = cadastros->actions().at(0);
    ASSERT_NE(bem->menu(), nullptr); // sub-menus first
    EXPECT_EQ(Texto(bem->text()), "Bem");
    QAction* cadastro = AcaoDe(*bem->menu(), "Cadastro de Bens");
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(cadastro->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12));
    EXPECT_FALSE(AcaoDe(*cadastros, "Grupos")->isEnabled());

    // States changed by the model show the next time the menus are looked at.
    menu.EdEnabledMenu("Movimentos", false, "");
    // Changes the model alone; the window's own action follows when AtualizarEstados is called on
    // the next line.
    ctx.Actions().FindByName("actTTelaTeste")->Enabled = false;
    window.AtualizarEstados();
    EXPECT_FALSE(MenuDe(bar, "Movimentos")->menuAction()->isEnabled());
    EXPECT_FALSE(cadastro->isEnabled());
    // The menu stays enabled although the entries looked at in it are now disabled.
    EXPECT_TRUE(MenuDe(bar, "Cadastros")->isEnabled());
}

TEST_F(MainWindowTest, StatusBarAndToolbar) {
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT");
    QStringList panels;
    for (QLabel* l : window.statusBar()->findChildren<QLabel*>()) panels << l->text();
    EXPECT_TRUE(panels.contains("Empresa: 3")) << Texto(panels.join("|"));
    EXPECT_TRUE(panels.contains(QString::fromUtf8("Usuário: ANA")));
    // The fixture sets a company but no branch, and a missing value shows as a dash.
    EXPECT_TRUE(panels.contains("Estabelecimento: -"));
    // The menu sizes the panels for the bar's width.
    window.resize(1000, 700);
    // Shown before the sizing, so that the bar has its real width when the menu is asked to share
    // it out.
    window.show();
    window.AjustarStatus();
    EXPECT_EQ(menu.Barra, window.statusBar()->width());
    QLabel* usuario = nullptr;
    for (QLabel* l : window.statusBar()->findChildren<QLabel*>())
        if (l->text().startsWith(QString::fromUtf8("Usuário"))) usuario = l;
    ASSERT_NE(usuario, nullptr);
    // Wider than its text needs, so the width worked out by the menu was really applied to the
    // label.
    EXPECT_GT(usuario->width(), usuario->sizeHint().width());

    auto* toolbar = window.findChild<QToolBar*>("ToolBarPrincipal");
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->actions().size(), 1);
    EXPECT_EQ(Texto(toolbar->actions()[0]->toolTip()), "Cadastro de Bens");
    // The button runs the same action as the menu, so a module window opens in the area.
    toolbar->actions()[0]->trigger();
    EXPECT_EQ(window.Area().subWindowList().size(), 1);
}

TEST_F(MainWindowTest, OpeningTwiceActivatesTheWindowAndClosingEndsTheModule) {
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT");
    TnAction* action = ctx.Actions().FindByName("actTTelaTeste");
    window.Executar(*action);
    // The second call must find the open window: both the sub-windows and the instances of the
    // class stay at one.
    window.Executar(*action);
    ASSERT_EQ(window.Area().subWindowList().size(), 1);
    EXPECT_EQ(ctx.Classes().OpenInstances("TTelaTeste").size(), 1u);
    window.Area().subWindowList()[0]->close();
    QApplication::processEvents();
    // processEvents alone doesn't carry out a deleteLater made outside a running event loop, so
    // the pending deletions are sent by hand. Without this the module could still count as open
    // below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(window.Area().subWindowList().isEmpty());
    EXPECT_TRUE(ctx.Classes().OpenInstances("TTelaTeste").empty());
}

TEST_F(MainWindowTest, AModalFormIsADialogAnsweredWhenItCloses) {
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT");
    QString title;
    // Rejecting the dialog makes the modal call return, and the title is kept for the check after
    // it.
    ui.SetResponder([&](QDialog& d) {
        title = d.windowTitle();
        d.reject();
    });
    EXPECT_FALSE(menu.ShowFormModal(nullptr, "TTelaTeste")); // a class without a window confirms nothing
    EXPECT_EQ(Texto(title), "Esta função ainda não está disponível."); // no class name for a title
    EXPECT_TRUE(window.Area().subWindowList().isEmpty());
}

TEST_F(MainWindowTest, AFailingActionShowsItsErrorAndTheWindowGoesOn) {
    // Added straight to the context's list with no class behind it, so the error can come only
    // from OnExecute.
    TnAction& broken = ctx.Actions().AddEmpty();
    broken.Name = "actQuebrada";
    broken.Caption = "Quebrada";
    broken.OnExecute = [](TnAction&) { throw kestro::Exception("Falhou ao abrir"); };
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT");
    QString shown;
    ui.SetResponder([&](QDialog& d) {
        // The cast throws if the dialog isn't a message box, so the kind of dialog is checked
        // along with its text.
        shown = dynamic_cast<QMessageBox&>(d).text();
        Clicar(d, "OK");
    });
    // Returns normally although the action throws: the window turns the exception into a message
    // and doesn't let it through.
    window.Executar(broken);
    EXPECT_EQ(Texto(shown), "Falhou ao abrir");
}

} // namespace kestro::test
