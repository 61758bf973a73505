// The legacy item's main road in the program's window: the item typed in its register window
// opened from the menu, its cost-centre shares offered in a dialog after the save and filled
// there, and what the database then holds.
#include "OvexPkPb/antigo/LegadoFixture.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/db/Database.h"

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
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::AppQt;
using kestro::test::Texto;
namespace qt = kestro::qt;

// Looks only at the given level and compares the whole caption, accents included. An entry with
// the right caption that opens no submenu is passed over, and null means there was no match, so
// callers check the result before going down a level.
QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

// The counterpart of Submenu: it skips entries that open a submenu, so the "Item" submenu and the
// "Item" entry inside it cannot be taken for each other.
QAction* Acao(QMenu& menu, const QString& caption) {
    for (QAction* a : menu.actions())
        if (!a->menu() && a->text() == caption) return a;
    return nullptr;
}

// The person enters a field, types and leaves it.
void Digitar(qt::JanelaRegistro& j, const char* campo, const QString& texto) {
    // A missing field ends only this helper, because a fatal assertion returns from the function
    // it stands in; the calling test goes on.
    qt::EditorCampo* editor = j.Editor(campo);
    ASSERT_NE(editor, nullptr) << campo;
    QWidget* controle = editor->Controle();
    QFocusEvent entrar(QEvent::FocusIn);
    // The focus event goes straight to the control and is handled before sendEvent returns, so
    // whatever the field does on entry is done before the text is set.
    QApplication::sendEvent(controle, &entrar);
    if (auto* edit = dynamic_cast<QLineEdit*>(controle)) {
        edit->setText(texto);
        // QLineEdit::setText does not emit editingFinished, so without this line the code that
        // listens for the end of typing would not run.
        emit edit->editingFinished();
    } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(controle)) {
        memo->setPlainText(texto);
        // QPlainTextEdit has no editingFinished signal; leaving a memo is announced by its losing
        // the focus.
        QFocusEvent sair(QEvent::FocusOut);
        QApplication::sendEvent(controle, &sair);
    } else {
        ADD_FAILURE() << campo << " is not a text control";
    }
}

// Enters a field without typing, so that the field can fill itself with its suggestion. The field
// must exist in the window, because the editor is used without a check.
void Entrar(qt::JanelaRegistro& j, const char* campo) {
    QFocusEvent entrar(QEvent::FocusIn);
    QApplication::sendEvent(j.Editor(campo)->Controle(), &entrar);
}

// Reads the text as shown on the screen, for instance "1.200,00", not the value behind it. A
// control that is not a line edit, such as a memo, reads as an empty string.
std::string TextoDe(qt::JanelaRegistro& j, const char* campo) {
    auto* edit = dynamic_cast<QLineEdit*>(j.Editor(campo)->Controle());
    return edit ? Texto(edit->text()) : std::string();
}

// The folder is made first because saving an image does not create it. The results of both calls
// are ignored, so a picture that cannot be written does not fail the test.
void Fotografar(QWidget& w, const char* nome) {
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    w.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
}

class ItemLegadoJanela : public LegadoFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because the lines below use its context and database. AppQt
        // comes before any window is made, since Qt needs its application object before the first
        // widget.
        LegadoFixture::SetUp();
        AppQt();
        Ctx().SetUI(&Qui);
        // Cost-centre use starts on 2023-01-01, so the item dated 16/03/2023 in the first test
        // falls after the start.
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = '2023-01-01'");
        Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
        Menu->Montar();
    }
    void TearDown() override {
        // A test that stops at a failed assertion leaves its responder installed, and the first
        // test's responder refers to that test's locals, so it is dropped here. The menu goes
        // next, before the base fixture takes down the context it was built on.
        Qui.SetResponder({});
        Menu.reset();
        LegadoFixture::TearDown();
    }
    std::unique_ptr<kestro::app::MenuModel> Menu;
    qt::QtUserInterface Qui;
};

