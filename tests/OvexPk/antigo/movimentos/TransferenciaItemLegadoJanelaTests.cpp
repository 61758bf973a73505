// The legacy item's movements in the program's window: a partial transfer from the item register's
// button with its distribution dialogs typed row by row, a multiple transfer through its grid and
// its cancellation from the register, and a write-off's cancellation from the menu with the
// write-off picker; each checked in the database.
#include "OvexPk/antigo/movimentos/MovimentoLegadoJanela.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/PainelParametros.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Texto;

using TransferenciaItemLegadoJanela = MovimentoLegadoJanela;

// Drives the movements through real Qt windows and then checks the database. Responder takes two
// callbacks, one for a process window and one for a dialog; they run while the click that opened
// the window is still being handled, so they are installed before it. From the register's buttons
// the first callback fills in the process, whereas from the menu the process opens as a subwindow
// that the test fills in itself, and a call to that callback is a failure. Afterwards Linhas,
// Janelas and Perguntas hold what was reported, opened and asked.
TEST_F(TransferenciaItemLegadoJanela, APartialTransferFromTheItemRegisterWithItsDistributions) {
    ItemComHistorico();
    qt::JanelaRegistro& itens = CadastroDeItens();
    // Numbers the dialogs over the whole transfer: 1 and 2 are the centres and locations of the
    // part, 3 and 4 those of the rest.
    int distribuicao = 0;
    Responder(
        [](qt::JanelaProcesso& p) {
            // The item is not filled in here: the process starts from the register's current one.
            EXPECT_EQ(Texto(p.windowTitle()), "Transferir Item por Conta Contábil");
            Escolher(p, "pTipoTransf", "Parcial");
            Preencher(p, "pDataTransf", "15/03/2024");
            Preencher(p, "pCodigoEstab", "1");
            Preencher(p, "pContaCtb", "1233");
            Preencher(p, "pQuantidade", "3");
            Preencher(p, "pValorPatrimonio", "300,00");
            Fotografar(*p.parentWidget(), "transferir_item_conta");
        },
        [&](qt::JanelaRegistro& r, QDialog& d) {
            ++distribuicao;
            if (distribuicao == 1) {
                // The item the rows are for, what the source had, and what is left.
                EXPECT_EQ(Celula(r.GradeAuxiliar("dbgOrigem"), 0, 0), "5");
                // The summary shows what is still to be distributed, the 3 units of the part,
                // before a row is typed.
                EXPECT_EQ(Celula(r.GradeAuxiliar("dbgResumo"), 0, 0), "3");
                Fotografar(d, "distribuicao_centro_custo");
            }
            if (Texto(d.windowTitle()) == "Distribuição por Centro de Custo") {
                // Two thirds to centre 5, the rest to 7 as the cells offer it.
                const bool parte = distribuicao == 1;
                // 2 of 3 units and 200,00 of 300,00 for the part, 4 of 6 and 400,00 of 600,00 for
                // the rest.
                NovaLinha(r, "CODIGOCENTROCUSTO", "5", parte ? "2" : "4", parte ? "200,00" : "400,00");
                // No amounts are given, so the row takes what the cells propose: 1 unit and 100,00
                // for the part, 2 and 200,00 for the rest. That uses up the remainder.
                NovaLinha(r, "CODIGOCENTROCUSTO", "7");
            } else {
                NovaLinha(r, "CODIGOLOCALFISICO", "8");
            }
            EXPECT_FALSE(d.isVisible()) << "nothing left: the dialog confirms itself";
        });
    itens.BotaoExtra("actTransferirItem")->click();
    QApplication::processEvents();
    // Each item made asks for its centres and then its locations, and the part comes before the
    // rest.
    EXPECT_EQ(Janelas, (std::vector<std::string>{"Distribuição por Centro de Custo", "Distribuição por Local Físico",
                                                 "Distribuição por Centro de Custo", "Distribuição por Local Físico"}));
    ASSERT_FALSE(Linhas.empty());
    EXPECT_EQ(Linhas[0], "Item baixado e transferido: 1 - Objeto 1");

    // The items made by the transfer point to item 1 as their source. Sorting by code puts the
    // part in row 0 and the rest in row 1.
    auto criados = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CONTACTB, QUANTIDADE, VALORPATRIMONIO from "
                                    "PATRIMONIOOBJCTB where CODIGOPATRIMONIOOBJCTBORI = 1 and TIPOENTRADA = 3 order by 1");
    ASSERT_EQ(criados->RecordCount(), 2);
    EXPECT_EQ(criados->Row(0)[1].AsInteger(), 1233);
    EXPECT_EQ(criados->Row(0)[2].AsInteger(), 3);
    EXPECT_EQ(criados->Row(1)[1].AsInteger(), 1231);
    // What the source had available less the part: 900,00 - 300,00. The rest stays in the source's
    // account, 1231.
    EXPECT_DOUBLE_EQ(criados->Row(1)[3].AsFloat(), 600.0);
    const std::string parte = std::to_string(criados->Row(0)[0].AsInteger());
    // The amount nobody typed, proposed by the cell: 300,00 - 200,00.
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCCUSTO", "VALORPATRIMONIO", "CODIGOPATRIMONIOOBJCTB = " + parte +
                                                                       " and CODIGOCENTROCUSTO = 7")
                         .AsFloat(),
                     100.0);
    EXPECT_EQ(Ler("PATRIMONIOOBJLFISICO", "QUANTIDADE", "CODIGOPATRIMONIOOBJCTB = " + parte).AsInteger(), 3);
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1").AsString(), "1");
}

