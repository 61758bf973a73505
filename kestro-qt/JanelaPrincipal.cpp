/*
 * Builds the main window around a tabbed area in which data modules are shown, and keeps menu,
 * toolbar and status bar in step with rights, company and database. The constructor registers
 * callbacks with the context and the menu: a module to be shown arrives at Apresentar, a change of
 * company at EscolherEmpresa. FJanelas maps a module to its sub-window, and a destroyed sub-window
 * reports to Encerrar, which ends the module a little later. Menu entries run through Executar,
 * which turns exceptions into messages and then refreshes states and panels. The destructor must
 * undo the callbacks, as they hold this window's address.
 */
#include "kestro-qt/JanelaPrincipal.h"

#include "kestro-qt/Apresentador.h"
#include "kestro-qt/Entrada.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/app/InstanceTracker.h"
#include "kestro/app/MenuModel.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace kestro::qt {

namespace {

// A sub-window that asks its module window before it closes.
class SubJanela : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    // PodeFechar comes first because it may refuse; Encerrar runs only once the close is certain.
    // With delete-on-close set by Apresentar, the base call then leads to the sub-window's
    // deletion and so to JanelaPrincipal::Encerrar.
    void closeEvent(QCloseEvent* event) override {
        auto* janela = dynamic_cast<JanelaModulo*>(widget());
        if (janela && !janela->PodeFechar()) {
            event->ignore();
            return;
        }
        if (janela) janela->Encerrar();
        QMdiSubWindow::closeEvent(event);
    }
};

// The settings are found by the application name, so it has to be set before the first call;
// IniciarJanelaQt sets it to the program's title.
QSettings Configuracoes() { return QSettings(QStringLiteral("Kalvara"), QCoreApplication::applicationName()); }

// Off until SetLembrarTamanhos turns it on; while off, sizes are neither read nor written.
bool FLembrarTamanhos = false;

// A modal module window, at the size the person left it the last time, never beyond its parent.
class DialogoModulo : public QDialog {
public:
    // Adding the window to the layout makes it a child of the dialog, which then deletes it. With
    // nothing saved, a hint of 700x650 grows to 900x650; under a parent of 800x600 it is cut to
    // 800x600.
    DialogoModulo(JanelaModulo& janela, QWidget* parent) : QDialog(parent), FJanela(janela) {
        setWindowTitle(janela.windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&janela);
        // The key is built from the window's objectName, so windows sharing a name share a
        // remembered size.
        FChave = QStringLiteral("dialogos/") + janela.objectName() + QStringLiteral("/tamanho");
        QSize size = FLembrarTamanhos ? Configuracoes().value(FChave).toSize() : QSize();
        // A register's grid and page need room: most of the main window, never less than its hint.
        if (!size.isValid()) size = janela.sizeHint().expandedTo(QSize(900, 600));
        if (parent) size = size.boundedTo(parent->size());
        resize(size);
    }
    // Accepting, rejecting and closing a QDialog all end here, so this one check covers them. A
    // refusal returns before the size is saved and leaves the dialog open.
    void done(int r) override {
        if (!FJanela.PodeFechar()) return;
        if (FLembrarTamanhos) Configuracoes().setValue(FChave, size());
        QDialog::done(r);
    }

private:
    JanelaModulo& FJanela;
    QString FChave;
};

} // namespace