TEST_F(ItemLegadoJanela, AnItemTypedInItsWindowGetsItsHeaderAndItsSharesFromTheDialogAfterTheSave) {
    auto janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
    janela->resize(1024, 700);
    janela->show();
    QMenu* antigo = Submenu(janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    ASSERT_NE(antigo, nullptr);
    QMenu* movimentos = Submenu(antigo->actions(), "Movimentos");
    ASSERT_NE(movimentos, nullptr);
    QMenu* item = Submenu(movimentos->actions(), "Item");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(Acao(*item, QString::fromUtf8("Centro de Custo")), nullptr);
    ASSERT_NE(Acao(*item, QString::fromUtf8("Percentuais de Encargo")), nullptr);
    QAction* itens = Acao(*item, "Item");
    ASSERT_NE(itens, nullptr);
    itens->trigger();
    ASSERT_EQ(janela->Area().subWindowList().size(), 1);
    // The window count was just asserted to be one, so the front of the list is the window the
    // entry opened.
    auto* j = dynamic_cast<qt::JanelaRegistro*>(janela->Area().subWindowList().front()->widget());
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Texto(j->windowTitle()), "Item");

    j->Botao(kestro::TnAcaoCadastro::Inserir)->click();
    Digitar(*j, "CODIGOESTAB", "1");
    Digitar(*j, "CONTACTB", "1231");
    Digitar(*j, "NUMEROITEM", "1");
    Digitar(*j, "NUMEROADICAO", "0");
    Digitar(*j, "DATALCTOPAT", "16/03/2023");
    Digitar(*j, "QUANTIDADE", "10");
    Digitar(*j, "VALORPATRIMONIO", "1.200,00");
    // These two fields are entered but not typed, the rate before the accumulated charge that is
    // worked out with it.
    Entrar(*j, "PERCENTENCARGO");
    Entrar(*j, "VALORENCARGOACUM");
    EXPECT_EQ(TextoDe(*j, "PERCENTENCARGO"), "10,00");
    // 1200 at 10 % a year is 10 a month: 16 of March's 31 days give 5.16 and April to December
    // 2023 give 90, together 95.16.
    EXPECT_EQ(TextoDe(*j, "VALORENCARGOACUM"), "95,16");
    Digitar(*j, "DESCRPATRIMONIO", QString::fromUtf8("Torno mecânico"));
    Fotografar(*janela, "item_legado");

    // The save opens the item's cost-centre shares in a dialog; the person shares the whole item
    // and the dialog closes by itself.
    std::vector<std::string> dialogos;
    // The responder must be in place before the save, because the dialog appears while Executar is
    // still running. It keeps a reference to dialogos, so it is replaced before the test ends.
    Qui.SetResponder([&](QDialog& d) {
        dialogos.push_back(Texto(d.windowTitle()));
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            ADD_FAILURE() << "unexpected question: " << Texto(box->text());
            return;
        }
        // The dialog holds an ordinary register window, so the same typing helpers work on it.
        auto* partilha = d.findChild<qt::JanelaRegistro*>();
        ASSERT_NE(partilha, nullptr);
        Digitar(*partilha, "CODIGOCENTROCUSTO", "5");
        // Only the cost centre is typed; date, quantity and value are filled from the item on
        // entry. The date is checked further down, in the saved row.
        Entrar(*partilha, "DATALCTOPAT");
        Entrar(*partilha, "QUANTIDADE");
        Entrar(*partilha, "VALORPATRIMONIO");
        EXPECT_EQ(TextoDe(*partilha, "QUANTIDADE"), "10");
        EXPECT_EQ(TextoDe(*partilha, "VALORPATRIMONIO"), "1.200,00");
        d.resize(1024, 700);
        Fotografar(d, "item_legado_centro_custo");
        partilha->Botao(kestro::TnAcaoCadastro::Gravar)->click();
        // Lets a close that is waiting in the event queue take place before the visibility is
        // checked.
        QApplication::processEvents();
        EXPECT_FALSE(d.isVisible()) << "the shares match the item: the dialog closed by itself";
    });
    // Executar is called instead of clicking the button because it returns whether the save went
    // through.
    EXPECT_TRUE(j->Executar(kestro::TnAcaoCadastro::Gravar));
    ASSERT_EQ(dialogos.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so this checks the prefix
    // and leaves the rest of the title free.
    EXPECT_EQ(dialogos[0].rfind("Centro de Custo - Item 1", 0), 0u) << dialogos[0];

    // The empty condition is enough because this test saves a single item. The values come back in
    // the order of the column list.
    const kestro::Values item1 = Db().PegarValoresCampo(
        "PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ, QUANTIDADE, VALORPATRIMONIO, VALORENCARGOACUM", "");
    EXPECT_EQ(item1[1].AsInteger(), 10);
    EXPECT_DOUBLE_EQ(item1[2].AsFloat(), 1200);
    EXPECT_DOUBLE_EQ(item1[3].AsFloat(), 95.16);
    // The description is read from the header, found through the header code stored in the item.
    EXPECT_EQ(Ler("PATRIMONIOOBJ", "DESCRPATRIMONIO", "CODIGOPATRIMONIOOBJ = " + std::to_string(item1[0].AsInteger()))
                  .AsString(),
              "Torno mecânico");
    const kestro::Values share = Db().PegarValoresCampo("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO, DATALCTOPAT, "
                                                                               "QUANTIDADE, VALORPATRIMONIO", "");
    EXPECT_EQ(share[0].AsInteger(), 5);
    EXPECT_EQ(share[1].AsDate(), D(2023, 3, 16));
    EXPECT_EQ(share[2].AsInteger(), 10);
    EXPECT_DOUBLE_EQ(share[3].AsFloat(), 1200);
    // A dialog that appears while the window closes is turned down, instead of reaching the
    // responder above, which expects a shares register.
    Qui.SetResponder([](QDialog& d) { d.reject(); });
    janela.reset();
}


