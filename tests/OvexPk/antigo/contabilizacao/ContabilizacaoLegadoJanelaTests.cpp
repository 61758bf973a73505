// The legacy posting in the program's window, from its menu: a posting table typed with its pages,
// the month posted and cleared, and the per-item charge accounts typed in their grid; each checked
// in the database. Pictures of the windows go to the build folder.
#include "OvexPk/antigo/contabilizacao/ContabilizacaoLegadoFixture.h"
#include "kestro-qt/QtTestApp.h"
#include "kestro-qt/DigitarParametro.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::DigitarParametro;

using kestro::test::AppQt;
using kestro::test::Texto;
using testing::HasSubstr;
namespace qt = kestro::qt;

// Looks at one level only and compares the caption exactly. Returns null when no action with that
// caption opens a menu, which Abrir uses to stop its descent.
QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

void Fotografar(QWidget& w, const QString& nome) {
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    // Pending layout and paint events are handled first, so the picture shows the values just
    // typed.
    QApplication::processEvents();
    w.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
}

// Ticks the entries whose text is listed and leaves the marks of the others as they were. The
// assertion leaves only this helper, not the test that called it.
void Marcar(qt::JanelaProcesso& j, const char* alias, const std::vector<QString>& itens) {
    auto* lista = dynamic_cast<QListWidget*>(j.Painel().Editor(alias)->Controle());
    ASSERT_NE(lista, nullptr) << alias;
    for (int i = 0; i < lista->count(); ++i)
        for (const QString& t : itens)
            if (lista->item(i)->text() == t) lista->item(i)->setCheckState(Qt::Checked);
}

// Types into a field the way a user does: focus enters, the text changes, editing ends. The order
// matters, since the checks and the enabling of other fields hang on the end of the editing.
void Campo(qt::JanelaRegistro& j, const char* campo, const QString& texto) {
    qt::EditorCampo* editor = j.Editor(campo);
    ASSERT_NE(editor, nullptr) << campo;
    QFocusEvent entrar(QEvent::FocusIn);
    QApplication::sendEvent(editor->Controle(), &entrar);
    auto* edit = dynamic_cast<QLineEdit*>(editor->Controle());
    ASSERT_NE(edit, nullptr) << campo;
    edit->setText(texto);
    // QLineEdit does not emit editingFinished when its text is set by code, so without this line
    // the record would not learn of the new value.
    emit edit->editingFinished();
}

