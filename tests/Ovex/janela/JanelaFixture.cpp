/*
 * Runs the main window inside the test process and drives it through its own widgets and signals.
 * SetUp ties the context to the Qt front end, the function registry, the plug-ins and the menu;
 * AbrirJanelaPrincipal must then run before any helper that reaches into the window. Dialogs are
 * answered from a queue: a test adds a step first, then triggers the action, and the responder
 * hands each dialog the oldest step while recording message texts. TearDown takes everything apart
 * from the window down to the plug-ins, since the upper layers use the lower ones.
 */
#include "janela/JanelaFixture.h"

#include "DigitarParametro.h"
#include "QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/Estilo.h"
#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/program/ControleSenha.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace ovex::test {

namespace {

// The process id keeps test binaries running side by side out of each other's settings. AppQt and
// TearDown both call this, so the folder used is the folder removed.
QString PastaConfiguracoes() { return QDir::tempPath() + QStringLiteral("/ovex-janela-%1").arg(getpid()); }

// Qt allows one QApplication per process, so the first test creates it and later ones reuse it.
// argc and argv are static because QApplication keeps referring to them for as long as it lives.
QApplication& AppQt() {
    static int argc = 1;
    static char name[] = "ovex_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv); // lives until the binary ends, like a program's
        kestro::qt::AplicarEstilo(*a);
        // Sizes the windows keep go to a folder of this process, never the person's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, PastaConfiguracoes());
        return a;
    }();
    return *app;
}

using kestro::test::Texto;

} // namespace

void JanelaFixture::SetUp() {
    kestro::program::ControleSenha::SetHashRapidoParaTestes(true);
    PackFixture::SetUp();
    // Must come before any widget is made: Qt cannot build one without a QApplication.
    AppQt();
    Ctx().SetUI(&Ui);
    Ctx().SetExpressoes(&FFuncoes);
    for (const char* plugin : {"libOvexSuite.so", "libOvexPk.so", "libOvexPkPb.so", "libOvexPkPbCfg.so",
                               "libOvexPkDevExpress.so"})
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(std::string(OVEX_PLUGIN_DIR) + "/" + plugin))
            << testing::PrintToString(Ctx().Plugins().Falhas());
    Ui.SetResponder([this](QDialog& d) {
        // The text is recorded before the queue is looked at, so even an unexpected message
        // reaches Mensagens and the failure report.
        if (auto* box = qobject_cast<QMessageBox*>(&d)) FMensagens.push_back(Texto(box->text()));
        if (FPassos.empty()) {
            ADD_FAILURE() << "diálogo inesperado: " << Texto(d.windowTitle())
                          << (FMensagens.empty() ? std::string() : " - " + FMensagens.back());
            return;
        }
        // The step leaves the queue before it runs. A step may call Responder itself or open
        // another dialog; were it still in the vector, a push_back could move it while running,
        // and the inner dialog would get the same step again.
        auto passo = std::move(FPassos.front());
        FPassos.erase(FPassos.begin());
        passo(d);
    });
    FMenu = std::make_unique<TOvexSMenu>(Ctx());
}

void JanelaFixture::TearDown() {
    // The window holds references to the menu and to Ui, so it goes first.
    FJanela.reset();
    // FMenu is still null when a plug-in failed to load, because the ASSERT leaves SetUp before
    // the menu is made.
    if (FMenu) FMenu->FormClose();
    FMenu.reset();
    Ctx().SetUI(nullptr);
    // Objects whose classes live in a plug-in need its code to be destroyed, so this precedes the
    // unloading.
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos(); // before the function registry goes
    QDir(PastaConfiguracoes()).removeRecursively();
    PackFixture::TearDown();
}

void JanelaFixture::AbrirJanelaPrincipal() {
    // The actions are built once; opening the window again in the same test reuses them, while the
    // visual set-up is repeated each time.
    if (Ctx().Actions().Count() == 0) FMenu->Montar();
    FMenu->ConfigurarVisualMenu();
    FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(Ctx(), *FMenu, Ui, "PAT - Dravik");
    FJanela->resize(1024, 700);
    FJanela->show();
}