// The window of the menu entry under "Antigo Patrimonial" at the given path.
QWidget* AbrirPeloMenu(qt::JanelaPrincipal& janela, const QStringList& caminho) {
    QList<QAction*> acoes = janela.menuBar()->actions();
    // Each caption but the last names a submenu to go down into; the last names the entry to
    // trigger. A path of four captions goes down three times. The path must not be empty, since
    // its last element is read below.
    for (int i = 0; i + 1 < caminho.size(); ++i) {
        QMenu* sub = Submenu(acoes, caminho[i]);
        if (!sub) {
            ADD_FAILURE() << "no menu " << Texto(caminho[i]);
            return nullptr;
        }
        acoes = sub->actions();
    }
    for (QAction* a : acoes)
        if (!a->menu() && a->text() == caminho.back()) {
            a->trigger();
            // With several windows open, the active one is the one the entry has just brought up;
            // null means that no window is active.
            QMdiSubWindow* sub = janela.Area().activeSubWindow();
            return sub ? sub->widget() : nullptr;
        }
    ADD_FAILURE() << "no entry " << Texto(caminho.back());
    return nullptr;
}

TEST_F(ItemLegadoJanela, PercentagesAreTypedInTheirWindowAndAnOverlapIsShownBesideTheField) {
    InserirItem(1, 1, D(2023, 1, 10), 10, 1000);
    auto janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
    janela->resize(1024, 700);
    janela->show();
    auto* j = dynamic_cast<qt::JanelaRegistro*>(AbrirPeloMenu(
        *janela, {"Antigo Patrimonial", "Movimentos", "Item", QString::fromUtf8("Percentuais de Encargo")}));
    ASSERT_NE(j, nullptr);
    // Types one row and returns whether it was saved. A refused row stays in the window, still
    // being inserted, until it is cancelled.
    auto tipo = [&](const char* inicio, const char* fim, const char* percentual) {
        j->Botao(kestro::TnAcaoCadastro::Inserir)->click();
        Digitar(*j, "CODIGOPATRIMONIOOBJCTB", "1");
        Digitar(*j, "DATAINICIAL", inicio);
        Digitar(*j, "DATAFINAL", fim);
        Digitar(*j, "PERCENTUAL", percentual);
        return j->Executar(kestro::TnAcaoCadastro::Gravar);
    };
    Qui.SetResponder([](QDialog& d) { d.reject(); });
    EXPECT_TRUE(tipo("01/02/2023", "31/12/2023", "20,00"));
    // This span runs past the end of the first one but begins on 1 June 2023, inside it, which is
    // enough for a refusal.
    EXPECT_FALSE(tipo("01/06/2023", "30/06/2024", "15,00"));
    EXPECT_EQ(Texto(j->Erro("DATAINICIAL")),
              "O período informado sobrepõe o percentual de 01/02/2023 a 31/12/2023 do item.");
    QApplication::processEvents();
    Fotografar(*janela, "percentuais_encargo");
    // Drops the refused row, so that the grid count below covers saved rows alone.
    j->Botao(kestro::TnAcaoCadastro::Cancelar)->click();
    QApplication::processEvents();
    EXPECT_EQ(j->Grade()->model()->rowCount(), 1) << "the saved span is listed";
    // One row shows that the refused span was not written, and a maximum of 20 shows that the row
    // is the first one.
    const kestro::Values p = Db().PegarValoresCampo("PATRIMONIOOBJPERC", "count(*), max(PERCENTUAL)", "");
    EXPECT_EQ(p[0].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(p[1].AsFloat(), 20);
    janela.reset();
}

TEST_F(ItemLegadoJanela, TheCalculatedPeriodsConsultationListsTheMonthsInItsGrid) {
    // The name is stored in capitals, while the grid is expected to show it with only the initials
    // in capitals.
    Inserir("USUARIO", {{"CODIGOUSUARIO", 3}, {"NOMEUSUARIO", "MARIA SILVA"}});
    Apurar(D(2024, 1, 1), D(2024, 2, 29));
    auto janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
    janela->resize(1024, 700);
    janela->show();
    auto* j = dynamic_cast<qt::JanelaProcesso*>(
        AbrirPeloMenu(*janela, {"Antigo Patrimonial", "Consultas", QString::fromUtf8("Períodos Apurados")}));
    ASSERT_NE(j, nullptr);
    // Both dates are set as text in the parameter editors, and the end of typing is signalled by
    // hand for each, as in Digitar.
    for (auto [alias, texto] : {std::pair{"pDataInicial", "01/01/2024"}, std::pair{"pDataFinal", "31/12/2024"}}) {
        auto* edit = dynamic_cast<QLineEdit*>(j->Painel().Editor(alias)->Controle());
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
    j->Botao("actExecutar")->click();
    QTableView& grade = *j->Grade();
    // Fatal, because the cells read below exist only if both months, January and February 2024,
    // are listed.
    ASSERT_EQ(grade.model()->rowCount(), 2);
    EXPECT_EQ(Texto(grade.model()->index(0, 0).data().toString()), "01/01/2024");
    // The first row's start and the second row's end together show that the months are in order
    // and that February ends on the 29th in a leap year.
    EXPECT_EQ(Texto(grade.model()->index(1, 1).data().toString()), "29/02/2024");
    EXPECT_EQ(Texto(grade.model()->index(0, 3).data().toString()), "Maria Silva");
    Fotografar(*janela, "periodos_apurados");
    janela.reset();
}

} // namespace
} // namespace ovex::test