// Finds the first child, at any depth, whose C++ type is T, or null. The dynamic_cast is what
// tests the type, so T needs no Qt meta-object of its own.
template <class T> T* Dentro(QDialog& d) {
    for (QWidget* w : d.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

// The first column of each node in each message tree of the window, children included. Levels are
// not kept, so a nested message is compared without indentation, unlike the lines of Executar.
std::vector<std::string> LinhasDe(qt::JanelaProcesso& p) {
    std::vector<std::string> linhas;
    for (QTreeWidget* arvore : p.findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(arvore); *it; ++it) linhas.push_back(Texto((*it)->text(0)));
    return linhas;
}

// Puts the main window with its real menu over the fixture's data, so each test drives the windows
// by captions and buttons and then reads the database.
class ContabilizacaoLegadoJanela : public ContabilizacaoLegadoFixture {
protected:
    void SetUp() override {
        ContabilizacaoLegadoFixture::SetUp();
        // The Qt application has to exist before the first widget is made.
        AppQt();
        Ctx().SetUI(&Qui);
        // The menu is built after the base setup has loaded the plugin, whose entries the tests
        // look for, and before the window that shows it.
        Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
        Menu->Montar();
        Janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
        Janela->resize(1024, 700);
        Janela->show();
        // Questions answered "Sim" and kept.
        Qui.SetResponder([this](QDialog& d) {
            // The text of a message box is kept before the click that closes it. Dialogs without a
            // "Sim" button get "OK" instead.
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) Perguntas.push_back(Texto(box->text()));
            if (!kestro::test::Clicar(d, "Sim")) kestro::test::Clicar(d, "OK");
        });
    }
    // Undone in reverse: the responder that captures this test goes first, then the window, then
    // the menu it was built on, and the database fixture last.
    void TearDown() override {
        Qui.SetResponder({});
        Janela.reset();
        Menu.reset();
        ContabilizacaoLegadoFixture::TearDown();
    }
    // The menu's action under "Antigo Patrimonial", by the captions on the way, triggered; the window it opened.
    template <class J> J& Abrir(const std::vector<QString>& caminho) {
        QMenu* menu = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
        // Goes down through all captions but the last, which names the action itself. A caption
        // that is not found leaves menu null and ends the loop, and the expectation below reports
        // it.
        for (std::size_t i = 0; menu && i + 1 < caminho.size(); ++i) menu = Submenu(menu->actions(), caminho[i]);
        EXPECT_NE(menu, nullptr) << Texto(caminho.front());
        QAction* acao = nullptr;
        if (menu)
            for (QAction* a : menu->actions())
                if (a->text() == caminho.back()) acao = a;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(acao, nullptr) << Texto(caminho.back());
        if (acao) acao->trigger();
        QApplication::processEvents();
        // The area lists its windows in order of creation by default, so the last is the one just
        // opened, even while earlier windows are still there.
        auto* j = dynamic_cast<J*>(Janela->Area().subWindowList().back()->widget());
        // There is no window to return a reference to, so the test ends here with an exception.
        if (!j) throw std::logic_error("janela não aberta");
        return *j;
    }

    std::unique_ptr<kestro::app::MenuModel> Menu;
    // Qui is declared after the window and would be destroyed before it; TearDown releases the
    // window explicitly while the interface still exists.
    std::unique_ptr<qt::JanelaPrincipal> Janela;
    qt::QtUserInterface Qui;
    std::vector<std::string> Perguntas;
};

// One new record is typed across its three pages, refused once on the last page, corrected and
// saved. The final reads cover fields of different pages, to show that changing page loses
// nothing.
TEST_F(ContabilizacaoLegadoJanela, TabelaDigitadaComAsSuasAbas) {
    auto& t = Abrir<qt::JanelaRegistro>({"Cadastros", QString::fromUtf8("Contabilização"),
                                         QString::fromUtf8("Contabilização")});
    // The key above the pages, always in sight.
    ASSERT_NE(t.findChild<QWidget*>("pnlCamposFixos"), nullptr);
    EXPECT_TRUE(t.findChild<QWidget*>("pnlCamposFixos")->isAncestorOf(t.Editor("CONTACTB")));
    QTabWidget* abas = t.Paginas();
    ASSERT_NE(abas, nullptr);
    ASSERT_EQ(abas->count(), 3);
    EXPECT_EQ(Texto(abas->tabText(0)), "Encargos (&1)");
    EXPECT_EQ(Texto(abas->tabText(2)), "DACON (&3)");
    ASSERT_NE(t.findChild<QLabel*>(QString::fromUtf8("sepCréditos DACON")), nullptr);
    // The record has to be in insert mode before anything is typed.
    t.Botao(kestro::TnAcaoCadastro::Inserir)->click();
    Campo(t, "CONTACTB", "1232"); // an account without charges: the charge lines go off
    Campo(t, "CODIGOESTAB", "2");
    // The end of editing in the account field has already switched this editor off; no save is
    // needed for that.
    EXPECT_FALSE(t.Editor("CONTACTBDEBENC")->isEnabled());
    Campo(t, "CONTACTBTRANSFENCFILIAIS", "3611");
    Fotografar(*Janela, "tabela_antiga_encargos");
    // Pages are changed with the button, and the events are processed before the current page is
    // read.
    t.BotaoExtra("actProximaAba")->click();
    QApplication::processEvents();
    EXPECT_EQ(abas->currentIndex(), 1);
    Campo(t, "CONTACTBREAVCUSTO", "4100");
    Campo(t, "CODIGOHISTCTBREAVCUSTO", "20");
    Campo(t, "COMPLHISTCTBREAVCUSTO", "Reavaliação [COMPET]");
    Campo(t, "CONTACTBVENDACUSTO", "3611");
    Campo(t, "CODIGOHISTCTBVENDACUSTO", "20");
    Campo(t, "CONTACTBPERDACUSTO", "3612");
    Campo(t, "CODIGOHISTCTBPERDACUSTO", "20");
    Campo(t, "CONTACTBTRANSFCUSTOFILIAIS", "3611");
    Fotografar(*Janela, "tabela_antiga_movimentos");
    t.BotaoExtra("actProximaAba")->click();
    QApplication::processEvents();
    EXPECT_EQ(abas->currentIndex(), 2);
    Campo(t, "CONTACTBCREDITOPIS", "1200"); // synthetic: refused beside the field, nothing stored
    t.Botao(kestro::TnAcaoCadastro::Gravar)->click();
    QApplication::processEvents();
    EXPECT_EQ(Texto(t.Erro("CONTACTBCREDITOPIS")),
              "Conta contábil inválida! A conta contábil informada deve ser do tipo analítica!");
    // The fixture's own tables belong to branch 1, so any row of branch 2 could come only from
    // this window.
    EXPECT_EQ(Contar("TABELACTBPAT", "CODIGOESTAB = 2"), 0);
    Fotografar(*Janela, "tabela_antiga_dacon");
    // Only the refused field is typed again; the rest of the record must still be in the window
    // for the save to succeed.
    Campo(t, "CONTACTBCREDITOPIS", "3612");
    t.Botao(kestro::TnAcaoCadastro::Gravar)->click();
    QApplication::processEvents();
    EXPECT_EQ(Ler("TABELACTBPAT", "CONTACTBREAVCUSTO", "CODIGOESTAB = 2 and CONTACTB = 1232").AsInteger(), 4100);
    EXPECT_EQ(Ler("TABELACTBPAT", "COMPLHISTCTBREAVCUSTO", "CODIGOESTAB = 2").AsString(), "Reavaliação [COMPET]");
    EXPECT_EQ(Ler("TABELACTBPAT", "CONTACTBCREDITOPIS", "CODIGOESTAB = 2").AsInteger(), 3612);
}

// Posts the whole month and then clears only the sales, each from its own menu window, following
// the count of entries from nine to seven.
TEST_F(ContabilizacaoLegadoJanela, MesContabilizadoELimpoPeloMenu) {
    auto& p = Abrir<qt::JanelaProcesso>({"Movimentos", QString::fromUtf8("Contabilização"),
                                         QString::fromUtf8("Contabilização dos Movimentos")});
    EXPECT_TRUE(p.Painel().Editor("pArquivo")->isEnabled()); // the import file by default
    DigitarParametro(p, "pCodigoEmpresa", "1");
    DigitarParametro(p, "pDataInicial", "01/01/2024");
    DigitarParametro(p, "pDataFinal", "31/01/2024");
    Marcar(p, "pContabilizar", {QString::fromUtf8("Reavaliações"), "Encargos", "Vendas", "Perdas"});
    DigitarParametro(p, "pTipoContabilizar", QString::fromUtf8("Integração Contábil"));
    // The target type decides whether a file is needed: the field is enabled for the import file
    // and goes off once the posting is to the database.
    EXPECT_FALSE(p.Painel().Editor("pArquivo")->isEnabled());
    DigitarParametro(p, "pCodigoEstab", "1");
    Fotografar(*Janela, "contabilizacao_antiga_painel");
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_THAT(LinhasDe(p), testing::Contains("Contabilização com sucesso.")) << testing::PrintToString(LinhasDe(p));
    // Four entries for the charges of two accounts, one for the revaluation, two for the sale with
    // its written-off charge and two for the loss with its own.
    EXPECT_EQ(Contar("LCTOCTB"), 9);
    Fotografar(*Janela, "contabilizacao_antiga_resultado");

    auto& l = Abrir<qt::JanelaProcesso>({"Movimentos", QString::fromUtf8("Contabilização"), "Limpar"});
    DigitarParametro(l, "pCodigoEmpresa", "1");
    DigitarParametro(l, "pCompetInicial", "01/2024");
    DigitarParametro(l, "pCompetFinal", "01/2024");
    // Written-off charges have no choice of their own here; the sale's one goes together with the
    // sale, which gives the two deletions expected below.
    Marcar(l, "pExcluir", {"Vendas"});
    DigitarParametro(l, "pCodigoEstab", "1");
    l.Botao("actExecutar")->click();
    QApplication::processEvents();
    ASSERT_FALSE(Perguntas.empty());
    EXPECT_THAT(Perguntas.back(), HasSubstr("cópias de segurança"));
    EXPECT_THAT(LinhasDe(l), testing::Contains("Excluídos 2 lançamentos contábeis."));
    EXPECT_EQ(Contar("LCTOCTB"), 7);
    Fotografar(*Janela, "limpar_contabilizacao_antiga");
}

// Without a table for 1233 the charges of that account and the loss of item 4 fail, and the run is
// cancelled as a whole. The charges of 1231 have what they need, yet they must not stay either.
TEST_F(ContabilizacaoLegadoJanela, OrigensQueFalhamNaListaDeErros) {
    Db().ExecutarSQLDireto("delete from TABELACTBPAT where CONTACTB = 1233");
    std::vector<std::string> origens;
    // Replaces the responder of SetUp, since the error list has to be read before it is closed. A
    // message box is answered and left at once; whatever gets past that branch must be the list.
    Qui.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            Perguntas.push_back(Texto(box->text()));
            kestro::test::Clicar(d, "Sim");
            return;
        }
        auto* lista = Dentro<qt::JanelaRegistro>(d);
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(Texto(d.windowTitle()), "Lista de Erros");
        QAbstractItemModel* m = lista->Grade()->model();
        // The column is found by its caption, so the test does not depend on the order of the
        // grid's columns.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == "Origem")
                    origens.push_back(Texto(m->data(m->index(r, c)).toString()));
        d.resize(1024, 700);
        Fotografar(d, "lista_erros_contabilizacao_antiga");
        // Closes the list once its rows have been copied, so that the run can come back to the
        // test.
        d.reject();
    });
    auto& p = Abrir<qt::JanelaProcesso>({"Movimentos", QString::fromUtf8("Contabilização"),
                                         QString::fromUtf8("Contabilização dos Movimentos")});
    DigitarParametro(p, "pCodigoEmpresa", "1");
    DigitarParametro(p, "pDataInicial", "01/01/2024");
    DigitarParametro(p, "pDataFinal", "31/01/2024");
    Marcar(p, "pContabilizar", {"Encargos", "Perdas"});
    DigitarParametro(p, "pTipoContabilizar", QString::fromUtf8("Integração Contábil"));
    DigitarParametro(p, "pCodigoEstab", "1");
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_THAT(Perguntas, testing::Contains(HasSubstr("Deseja ver a lista de erros?")));
    // Three rows, in this order: items 2 and 4 share one charge posting by account and so fail
    // once, and the loss brings its written-off charge as a separate origin.
    EXPECT_THAT(origens, testing::ElementsAre("Encargo", "Perda", "Baixa Encargo"));
    EXPECT_THAT(LinhasDe(p), testing::Contains(
                                 "Contabilização cancelada. Foram cancelados todos os lançamentos contábeis."));
    EXPECT_EQ(Contar("LCTOCTB"), 0);
}