TEST_F(TransferenciaItemLegadoJanela, AMultipleTransferThroughItsGridAndItsCancellationFromTheRegister) {
    // This item has no shares over centres or locations, so the grid of accounts is the one dialog
    // of the transfer, and the callback can insist on its title.
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    const std::string antes = Foto();
    QMenu* antigo = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    ASSERT_NE(antigo, nullptr);
    QMenu* transferencias = Submenu(Submenu(antigo->actions(), "Movimentos")->actions(), QString::fromUtf8("Transferências"));
    ASSERT_NE(transferencias, nullptr);
    QAction* transferir = nullptr;
    bool cancelar = false;
    // The cancellation only has to be present in the menu; the test runs it from the register
    // further down.
    for (QAction* a : transferencias->actions()) {
        if (a->text() == QString::fromUtf8("Item por Conta Contábil")) transferir = a;
        cancelar = cancelar || a->text() == QString::fromUtf8("Cancelar Transferência do Item por Conta Contábil");
    }
    ASSERT_NE(transferir, nullptr);
    EXPECT_TRUE(cancelar);
    std::string resto;
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
        [&](qt::JanelaRegistro& r, QDialog& d) {
            EXPECT_EQ(Texto(d.windowTitle()), "Transferências Múltiplas - Conta Contábil");
            EXPECT_EQ(r.BotaoExtra("actDeletar")->text(), "Deletar");
            NovaLinha(r, "CONTACTB", "1233", "4", "400,00");
            // Read after the first row, while the dialog is open: 10 - 4 units and 1.000,00 -
            // 400,00 leave "6 600,00".
            resto = Celula(r.GradeAuxiliar("dbgResumo"), 0, 0) + " " + Celula(r.GradeAuxiliar("dbgResumo"), 0, 1);
            NovaLinha(r, "CONTACTB", "1234", "5", "450,00");
            Fotografar(d, "transferencias_multiplas");
            // 1 unit and 150,00 are still left, so the dialog has to be confirmed by its button.
            r.BotaoExtra("actClicarOK")->click();
            QApplication::processEvents();
        });
    transferir->trigger();
    QApplication::processEvents();
    // The subwindows are listed in order of creation, so the last one is the window the menu has
    // just opened.
    auto* p = dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    Escolher(*p, "pTipoTransf", QString::fromUtf8("Parcial Múltiplos"));
    Preencher(*p, "pDataTransf", "15/03/2024");
    Preencher(*p, "pCodigoEstab", "1");
    // The multiple kind takes its accounts and parts from its grid.
    EXPECT_FALSE(p->Painel().Editor("pContaCtb")->isEnabled());
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    // The lines belong to the process window and are read before it is closed.
    Linhas = LinhasDe(*p);
    Janela->Area().subWindowList().back()->close();
    QApplication::processEvents();
    EXPECT_EQ(resto, "6 600,00");
    // Sorted by account, which gives 1231 for the rest, then 1233 and 1234 as typed.
    auto criados = Db().ExecutarSQL("select CONTACTB, QUANTIDADE, VALORPATRIMONIO from PATRIMONIOOBJCTB where "
                                    "CODIGOPATRIMONIOOBJCTBORI = 1 order by CONTACTB");
    ASSERT_EQ(criados->RecordCount(), 3) << testing::PrintToString(Linhas);
    EXPECT_EQ(criados->Row(0)[0].AsInteger(), 1231); // the rest, in the source's account
    EXPECT_EQ(criados->Row(0)[1].AsInteger(), 1);
    // 1.000,00 - 400,00 - 450,00, with 10 - 4 - 5 = 1 unit.
    EXPECT_DOUBLE_EQ(criados->Row(0)[2].AsFloat(), 150.0);
    EXPECT_DOUBLE_EQ(criados->Row(2)[2].AsFloat(), 450.0);

    // From the item register: the transfer of the current item is cancelled, after its question.
    qt::JanelaRegistro& itens = CadastroDeItens();
    // Still holds the lines of the transfer, which would spoil the exact comparison below.
    Linhas.clear();
    Responder([](qt::JanelaProcesso& p) { Fotografar(*p.parentWidget(), "cancelar_transferencia_item"); },
              [](qt::JanelaRegistro&, QDialog&) { ADD_FAILURE() << "no dialog expected"; });
    itens.BotaoExtra("actCancelarTransfItem")->click();
    QApplication::processEvents();
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da transferência do item Objeto 1");
    EXPECT_EQ(Linhas, (std::vector<std::string>{"A transferência do item número lançamento: 1 foi cancelada com sucesso!"}));
    EXPECT_EQ(Foto(), antes);
}