QAction* JanelaFixture::Acao(const char* name) const {
    // The search goes down through submenus and ignores case; an unknown name gives nullptr, which
    // Acionar turns into a failure.
    for (QAction* a : FJanela->menuBar()->findChildren<QAction*>())
        if (a->objectName().compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

std::vector<QAction*> JanelaFixture::AcoesDoMenu() const {
    std::vector<QAction*> acoes;
    for (QAction* a : FJanela->menuBar()->findChildren<QAction*>())
        if (!a->menu() && !a->isSeparator() && a->objectName().startsWith("act") && a->objectName() != "actSair")
            acoes.push_back(a);
    return acoes;
}

void JanelaFixture::FecharJanelas() {
    // subWindowList returns a copy, so closing windows does not disturb the loop. Each window gets
    // its own "reject" step, and an unused one is dropped so that it cannot answer a later dialog.
    for (QMdiSubWindow* sub : FJanela->Area().subWindowList()) {
        Responder([](QDialog& d) { d.reject(); });
        sub->close();
        LimparPassos();
    }
    // processEvents alone leaves deleteLater requests pending, so they are sent explicitly;
    // otherwise closed windows would linger into the next step.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void JanelaFixture::Acionar(const char* name) {
    QAction* a = Acao(name);
    ASSERT_NE(a, nullptr) << name;
    // trigger() does nothing on a disabled action, so without this check a test would go on as if
    // the window had opened. A failed ASSERT leaves only this helper, not the test.
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

kestro::qt::JanelaProcesso& JanelaFixture::ProcessoAtivo() {
    QMdiSubWindow* sub = FJanela->Area().activeSubWindow();
    auto* janela = sub ? dynamic_cast<kestro::qt::JanelaProcesso*>(sub->widget()) : nullptr;
    // Throws because ASSERT macros work only in functions returning void, and a reference has no
    // empty value to return.
    if (!janela) throw std::runtime_error("nenhum processo aberto");
    return *janela;
}

void JanelaFixture::DigitarParametro(kestro::qt::JanelaProcesso& janela, const char* alias, const QString& text) {
    kestro::test::DigitarParametro(janela, alias, text);
}

kestro::qt::GradeDados& JanelaFixture::Grade(QWidget& janela, const char* nome) {
    auto* g = dynamic_cast<kestro::qt::GradeDados*>(janela.findChild<QWidget*>(nome));
    if (!g) throw std::runtime_error(std::string("sem a grade ") + nome);
    return *g;
}

void JanelaFixture::FotoDaFrente(const char* nome) {
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    // A dialog just closed may leave no window of the area active.
    QMdiSubWindow* sub = FJanela->Area().activeSubWindow();
    // value(0) gives nullptr on an empty list, where indexing would not be allowed.
    if (!sub) sub = FJanela->Area().subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(FJanela->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png"));
}

kestro::qt::JanelaRegistro& JanelaFixture::RegistroAtivo() {
    QMdiSubWindow* sub = FJanela->Area().activeSubWindow();
    if (!sub) sub = FJanela->Area().subWindowList().value(0);
    auto* w = sub ? dynamic_cast<kestro::qt::JanelaRegistro*>(sub->widget()) : nullptr;
    if (!w) throw std::runtime_error("nenhum cadastro aberto");
    return *w;
}

kestro::qt::JanelaRegistro* JanelaFixture::RegistroEm(QDialog& d) {
    // The window classes carry no meta-object of their own, so Qt's casts cannot tell them apart.
    for (QWidget* w : d.findChildren<QWidget*>())
        if (auto* r = dynamic_cast<kestro::qt::JanelaRegistro*>(w)) return r;
    return nullptr;
}

void JanelaFixture::Digitar(kestro::qt::JanelaRegistro& w, const char* field, const QString& text) {
    kestro::qt::EditorCampo* editor = w.Editor(field);
    ASSERT_NE(editor, nullptr) << field;
    auto* edit = qobject_cast<QLineEdit*>(editor->Controle());
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->setText(text);
    // setText emits neither textEdited nor editingFinished, so both are sent by hand, in the order
    // typing and leaving the field would give.
    emit edit->textEdited(text); // as typing does, even when the window has lost the focus to a dialog
    emit edit->editingFinished();
}

void JanelaFixture::Escolher(kestro::qt::JanelaRegistro& w, const char* field, const QString& caption) {
    kestro::qt::EditorCampo* editor = w.Editor(field);
    ASSERT_NE(editor, nullptr) << field;
    auto* combo = qobject_cast<QComboBox*>(editor->Controle());
    ASSERT_NE(combo, nullptr) << field;
    // findText matches the whole caption, case included, and gives -1 when it is absent.
    const int index = combo->findText(caption);
    ASSERT_GE(index, 0) << Texto(caption);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void JanelaFixture::Preencher(QDialog& d, const char* name, const QString& text) {
    auto* edit = d.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    // Sets the text without the editing signals that Digitar sends, so it suits dialogs that read
    // the field when confirmed.
    edit->setText(text);
}

QString JanelaFixture::Status(const kestro::qt::JanelaPrincipal& w, const char* prefixo) {
    // The first label that matches wins, and the whole text is returned, prefix included; no match
    // gives an empty string.
    for (QLabel* label : w.statusBar()->findChildren<QLabel*>())
        if (label->text().startsWith(QString::fromUtf8(prefixo))) return label->text();
    return {};
}

} // namespace ovex::test
