// The legacy item write-off in the program's window: from the item register's button, a partial
// loss by quantity typed in the process window, confirmed, and the split the database then holds.
#include "OvexPkPb/antigo/LegadoFixture.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorParametro.h"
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
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::AppQt;
using kestro::test::Texto;
namespace qt = kestro::qt;

// Looks only one level deep and returns the first action that both owns a menu and has exactly
// this caption, so a plain entry of the same name is passed over. The result is nullptr when
// nothing matches, and callers assert on it before going down another level.
QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

// QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to imitate a
// user leaving the field. A failed ASSERT returns from this helper only; the caller carries on
// with the next field.
void Digitar(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    auto* edit = dynamic_cast<QLineEdit*>(j.Painel().Editor(alias)->Controle());
    ASSERT_NE(edit, nullptr) << alias;
    edit->setText(texto);
    emit edit->editingFinished();
}

// As with Digitar, the user's signal has to be emitted by hand: setCurrentIndex does not emit
// activated. findText gives -1 for a caption the list lacks, and the check stops that from being
// set as the index, which would clear the selection.
void Escolher(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    auto* combo = dynamic_cast<QComboBox*>(j.Painel().Editor(alias)->Controle());
    ASSERT_NE(combo, nullptr) << alias;
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << Texto(texto);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

class BaixaItemLegadoJanela : public LegadoFixture {
protected:
    // The base fixture goes first because the later steps work on Ctx(). The menu model is built
    // last, once the interface and the cost-centre and location setting are in place.
    void SetUp() override {
        LegadoFixture::SetUp();
        AppQt();
        Ctx().SetUI(&Qui);
        UsarCentroCustoELocal();
        Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
        Menu->Montar();
    }
    // Undoes SetUp in reverse: the responder is emptied and the menu, built on Ctx(), is released
    // before the base fixture is torn down.
    void TearDown() override {
        Qui.SetResponder({});
        Menu.reset();
        LegadoFixture::TearDown();
    }
    std::unique_ptr<kestro::app::MenuModel> Menu;
    qt::QtUserInterface Qui;
};

TEST_F(BaixaItemLegadoJanela, APartialLossFromTheItemRegistersButtonSplitsTheItem) {
    InserirItem(1, 1, D(2024, 3, 16), 3, 100.0, {{"CONTACTB", kestro::Value(1232LL)}});
    // One share holds the item's full 3 units and 100.00, so the split has a single cost centre to
    // carry on to the new item.
    Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", kestro::Value(1LL)},
                                    {"CODIGOCENTROCUSTO", kestro::Value(5LL)}, {"DATALCTOPAT", D(2024, 3, 16)},
                                    {"QUANTIDADE", 3}, {"VALORPATRIMONIO", 100.0}, {"CODIGOUSUARIO", 1},
                                    {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 3, 16))}});
    auto janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
    janela->resize(1024, 700);
    janela->show();
    // The menu entry of the write-off sits with the other legacy movements.
    QMenu* antigo = Submenu(janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    ASSERT_NE(antigo, nullptr);
    QMenu* movimentos = Submenu(antigo->actions(), "Movimentos");
    ASSERT_NE(movimentos, nullptr);
    QMenu* baixas = Submenu(movimentos->actions(), "Baixas");
    ASSERT_NE(baixas, nullptr);
    bool temBaixar = false;
    for (QAction* a : baixas->actions()) temBaixar = temBaixar || a->text() == "Baixar Item";
    EXPECT_TRUE(temBaixar);

    QMenu* item = Submenu(movimentos->actions(), "Item");
    ASSERT_NE(item, nullptr);
    QAction* itens = nullptr;
    for (QAction* a : item->actions())
        if (!a->menu() && a->text() == "Item") itens = a;
    ASSERT_NE(itens, nullptr);
    itens->trigger();
    ASSERT_EQ(janela->Area().subWindowList().size(), 1);
    auto* registro = dynamic_cast<qt::JanelaRegistro*>(janela->Area().subWindowList().front()->widget());
    ASSERT_NE(registro, nullptr);

    std::vector<std::string> perguntas, linhas;
    // The responder must be in place before the button is clicked, since both dialogs are answered
    // during that click. It tells them apart by type: a message box is the confirmation and gets
    // "Sim", anything else must contain the process window. It captures the two local vectors by
    // reference, so it may not outlive this test.
    Qui.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            perguntas.push_back(Texto(box->text()));
            kestro::test::Clicar(d, "Sim");
            return;
        }
        auto* processo = d.findChild<qt::JanelaProcesso*>();
        ASSERT_NE(processo, nullptr);
        EXPECT_EQ(Texto(processo->windowTitle()), "Baixar Item");
        // These captions end up as codes in the write-off row: "Perda" is stored as TIPOBAIXA 2
        // and "Parcial Quantidade" as BAIXA 2, as checked below.
        Escolher(*processo, "pTipoBaixa", "Perda");
        Escolher(*processo, "pBaixa", "Parcial Quantidade");
        Digitar(*processo, "pDataBaixa", "10/05/2024");
        Digitar(*processo, "pQuantidade", "1");
        Digitar(*processo, "pSumariaBaixa", QString::fromUtf8("Perda por avaria"));
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        d.resize(1024, 700);
        d.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/baixar_item_legado.png");
        processo->Botao("actExecutar")->click();
        // The result lines are gathered after the click on actExecutar and before the dialog is
        // rejected, while the tree still exists.
        for (QTreeWidgetItemIterator it(processo->findChild<QTreeWidget*>()); *it; ++it)
            linhas.push_back(Texto((*it)->text(0)));
        d.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/baixar_item_legado_feito.png");
        d.reject();
    });
    QPushButton* baixar = registro->BotaoExtra("actBaixarItem");
    ASSERT_NE(baixar, nullptr);
    baixar->click();
    QApplication::processEvents();
    ASSERT_EQ(perguntas.size(), 1u);
    EXPECT_EQ(perguntas[0], "Deseja realmente realizar a baixa do item: Objeto 1");
    EXPECT_EQ(linhas, (std::vector<std::string>{"Item número lançamento: 1 - Baixado com sucesso!",
                                                "Item número lançamento: 2 - Criado com sucesso!"}));

    // The values come back in the order of the column list, so b[3] is VALORBAIXA: 100.00 / 3 =
    // 33.33 for the one unit lost.
    const kestro::Values b = Db().PegarValoresCampo(
        "PATRIMONIOOBJBAIXA", "TIPOBAIXA, BAIXA, QUANTIDADEBAIXA, VALORBAIXA, SUMARIABAIXA", "CODIGOPATRIMONIOOBJCTB = 1");
    EXPECT_EQ(b[0].AsInteger(), 2);
    EXPECT_EQ(b[1].AsInteger(), 2);
    EXPECT_EQ(b[2].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(b[3].AsFloat(), 33.33);
    EXPECT_EQ(b[4].AsString(), "Perda por avaria");
    // The new item is found through its link to the source. It keeps 3 - 1 = 2 units and 100.00 -
    // 33.33 = 66.67, so the two parts add up to the original value; doubling 33.33 would lose a
    // cent.
    const kestro::Values n = Db().PegarValoresCampo("PATRIMONIOOBJCTB", "QUANTIDADE, VALORPATRIMONIO, TIPOENTRADA",
                                                    "CODIGOPATRIMONIOOBJCTBORI = 1");
    EXPECT_EQ(n[0].AsInteger(), 2);
    EXPECT_DOUBLE_EQ(n[1].AsFloat(), 66.67);
    EXPECT_EQ(n[2].AsInteger(), 2);
    EXPECT_EQ(Ler("PATRIMONIOOBJCCUSTO", "VALORPATRIMONIO", "CODIGOPATRIMONIOOBJCTB = 2").AsFloat(), 66.67);
    // Replaces the responder that refers to the local vectors, so a dialog raised while the window
    // closes is simply rejected. The window goes before TearDown releases the menu it was built
    // on.
    Qui.SetResponder([](QDialog& d) { d.reject(); });
    janela.reset();
}

} // namespace
} // namespace ovex::test