JanelaPrincipal::JanelaPrincipal(app::Context& context, app::MenuModel& menu, QtUserInterface& ui,
                                 const std::string& titulo)
    : FContext(context), FMenu(menu), FUI(ui), FArea(new QMdiArea(this)) {
    setWindowTitle(ToQ(menu.Caption().empty() ? titulo : menu.Caption()));
    setObjectName("JanelaPrincipal");
    FArea->setViewMode(QMdiArea::TabbedView);
    FArea->setTabsClosable(true);
    FArea->setTabsMovable(true);
    FArea->setDocumentMode(true);
    FArea->setBackground(QColor(0xe4, 0xe7, 0xeb));
    setCentralWidget(FArea);

    // The labels must exist before AtualizarStatus below writes to them, and before a resize event
    // reaches AjustarStatus.
    FStatusEmpresa = new QLabel(this);
    FStatusEstab = new QLabel(this);
    FStatusUsuario = new QLabel(this);
    FStatusBanco = new QLabel(this);
    for (QLabel* panel : {FStatusEmpresa, FStatusEstab, FStatusUsuario, FStatusBanco}) {
        panel->setContentsMargins(6, 0, 10, 0);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    for (QLabel* panel : {FStatusEmpresa, FStatusEstab, FStatusUsuario})
        statusBar()->addWidget(panel);
    statusBar()->addPermanentWidget(FStatusBanco);

    MontarMenu();
    AtualizarStatus();
    FUI.SetParent(this);
    // The lambda holds this window's address; the destructor replaces it with an empty function so
    // that the context cannot call a window that is gone.
    FContext.SetApresentador([this](TnDataModule& dm, bool modal) { return Apresentar(dm, modal); });
    FUI.SetContext(&FContext);
    FMenu.SetEscolhaEmpresa([this] { return EscolherEmpresa(); });
    resize(1024, 700);
    // Comes after the resize so that a saved geometry wins. With nothing saved, the empty byte
    // array is refused and 1024x700 stays.
    if (FLembrarTamanhos) restoreGeometry(Configuracoes().value(QStringLiteral("janela/geometria")).toByteArray());
}

void JanelaPrincipal::SetLembrarTamanhos(bool on) { FLembrarTamanhos = on; }
bool JanelaPrincipal::LembrarTamanhos() { return FLembrarTamanhos; }

JanelaPrincipal::~JanelaPrincipal() {
    FContext.SetApresentador({});
    FMenu.SetEscolhaEmpresa({});
    // The parent is cleared only if it is still this window; one set by someone else since then is
    // kept.
    if (FUI.Parent() == this) FUI.SetParent(nullptr);
    // Windows still open end their modules' use before the window list goes.
    // Every window of the list, also those closed and not yet deleted, which are no longer in the
    // area's own list but would still report their end to this half-destroyed window.
    for (auto& [dm, sub] : FJanelas) {
        // Cuts the destroyed signal, since the sub-windows are deleted as children later, when
        // FJanelas no longer exists. The module's own end is then called directly, if the tracker
        // still knows it.
        sub->disconnect(this);
        if (auto* janela = dynamic_cast<JanelaModulo*>(sub->widget()))
            if (FContext.Tracker()->Contains(&janela->Modulo())) janela->Encerrar();
    }
    FJanelas.clear();
}

// Draws the whole bar again from the menu model. FAcoes and FMenus are emptied first because they
// hold raw pointers to what was drawn, and to actions that may no longer exist.
void JanelaPrincipal::MontarMenu() {
    menuBar()->clear();
    FAcoes.clear();
    FMenus.clear();
    MontarMenuArquivo();
    const app::MenuNode& root = FMenu.Menu();
    // Must be recorded before AtualizarEstados runs at the end: with an outdated version, that
    // call would come straight back here and never finish.
    FVersaoAcoes = FContext.Actions().Versao();
    for (const app::MenuNode& child : root.Filhos) {
        QMenu* sub = menuBar()->addMenu(ToQ(child.Caption));
        MontarNo(*sub, child, {child.Caption});
    }
    for (const app::MenuEntry& entry : root.Itens) {
        // Separators directly under the root are skipped; inside menus MontarNo draws them.
        if (entry.Separador()) continue;
        QAction* qa = menuBar()->addAction(ToQ(entry.Action->Caption));
        app::TnAction* action = entry.Action;
        connect(qa, &QAction::triggered, this, [this, action] { Executar(*action); });
        FAcoes.emplace_back(qa, action);
    }
    MontarMenuJanelas();
    MontarToolBar();
    AtualizarEstados();
}

// Calls itself for submenus, which are placed before the node's own entries. A menu is remembered
// by its captions from the root, such as {"Cadastros", "Empresas"}, and AtualizarEstados follows
// them to find the node again.
void JanelaPrincipal::MontarNo(QMenu& target, const app::MenuNode& node, const std::vector<std::string>& path) {
    FMenus.push_back({&target, path});
    // Rights are looked up just before the menu opens, so the person sees the current states.
    connect(&target, &QMenu::aboutToShow, this, [this] { AtualizarEstados(); });
    for (const app::MenuNode& child : node.Filhos) {
        // A copy for each child, so that one sibling's caption does not end up in the next one's
        // path.
        std::vector<std::string> childPath = path;
        childPath.push_back(child.Caption);
        MontarNo(*target.addMenu(ToQ(child.Caption)), child, childPath);
    }
    for (const app::MenuEntry& entry : node.Itens) {
        if (entry.Separador()) {
            target.addSeparator();
            continue;
        }
        app::TnAction* action = entry.Action;
        QAction* qa = target.addAction(ToQ(action->Caption));
        qa->setObjectName(ToQ(action->Name));
        if (!action->ShortCut.empty()) qa->setShortcut(QKeySequence(TextoAtalho(action->ShortCut)));
        connect(qa, &QAction::triggered, this, [this, action] { Executar(*action); });
        FAcoes.emplace_back(qa, action);
    }
}

void JanelaPrincipal::MontarToolBar() {
    // The bar is created once and only refilled when the menu is rebuilt; otherwise each rebuild
    // would add another bar.
    if (!FToolBar) {
        FToolBar = addToolBar(ToQ("Principal"));
        FToolBar->setObjectName("ToolBarPrincipal");
        FToolBar->setMovable(false);
        FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    FToolBar->clear();
    for (const app::ToolButton& button : FMenu.ToolButtons()) {
        QAction* qa = FToolBar->addAction(ToQ(button.Caption));
        qa->setToolTip(ToQ(button.Hint.empty() ? button.Caption : button.Hint));
        // The button keeps the class name rather than an action pointer and looks the action up
        // when clicked, so it does not depend on the actions registered when it was drawn.
        const std::string className = button.ClassName;
        connect(qa, &QAction::triggered, this, [this, className] {
            if (app::TnAction* action = FContext.Actions().FindByClass(className)) Executar(*action);
            else MostrarErro(OvexSFuncaoIndisponivel); // its module is not installed here
        });
    }
    FToolBar->setVisible(!FMenu.ToolButtons().empty());
}

void JanelaPrincipal::MontarMenuArquivo() {
    QMenu* arquivo = menuBar()->addMenu(ToQ("Arquivo"));
    arquivo->setObjectName("menuArquivo");
    QAction* trocar = arquivo->addAction(ToQ("Trocar Empresa/Estabelecimento..."));
    trocar->setObjectName("actTrocarEmpresa");
    trocar->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    connect(trocar, &QAction::triggered, this, [this] {
        // With no company to choose from, the person is told where to register one instead of
        // being given an empty choice.
        if (ListarEmpresasEstabs(FContext).empty()) {
            MostrarErro("Nenhuma empresa cadastrada. Cadastre a empresa e os seus estabelecimentos em "
                        "Cadastros > Empresas > Empresas e Filiais.");
            return;
        }
        TrocarEmpresa();
    });
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(ToQ("Sair"));
    sair->setObjectName("actSair");
    sair->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(sair, &QAction::triggered, this, &QWidget::close);
}

// FMenu.EscolherEmpresa comes back to this window's EscolherEmpresa through the callback set in
// the constructor. An exception there counts as no change, yet states and status are still
// refreshed; the company's warning is asked for only after a successful choice.
bool JanelaPrincipal::TrocarEmpresa() {
    bool trocou = false;
    try {
        trocou = FMenu.EscolherEmpresa(); // the choice below, then the menu's own adapting
    } catch (const std::exception& e) {
        MostrarErro(e.what());
    }
    AtualizarEstados();
    AtualizarStatus();
    // What the company chosen lacks is said now, not at the first refusal.
    if (trocou) {
        std::string aviso;
        try {
            aviso = FMenu.AvisoEmpresa();
        } catch (const std::exception& e) {
            aviso = e.what();
        }
        if (!aviso.empty()) FUI.nMessageDlg(aviso, ui::TipoDlg::Aviso, {ui::Botao::OK});
    }
    return trocou;
}

bool JanelaPrincipal::EscolherEmpresa() {
    // An unsaved edit belongs to the company it was started in.
    for (QMdiSubWindow* sub : FArea->subWindowList())
        if (auto* janela = dynamic_cast<JanelaModulo*>(sub->widget()); janela && !janela->PodeFechar()) return false;
    const app::Globals& g = FContext.GetGlobals();
    // Copied before the choice, which may change these globals; they are compared afterwards to
    // see whether anything moved.
    const std::string empresa = g.ExternalVar("gCodigoEmpresa"), estab = g.ExternalVar("gCodigoEstab");
    // The qt:: prefix is needed: without it the name would mean this member function, which hides
    // the free one.
    if (!qt::EscolherEmpresa(FContext, FUI, true)) return false;
    // Confirming the same company and branch leaves the open windows as they are, but still counts
    // as a choice made, so the result is true.
    if (g.ExternalVar("gCodigoEmpresa") != empresa || g.ExternalVar("gCodigoEstab") != estab) SeguirEmpresa();
    AtualizarStatus();
    return true;
}

// Registers read their rows again for the new company; processes move their company and branch
// parameters to it, as a panel opened now would start.
void JanelaPrincipal::SeguirEmpresa() {
    const app::Globals& g = FContext.GetGlobals();
    for (QMdiSubWindow* sub : FArea->subWindowList()) {
        auto* janela = dynamic_cast<JanelaModulo*>(sub->widget());
        if (!janela) continue;
        // Caught per window, so that one that fails to follow shows its error and the others still
        // move.
        try {
            if (auto* registro = dynamic_cast<JanelaRegistro*>(janela)) {
                registro->Modulo().Refresh(0);
                registro->Redesenhar();
            } else if (auto* processo = dynamic_cast<JanelaProcesso*>(janela)) {
                // The cast is unchecked: it relies on a process window being built only over a
                // TnDMPowerParam.
                auto& dm = static_cast<TnDMPowerParam&>(processo->Modulo());
                for (TnpqParamItem* item : dm.npqPowerParam().Items()) {
                    // A parameter that takes several values keeps the person's selection; only
                    // single company and branch parameters follow.
                    if (item->Def().Multiple) continue;
                    const char* var = item->Kind() == TnParamKind::Empresa ? "gCodigoEmpresa"
                                      : item->Kind() == TnParamKind::Estab ? "gCodigoEstab"
                                                                             : nullptr;
                    if (!var) continue;
                    const std::string codigo = g.ExternalVar(var);
                    // With no current code, for example when no branch is chosen, the parameter is
                    // emptied rather than left on the former company's value.
                    if (codigo.empty()) item->Clear();
                    else item->SetValue(codigo);
                }
                processo->Painel().Redesenhar();
            }
        } catch (const std::exception& e) {
            MostrarErro(e.what());
        }
    }
}

void JanelaPrincipal::MontarMenuJanelas() {
    FMenuJanelas = menuBar()->addMenu(ToQ("Janelas"));
    // The list is rebuilt at each opening, so the sub-window pointers its entries capture come
    // from the area's current list.
    connect(FMenuJanelas, &QMenu::aboutToShow, this, [this] {
        FMenuJanelas->clear();
        FMenuJanelas->addAction(ToQ("Fechar janela"), FArea, &QMdiArea::closeActiveSubWindow);
        FMenuJanelas->addAction(ToQ("Fechar todas"), FArea, &QMdiArea::closeAllSubWindows);
        FMenuJanelas->addAction(ToQ("Próxima"), QKeySequence(QStringLiteral("Ctrl+Tab")), FArea,
                                &QMdiArea::activateNextSubWindow);
        const QList<QMdiSubWindow*> windows = FArea->subWindowList();
        if (!windows.isEmpty()) FMenuJanelas->addSeparator();
        for (QMdiSubWindow* sub : windows) {
            QAction* qa = FMenuJanelas->addAction(sub->windowTitle());
            qa->setCheckable(true);
            qa->setChecked(sub == FArea->activeSubWindow());
            connect(qa, &QAction::triggered, this, [this, sub] { FArea->setActiveSubWindow(sub); });
        }
    });
}

// Brings the enabled state of entries and menus up to date. If the registered actions changed, the
// pointers in FAcoes can't be used, so the menu is rebuilt instead; MontarMenu ends by calling
// this again with the versions equal.
void JanelaPrincipal::AtualizarEstados() {
    if (FContext.Actions().Versao() != FVersaoAcoes) {
        MontarMenu(); // the actions drawn may be gone
        return;
    }
    // Rights may have changed since the last time (the rights screen, another workstation).
    app::DireitosUsuario(FContext).Invalidar();
    for (auto& [qa, action] : FAcoes)
        qa->setEnabled(FMenu.Permitida(*action));
    const app::MenuNode& root = FMenu.Menu();
    // A menu is enabled only if no node on its path is disabled: for {"A", "B"} with A disabled, B
    // is drawn disabled whatever its own state. A caption no longer found ends the walk without
    // disabling the menu.
    for (const MenuDesenhado& drawn : FMenus) {
        const app::MenuNode* node = &root;
        bool enabled = true;
        for (const std::string& caption : drawn.Caminho) {
            node = node ? node->Filho(caption) : nullptr;
            if (node && !node->Enabled) enabled = false;
        }
        drawn.Menu->setEnabled(enabled);
        // menuAction is the menu's entry in the bar or parent menu, which is what the person sees
        // greyed.
        drawn.Menu->menuAction()->setEnabled(enabled);
    }
}

void JanelaPrincipal::AtualizarStatus() {
    const app::Globals& g = FContext.GetGlobals();
    // An empty estab looks up the company's table, a filled one the branch's table by both codes.
    // With no connection or no company it returns empty without a query; a code that is not a
    // number throws inside the try and also ends as an empty name.
    auto nome = [this](const char* sql, const std::string& empresa, const std::string& estab) -> std::string {
        db::Database* db = FContext.Database();
        if (!db || !db->Connected() || empresa.empty()) return {};
        try {
            db::NamedParams params{{"CODIGOEMPRESA", Value(std::stoll(empresa))}};
            if (!estab.empty()) params.push_back({"CODIGOESTAB", Value(std::stoll(estab))});
            return db->PegarValorCampo(estab.empty() ? "EMPRESA" : "ESTAB", sql,
                                       estab.empty() ? "CODIGOEMPRESA = :CODIGOEMPRESA"
                                                     : "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB",
                                       params)
                .AsString();
        } catch (const std::exception&) {
            return {}; // the panel shows the code alone
        }
    };
    // "1" with "Matriz" gives "1 - Matriz", "1" without a name gives "1", and an empty code gives
    // "-".
    auto panel = [](const std::string& code, const std::string& name) {
        if (code.empty()) return std::string("-");
        return name.empty() ? code : fmt::format("{} - {}", code, name);
    };
    const std::string empresa = g.ExternalVar("gCodigoEmpresa");
    const std::string estab = g.ExternalVar("gCodigoEstab");
    FStatusEmpresa->setText(ToQ("Empresa: " + panel(empresa, nome("NOMEEMPRESA", empresa, {}))));
    FStatusEstab->setText(ToQ("Estabelecimento: " + panel(estab, nome("APELIDOESTAB", empresa, estab))));
    FStatusUsuario->setText(ToQ("Usuário: " + (g.NomeUsuario().empty() ? std::string("-") : g.NomeUsuario())));
    db::Database* db = FContext.Database();
    // The full text is kept in a member because AjustarStatus shortens what the label shows and
    // must start from the whole text each time, or a widened window could not show more again.
    FTextoBanco = ToQ("Banco: " + (db && db->Connected() ? db->ConnectionText() : std::string("-")));
    FStatusBanco->setText(FTextoBanco);
    FStatusBanco->setToolTip(FTextoBanco);
    AjustarStatus();
}

void JanelaPrincipal::AjustarStatus() {
    const std::array<QLabel*, 4> panels{FStatusEmpresa, FStatusEstab, FStatusUsuario, FStatusBanco};
    // A long database path is shortened in its middle (whole in the tooltip) rather than leaving
    // the other panels no room.
    if (!FTextoBanco.isEmpty()) {
        // A third of the bar, but at least 120 pixels: a bar of 1024 gives 341, one of 300 gives
        // 120 instead of 100. The label's margins and 8 more pixels are then taken off for the
        // text.
        const int maximo = std::max(120, statusBar()->width() / 3);
        const QMargins m = FStatusBanco->contentsMargins();
        FStatusBanco->setText(FStatusBanco->fontMetrics().elidedText(FTextoBanco, Qt::ElideMiddle,
                                                                     maximo - m.left() - m.right() - 8));
    }
    std::vector<int> larguras;
    for (QLabel* p : panels) {
        // Lifts the fixed width of an earlier pass; since only changed widths are fixed below, a
        // panel would otherwise stay at its old one.
        p->setMinimumWidth(0);
        p->setMaximumWidth(QWIDGETSIZE_MAX);
        larguras.push_back(p->sizeHint().width());
    }
    // The menu may alter larguras in place. Comparing with this copy leaves panels it did not
    // touch at their natural size, free to follow their text.
    const std::vector<int> naturais = larguras;
    FMenu.nStatusBarResize(larguras, statusBar()->width());
    // The second bound covers a list that came back shorter than the panels, and a negative width
    // is raised to 0.
    for (std::size_t i = 0; i < panels.size() && i < larguras.size(); ++i)
        if (larguras[i] != naturais[i]) panels[i]->setFixedWidth(std::max(0, larguras[i]));
}

void JanelaPrincipal::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    AjustarStatus();
}

void JanelaPrincipal::MostrarErro(const std::string& message) {
    FUI.nMessageDlg(message, ui::TipoDlg::Erro, {ui::Botao::OK});
}

// Handlers are tried in order, so the two specific ones must stay before std::exception. EAbort is
// a silent cancel and shows nothing. The refresh below also runs after an error, since the action
// may have changed rights, company or connection before failing.
void JanelaPrincipal::Executar(app::TnAction& action) {
    try {
        FMenu.ExecutarAction(action);
    } catch (const EAbort&) {
    } catch (const app::EClasseNaoRegistrada&) {
        MostrarErro(OvexSFuncaoIndisponivel); // what the entry opens is not in this installation
    } catch (const std::exception& e) {
        MostrarErro(e.what());
    }
    AtualizarEstados();
    AtualizarStatus();
}

// Finds only windows in the tabbed area; a modal one is never entered in FJanelas, so its module
// gives nullptr.
JanelaModulo* JanelaPrincipal::JanelaDe(const TnDataModule& dm) const {
    auto it = FJanelas.find(&dm);
    return it == FJanelas.end() ? nullptr : dynamic_cast<JanelaModulo*>(it->second->widget());
}

bool JanelaPrincipal::Apresentar(TnDataModule& dm, bool modal) {
    if (!modal) {
        // One module has at most one sub-window in the list: showing it again brings the existing
        // one to the front.
        if (auto it = FJanelas.find(&dm); it != FJanelas.end()) {
            FArea->setActiveSubWindow(it->second);
            return true;
        }
    }
    std::unique_ptr<JanelaModulo> janela = CriarJanelaModulo(dm, FUI);
    if (modal) {
        // The dialog takes over the window released to it and lives until this block returns, so j
        // stays valid after the dialog closes. The answer is read before Encerrar, which ends the
        // module's use.
        JanelaModulo& j = *janela;
        DialogoModulo dialog(*janela.release(), this);
        FUI.Executar(dialog);
        const bool confirmado = j.Confirmado();
        j.Encerrar();
        return confirmado;
    }
    auto* sub = new SubJanela;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(janela.get());
    sub->setWindowTitle(janela->windowTitle());
    // setWidget has made the window a child of the sub-window, so the unique_ptr must let go or it
    // would be deleted twice.
    janela.release();
    FArea->addSubWindow(sub);
    FJanelas[&dm] = sub;
    TnDataModule* dmPtr = &dm;
    // When destroyed is emitted the sub-window is already being torn down, so Encerrar uses sub
    // only as an address to compare.
    connect(sub, &QObject::destroyed, this, [this, sub, dmPtr] { Encerrar(sub, dmPtr); });
    sub->showMaximized();
    return true;
}

void JanelaPrincipal::Encerrar(QMdiSubWindow* sub, TnDataModule* dm) {
    auto it = FJanelas.find(dm);
    // A report from a sub-window that is not the one recorded for this module is ignored, so it
    // can't end a module that another window shows.
    if (it == FJanelas.end() || it->second != sub) return;
    FJanelas.erase(it);
    // The module ends with its window, so the next opening starts afresh. Not at once: the window's
    // parts (message tree, grids) still hold on to the module until their own destruction is done.
    QTimer::singleShot(0, this, [this, dm] {
        // By the time the timer fires the module may have ended some other way, so the tracker is
        // asked first. If this window is destroyed before then, Qt drops the call.
        if (FContext.Tracker()->Contains(dm)) FContext.DestruirDMDefinitivo(dm);
    });
}

void JanelaPrincipal::closeEvent(QCloseEvent* event) {
    // Each sub-window is asked through its own closeEvent. Those that agreed stay closed even when
    // another refuses and keeps the main window open; the geometry is saved only when the close
    // goes through.
    FArea->closeAllSubWindows();
    if (!FArea->subWindowList().isEmpty()) {
        event->ignore(); // a window refused to close
        return;
    }
    if (FLembrarTamanhos) Configuracoes().setValue(QStringLiteral("janela/geometria"), saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace kestro::qt