TEST_F(TransferenciaItemLegadoJanela, AWriteOffIsCancelledFromTheMenuWithItsPicker) {
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    // Taken before the write-off, as the cancellation has to lead back to here.
    const std::string antes = Foto();
    // The write-off is only the starting point, so it runs without a window; the menu path is
    // tested for its cancellation.
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"},
                                                  {"pDataBaixa", "20/04/2024"}}),
              "");
    QMenu* antigo = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    QMenu* baixas = Submenu(Submenu(antigo->actions(), "Movimentos")->actions(), "Baixas");
    ASSERT_NE(baixas, nullptr);
    QAction* cancelar = nullptr;
    for (QAction* a : baixas->actions())
        if (a->text() == "Cancelar Baixa do Item") cancelar = a;
    ASSERT_NE(cancelar, nullptr);
    std::string sugerida;
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
        [](qt::JanelaRegistro& r, QDialog& d) {
            EXPECT_EQ(Texto(d.windowTitle()), "Baixas");
            // One write-off exists, so the picker must offer one row, and selecting row 0 is
            // unambiguous.
            ASSERT_EQ(r.Grade()->model()->rowCount(), 1);
            r.Grade()->selectRow(0);
            Fotografar(d, "baixas_do_item");
            d.findChild<QPushButton*>("btnSelecionar")->click();
        });
    cancelar->trigger();
    QApplication::processEvents();
    auto* p = dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    // Leaving the item proposes its latest write-off's date; the picker gives it too.
    auto* data = dynamic_cast<QLineEdit*>(p->Painel().Editor("pDataBaixa")->Controle());
    // Kept before the field is emptied, as the picker fills the same field afterwards.
    sugerida = Texto(data->text());
    // With the proposed date gone, a date found in the field later can come only from the picker.
    data->clear();
    // QLineEdit does not send editingFinished when its text is changed by code, so the signal is
    // sent by hand for the editor to take in the empty value.
    emit data->editingFinished();
    p->Botao("actEscolherBaixa")->click();
    QApplication::processEvents();
    EXPECT_EQ(Texto(data->text()), "20/04/2024");
    Fotografar(*Janela, "cancelar_baixa_item");
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    Linhas = LinhasDe(*p);
    EXPECT_EQ(sugerida, "20/04/2024");
    // The picker is the one dialog seen; the process window is not listed.
    EXPECT_EQ(Janelas, (std::vector<std::string>{"Baixas"}));
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da baixa do item: Objeto 1");
    EXPECT_EQ(Linhas, (std::vector<std::string>{"A baixa do item número lançamento: 1 foi cancelada com sucesso!"}));
    EXPECT_EQ(Foto(), antes);
}

} // namespace
} // namespace ovex::test
