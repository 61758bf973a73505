/*
 * Drives the legacy movements through the real main window. SetUp builds the menu and the window
 * on top of the database fixture; Abrir follows the menu to an entry and returns the process
 * window it opens, and Preencher, Campo and NovaLinha type into it and into the dialogs. Clicking
 * a button may open a modal dialog in the middle of the click, so Responder has to be installed
 * before that click. It leaves its trace in Perguntas, Janelas and Linhas for the test to check.
 */
#include "OvexPk/antigo/movimentos/MovimentoLegadoJanela.h"
#include "kestro-qt/DigitarParametro.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/PainelParametros.h"

#include "kestro/app/Context.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ovex::test {

using kestro::test::Texto;

QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    // The text must match exactly, and an entry with the right caption but no submenu is passed
    // over.
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

void Fotografar(QWidget& w, const QString& nome) {
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    w.resize(1024, 700);
    // Lets the resize and the layout take effect before the picture is taken; the widget keeps the
    // new size afterwards.
    QApplication::processEvents();
    w.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
}

void Preencher(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    kestro::test::DigitarParametro(j, alias, texto);
}

void Escolher(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    kestro::test::DigitarParametro(j, alias, texto);
}

void Campo(qt::JanelaRegistro& j, const char* campo, const QString& texto) {
    qt::EditorCampo* editor = j.Editor(campo);
    ASSERT_NE(editor, nullptr) << campo;
    QFocusEvent entrar(QEvent::FocusIn);
    QApplication::sendEvent(editor->Controle(), &entrar);
    // A null text, the default, keeps the value offered on entry; an empty but non-null text goes
    // on and clears the field.
    if (texto.isNull()) return;
    auto* edit = dynamic_cast<QLineEdit*>(editor->Controle());
    ASSERT_NE(edit, nullptr) << campo;
    edit->setText(texto);
    // Setting the text from code does not emit editingFinished, so it is emitted by hand for the
    // editor to take the value as typed.
    emit edit->editingFinished();
}

void NovaLinha(qt::JanelaRegistro& j, const char* destino, const QString& codigo, const QString& quantidade,
               const QString& valor) {
    j.Botao(kestro::TnAcaoCadastro::Inserir)->click();
    Campo(j, destino, codigo);
    Campo(j, "QUANTIDADE", quantidade);
    Campo(j, "VALORPATRIMONIO", valor);
    j.Botao(kestro::TnAcaoCadastro::Gravar)->click();
    QApplication::processEvents();
}

std::vector<std::string> LinhasDe(qt::JanelaProcesso& p) {
    std::vector<std::string> linhas;
    // Collects the first column of the window's trees, parents before their children, without
    // indentation.
    for (QTreeWidget* arvore : p.findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(arvore); *it; ++it) linhas.push_back(Texto((*it)->text(0)));
    return linhas;
}

std::string Celula(const QAbstractItemView* grade, int linha, int coluna) {
    // A missing grid gives a text that makes the comparison fail readably instead of a crash.
    if (!grade) return "(sem grade)";
    return Texto(grade->model()->index(linha, coluna).data().toString());
}

void MovimentoLegadoJanela::SetUp() {
    MovimentoLegadoFixture::SetUp();
    // Qt needs its application object before any widget exists, and the main window refers to the
    // menu, so the menu is built first.
    kestro::test::AppQt();
    Ctx().SetUI(&Qui);
    Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
    Menu->Montar();
    Janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
    Janela->resize(1024, 700);
    Janela->show();
}

void MovimentoLegadoJanela::TearDown() {
    // Drops the handlers first, since they capture the test, then destroys the window before the
    // menu it refers to.
    Qui.SetResponder({});
    Janela.reset();
    Menu.reset();
    MovimentoLegadoFixture::TearDown();
}

void MovimentoLegadoJanela::Responder(std::function<void(qt::JanelaProcesso&)> processo,
                                      std::function<void(qt::JanelaRegistro&, QDialog&)> registro) {
    // The handlers are captured by value because dialogs appear long after this call returns.
    Qui.SetResponder([this, processo, registro](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            Perguntas.push_back(Texto(box->text()));
            // A box without "Sim" only informs, so "OK" closes it.
            if (!kestro::test::Clicar(d, "Sim")) kestro::test::Clicar(d, "OK");
            return;
        }
        if (auto* p = Dentro<qt::JanelaProcesso>(d)) {
            processo(*p);
            p->Botao("actExecutar")->click();
            // Read before the dialog is dismissed, while its trees still hold the result.
            Linhas = LinhasDe(*p);
            d.reject();
            return;
        }
        auto* r = Dentro<qt::JanelaRegistro>(d);
        ASSERT_NE(r, nullptr) << Texto(d.windowTitle());
        Janelas.push_back(Texto(d.windowTitle()));
        registro(*r, d);
    });
}

qt::JanelaRegistro& MovimentoLegadoJanela::CadastroDeItens() {
    kestro::TnDataModule& cadastro = Ctx().CriarDM("TOvexDMPatrimonioObjCtb");
    EXPECT_TRUE(Ctx().Apresentar(cadastro, false));
    // Takes the oldest window in the area, so the register must be opened before any other window.
    auto* j = dynamic_cast<qt::JanelaRegistro*>(Janela->Area().subWindowList().at(0)->widget());
    EXPECT_NE(j, nullptr);
    return *j;
}

QAction* MovimentoLegadoJanela::Entrada(const QString& grupo, const QString& caption) {
    QMenu* antigo = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    QMenu* movimentos = antigo ? Submenu(antigo->actions(), "Movimentos") : nullptr;
    QMenu* menu = movimentos ? Submenu(movimentos->actions(), grupo) : nullptr;
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

qt::JanelaProcesso* MovimentoLegadoJanela::Abrir(const QString& grupo, const QString& caption) {
    QAction* entrada = Entrada(grupo, caption);
    if (!entrada) return nullptr;
    const int antes = Janela->Area().subWindowList().size();
    entrada->trigger();
    QApplication::processEvents();
    // An entry that opens no additional window gives nullptr; the new one is last because the list
    // is in creation order.
    if (Janela->Area().subWindowList().size() <= antes) return nullptr;
    return dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
}

} // namespace ovex::test
