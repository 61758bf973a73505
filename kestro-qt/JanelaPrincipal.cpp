#include "kestro-qt/JanelaPrincipal.h"

#include "kestro-qt/Apresentador.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/app/InstanceTracker.h"
#include "kestro/app/MenuModel.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <QCloseEvent>
#include <QDialog>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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

class DialogoModulo : public QDialog {
public:
    DialogoModulo(JanelaModulo& janela, QWidget* parent) : QDialog(parent), FJanela(janela) {
        setWindowTitle(janela.windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&janela);
    }
    void done(int r) override {
        if (FJanela.PodeFechar()) QDialog::done(r);
    }

private:
    JanelaModulo& FJanela;
};

} // namespace

JanelaPrincipal::JanelaPrincipal(app::Context& context, app::MenuModel& menu, QtUserInterface& ui,
                                 const std::string& titulo)
    : FContext(context), FMenu(menu), FUI(ui), FArea(new QMdiArea(this)) {
    setWindowTitle(ToQ(titulo));
    setObjectName("JanelaPrincipal");
    FArea->setViewMode(QMdiArea::TabbedView);
    FArea->setTabsClosable(true);
    FArea->setTabsMovable(true);
    FArea->setDocumentMode(true);
    FArea->setBackground(QColor(0xe4, 0xe7, 0xeb));
    setCentralWidget(FArea);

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
    FContext.SetApresentador([this](TnDataModule& dm, bool modal) { return Apresentar(dm, modal); });
    FUI.SetContext(&FContext);
    resize(1024, 700);
}

JanelaPrincipal::~JanelaPrincipal() {
    FContext.SetApresentador({});
    if (FUI.Parent() == this) FUI.SetParent(nullptr);
    // Windows still open end their modules' use before the window list goes.
    for (QMdiSubWindow* sub : FArea->subWindowList()) {
        sub->disconnect(this);
        if (auto* janela = dynamic_cast<JanelaModulo*>(sub->widget()))
            if (FContext.Tracker()->Contains(&janela->Modulo())) janela->Encerrar();
    }
}

void JanelaPrincipal::MontarMenu() {
    menuBar()->clear();
    FAcoes.clear();
    FMenus.clear();
    const app::MenuNode& root = FMenu.Menu();
    FVersaoAcoes = FContext.Actions().Versao();
    for (const app::MenuNode& child : root.Filhos) {
        QMenu* sub = menuBar()->addMenu(ToQ(child.Caption));
        MontarNo(*sub, child, {child.Caption});
    }
    for (const app::MenuEntry& entry : root.Itens) {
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

void JanelaPrincipal::MontarNo(QMenu& target, const app::MenuNode& node, const std::vector<std::string>& path) {
    FMenus.push_back({&target, path});
    connect(&target, &QMenu::aboutToShow, this, [this] { AtualizarEstados(); });
    for (const app::MenuNode& child : node.Filhos) {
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
        const std::string className = button.ClassName;
        connect(qa, &QAction::triggered, this, [this, className] {
            if (app::TnAction* action = FContext.Actions().FindByClass(className)) Executar(*action);
            else MostrarErro(fmt::format("Classe não encontrada: {}", className));
        });
    }
    FToolBar->setVisible(!FMenu.ToolButtons().empty());
}

void JanelaPrincipal::MontarMenuJanelas() {
    FMenuJanelas = menuBar()->addMenu(ToQ("Janelas"));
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

void JanelaPrincipal::AtualizarEstados() {
    if (FContext.Actions().Versao() != FVersaoAcoes) {
        MontarMenu(); // the actions drawn may be gone
        return;
    }
    for (auto& [qa, action] : FAcoes)
        qa->setEnabled(action->Enabled);
    const app::MenuNode& root = FMenu.Menu();
    for (const MenuDesenhado& drawn : FMenus) {
        const app::MenuNode* node = &root;
        bool enabled = true;
        for (const std::string& caption : drawn.Caminho) {
            node = node ? node->Filho(caption) : nullptr;
            if (node && !node->Enabled) enabled = false;
        }
        drawn.Menu->setEnabled(enabled);
        drawn.Menu->menuAction()->setEnabled(enabled);
    }
}

void JanelaPrincipal::AtualizarStatus() {
    const app::Globals& g = FContext.GetGlobals();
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
    FStatusBanco->setText(ToQ("Banco: " + (db && db->Connected() ? db->ConnectionText() : std::string("-"))));
    AjustarStatus();
}

void JanelaPrincipal::AjustarStatus() {
    const std::array<QLabel*, 4> panels{FStatusEmpresa, FStatusEstab, FStatusUsuario, FStatusBanco};
    std::vector<int> larguras;
    for (QLabel* p : panels) {
        p->setMinimumWidth(0);
        p->setMaximumWidth(QWIDGETSIZE_MAX);
        larguras.push_back(p->sizeHint().width());
    }
    const std::vector<int> naturais = larguras;
    FMenu.nStatusBarResize(larguras, statusBar()->width());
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

void JanelaPrincipal::Executar(app::TnAction& action) {
    try {
        FMenu.ExecutarAction(action);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        MostrarErro(e.what());
    }
    AtualizarEstados();
    AtualizarStatus();
}

JanelaModulo* JanelaPrincipal::JanelaDe(const TnDataModule& dm) const {
    auto it = FJanelas.find(&dm);
    return it == FJanelas.end() ? nullptr : dynamic_cast<JanelaModulo*>(it->second->widget());
}

bool JanelaPrincipal::Apresentar(TnDataModule& dm, bool modal) {
    if (!modal) {
        if (auto it = FJanelas.find(&dm); it != FJanelas.end()) {
            FArea->setActiveSubWindow(it->second);
            return true;
        }
    }
    std::unique_ptr<JanelaModulo> janela = CriarJanelaModulo(dm, FUI);
    if (modal) {
        JanelaModulo& j = *janela;
        DialogoModulo dialog(*janela.release(), this);
        dialog.resize(j.sizeHint().expandedTo(QSize(640, 480)));
        FUI.Executar(dialog);
        const bool confirmado = j.Confirmado();
        j.Encerrar();
        return confirmado;
    }
    auto* sub = new SubJanela;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(janela.get());
    sub->setWindowTitle(janela->windowTitle());
    janela.release();
    FArea->addSubWindow(sub);
    FJanelas[&dm] = sub;
    TnDataModule* dmPtr = &dm;
    connect(sub, &QObject::destroyed, this, [this, sub, dmPtr] { Encerrar(sub, dmPtr); });
    sub->showMaximized();
    return true;
}

void JanelaPrincipal::Encerrar(QMdiSubWindow* sub, TnDataModule* dm) {
    auto it = FJanelas.find(dm);
    if (it == FJanelas.end() || it->second != sub) return;
    FJanelas.erase(it);
    // The module ends with its window, so the next opening starts afresh. Not at once: the window's
    // parts (message tree, grids) still hold on to the module until their own destruction is done.
    QTimer::singleShot(0, this, [this, dm] {
        if (FContext.Tracker()->Contains(dm)) FContext.DestruirDMDefinitivo(dm);
    });
}

void JanelaPrincipal::closeEvent(QCloseEvent* event) {
    FArea->closeAllSubWindows();
    if (!FArea->subWindowList().isEmpty()) {
        event->ignore(); // a window refused to close
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace kestro::qt