// Edits one cell of the grid through its model and saves, then checks that the chosen item got the
// account and no other did.
TEST_F(ContabilizacaoLegadoJanela, ContasDeEncargoDosItensNaGrade) {
    auto& p = Abrir<qt::JanelaProcesso>({"Cadastros", QString::fromUtf8("Contabilização"),
                                         QString::fromUtf8("Configurar Contabilização Itens")});
    DigitarParametro(p, "pCodigoEmpresa", "1");
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    QTableView* grade = p.Grade();
    ASSERT_NE(grade, nullptr);
    QAbstractItemModel* m = grade->model();
    ASSERT_EQ(m->rowCount(), 6); // the branch's heading and its five items
    // Both start at -1, so a missing caption stops the test at the assertions below before the
    // index is used.
    int coluna = -1, item = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Conta Contábil Encargo")) coluna = c;
        if (m->headerData(c, Qt::Horizontal).toString() == "Item") item = c;
    }
    ASSERT_GE(coluna, 0);
    ASSERT_GE(item, 0);
    // Row 0 is the branch's heading, so row 2 is the second item. Checking its text first makes
    // sure that the edit below lands on item 2.
    EXPECT_EQ(Texto(m->data(m->index(2, item)).toString()), "2 - Objeto 2");
    // EditRole is the role a cell editor writes with, so the value takes the same way as a typed
    // one.
    ASSERT_TRUE(m->setData(m->index(2, coluna), QStringLiteral("3312"), Qt::EditRole));
    QApplication::processEvents();
    Fotografar(*Janela, "configurar_contabilizacao_itens");
    // The edit alone is not stored; this action asks for confirmation, answered by the responder,
    // and then writes.
    ASSERT_TRUE(p.ExecutarAcao("actGravar")) << testing::PrintToString(LinhasDe(p));
    QApplication::processEvents();
    EXPECT_THAT(Perguntas, testing::Contains("Tem certeza que deseja salvar este relacionamento?"));
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "CONTACTBENCARGO", "CODIGOPATRIMONIOOBJCTB = 2").AsInteger(), 3312);
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CONTACTBENCARGO is not null"), 1);
}

} // namespace
} // namespace ovex::test
