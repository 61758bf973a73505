// The moves of a legacy item's distribution and the merge of legacy items in the program's
// window: a move spread over two cost centres through the distribution dialog and its cancellation
// with the day picked in the item's list, and a merge whose list is filled through its grid, the
// item picker and the account addition, then cancelled; each checked in the database.
#include "OvexPk/antigo/movimentos/MovimentoLegadoJanela.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/PainelParametros.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Value;
using kestro::test::Texto;

// Adds the closing of the current process window and a search by cell text to the window fixture.
class PartilhaAglutinacaoLegadoJanela : public MovimentoLegadoJanela {
protected:
    void Fechar() {
        // Closes the window created last. Pointers into it, such as the process or its grids, must
        // not be used afterwards.
        Janela->Area().subWindowList().back()->close();
        QApplication::processEvents();
    }
    // The grid row whose column holds the text; -1 when none.
    static int Linha(const QAbstractItemView& grade, int coluna, const std::string& texto) {
        // Compares the displayed text, so a number or date must be given as the grid formats it;
        // the first match wins.
        for (int r = 0; r < grade.model()->rowCount(); ++r)
            if (Celula(&grade, r, coluna) == texto) return r;
        return -1;
    }
};

TEST_F(PartilhaAglutinacaoLegadoJanela, AMoveSpreadOverTwoCentresAndItsCancellationWithTheDayPicked) {
    ItemComHistorico();
    // Taken after the item is seeded, so the history belongs to the state the cancellation must
    // bring back.
    const std::string antes = Foto();
    // The process runs in the main window's area, so a process window arriving as a dialog is a
    // failure; only the distribution should come here.
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
              [](qt::JanelaRegistro& r, QDialog& d) {
                  EXPECT_EQ(Texto(d.windowTitle()), "Distribuição por Centro de Custo");
                  // The distribution the move starts from, beside the rows typed.
                  EXPECT_EQ(r.GradeAuxiliar("dbgOrigem")->model()->rowCount(), 2);
                  // The item has 9 units and 900.00 left. Giving 4 and 333.33 to centre 7 leaves 5
                  // and 566.67, which the second row accepts as offered.
                  NovaLinha(r, "CODIGOCENTROCUSTO", "7", "4", "333,33");
                  Fotografar(d, "distribuir_item_centro_custo");
                  // The second row takes what is left, and the dialog confirms itself.
                  NovaLinha(r, "CODIGOCENTROCUSTO", "5");
                  // With nothing left to distribute, the dialog has closed without "Confirmar"
                  // being pressed.
                  EXPECT_FALSE(d.isVisible());
              });
    qt::JanelaProcesso* p = Abrir(QString::fromUtf8("Transferências"), "Item por Centro Custo");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Texto(p->windowTitle()), "Transferir Item por Centro de Custo");
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    Escolher(*p, "pTipoTransf", QString::fromUtf8("Parcial Múltiplos"));
    Preencher(*p, "pDataTransf", "15/03/2024");
    // The multiple move takes its places from the dialog.
    EXPECT_FALSE(p->Painel().Editor("pCodigoCentroCusto")->isEnabled());
    Fotografar(*Janela, "transferir_item_centro_custo");
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    // One line per place, in the dialog's order.
    EXPECT_EQ(LinhasDe(*p), (std::vector<std::string>{"Transferido para Centro de Custo: 7 - ", "Quantidade: 4",
                                                      "Valor do Item: 333,33", "Transferido para Centro de Custo: 5 - ",
                                                      "Quantidade: 5", "Valor do Item: 566,67"}));
    Fechar();
    // Sorted by centre, so row 0 is centre 5 with the remainder, although it was typed second; row
    // 1 is centre 7, whose origin is centre 5.
    auto linhas = Db().ExecutarSQL("select CODIGOCENTROCUSTO, QUANTIDADE, VALORPATRIMONIO, CODIGOCENTROCUSTOORIG from "
                                   "PATRIMONIOOBJCCUSTO where DATALCTOPAT = '2024-03-15' order by 1");
    ASSERT_EQ(linhas->RecordCount(), 2);
    EXPECT_EQ(linhas->Row(0)[1].AsInteger(), 5);
    EXPECT_DOUBLE_EQ(linhas->Row(0)[2].AsFloat(), 566.67);
    EXPECT_EQ(linhas->Row(1)[3].AsInteger(), 5);

    // The cancellation: the day picked in the list of the item's rows, oldest first.
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
              [](qt::JanelaRegistro& r, QDialog& d) {
                  EXPECT_EQ(Texto(d.windowTitle()), "Transferências em Centro de Custo");
                  // Three rows come from the history, one of 16/03/2023 and two of 01/03/2024, and
                  // two from the move just made; row 4 is therefore one of those of 15/03/2024.
                  ASSERT_EQ(r.Grade()->model()->rowCount(), 5);
                  EXPECT_EQ(Celula(r.Grade(), 0, 2), "16/03/2023");
                  r.Grade()->selectRow(4);
                  Fotografar(d, "transferencias_do_item");
                  d.findChild<QPushButton*>("btnSelecionar")->click();
              });
    p = Abrir(QString::fromUtf8("Transferências"), QString::fromUtf8("Cancelar Transferência do Item por Centro Custo"));
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    // Opens the picker handled above; the day chosen there must come back in the date parameter,
    // which the test does not type.
    p->Botao("actTransferenciasItem")->click();
    QApplication::processEvents();
    auto* data = dynamic_cast<QLineEdit*>(p->Painel().Editor("pDataLctoPat")->Controle());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Texto(data->text()), "15/03/2024");
    Fotografar(*Janela, "cancelar_transferencia_centro_custo");
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    // Perguntas keeps growing through the test, so only the latest question is compared.
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da transferência do item: Objeto 1");
    EXPECT_EQ(LinhasDe(*p),
              (std::vector<std::string>{"A transferência do Item número lançamento: 1 foi cancelada com sucesso!"}));
    // Janelas spans both responders: one distribution and one picker, and no further register
    // dialog in between.
    EXPECT_EQ(Janelas, (std::vector<std::string>{"Distribuição por Centro de Custo", "Transferências em Centro de Custo"}));
    // Comparing the whole photo also shows that the shares of 01/03/2024 and the other legacy
    // tables are as they were, not just that the two new rows are gone.
    EXPECT_EQ(Foto(), antes);
}

TEST_F(PartilhaAglutinacaoLegadoJanela, AMergeThroughItsGridAndItsCancellation) {
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN));
    UsarCentroCustoELocal();
    // Two items in account 1232, worth 500.00 and 600.00, and one of 400.00 outside it, so that
    // adding by account and adding by number each bring different items.
    InserirItem(2, 2, D(2024, 2, 1), 5, 500.0, {{"CONTACTB", Value(1232LL)}});
    InserirItem(3, 3, D(2024, 2, 1), 4, 400.0);
    InserirItem(4, 4, D(2024, 2, 1), 6, 600.0, {{"CONTACTB", Value(1232LL)}});
    const std::string antes = Foto();

    qt::JanelaProcesso* p = Abrir(QString::fromUtf8("Aglutinações"), "Aglutinar Item");
    ASSERT_NE(p, nullptr);
    Janela->Area().subWindowList().back()->showMaximized();
    EXPECT_EQ(Texto(p->windowTitle()), "Aglutinar Item");
    Preencher(*p, "pCodigoEstab", "1");
    Preencher(*p, "pDataLctoPat", "15/03/2024");
    Preencher(*p, "pContaCtb", "1231");
    Preencher(*p, "pCodigoCentroCusto", "5");
    Preencher(*p, "pCodigoLocalFisico", "8");
    Preencher(*p, "pDataGarantia", "15/03/2026");
    Preencher(*p, "pDescricao", QString::fromUtf8("Conjunto de oficina"));
    // One item typed and included, then those of account 1232 picked in the chart.
    Preencher(*p, "pItemIncluir", "3");
    p->Botao("actIncluirItem")->click();
    QApplication::processEvents();
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "no process window expected"; },
              [this](qt::JanelaRegistro& r, QDialog& d) {
                  // The row is looked up by account text, not by a fixed position; the check below
                  // keeps a missing account from being selected as row -1.
                  const int linha = Linha(*r.Grade(), 1, "1232");
                  ASSERT_GE(linha, 0);
                  r.Grade()->selectRow(linha);
                  Fotografar(d, "aglutinar_item_conta");
                  d.findChild<QPushButton*>("btnSelecionar")->click();
              });
    p->Botao("actAdicionarObjetos")->click();
    QApplication::processEvents();
    EXPECT_EQ(Perguntas.back(), "Deseja realmente adicionar todos os itens da conta contábil 1232?");
    QTableView* lista = p->Grade();
    ASSERT_NE(lista, nullptr);
    // Item 3 was typed, items 2 and 4 came with the account. Item 2 stands first although item 3
    // was included before it.
    ASSERT_EQ(lista->model()->rowCount(), 3);
    EXPECT_EQ(Celula(lista, 0, 0), "2");
    auto* resumo = p->findChild<QTableView*>("dbgResumo");
    ASSERT_NE(resumo, nullptr);
    EXPECT_TRUE(resumo->isVisible());
    // The summary shows the count and the total: 500.00 + 400.00 + 600.00 = 1,500.00.
    EXPECT_EQ(Celula(resumo, 0, 0), "3");
    EXPECT_EQ(Celula(resumo, 0, 1), "1.500,00");
    // The current row leaves the list with "Deletar".
    lista->selectRow(0);
    QApplication::processEvents();
    p->Botao("actDeletarObjeto")->click();
    QApplication::processEvents();
    // Item 2 was the first row, so 1,500.00 - 500.00 leaves items 3 and 4 with 1,000.00.
    EXPECT_EQ(lista->model()->rowCount(), 2);
    EXPECT_EQ(Celula(resumo, 0, 1), "1.000,00");
    Fotografar(*Janela, "aglutinar_item");

    // Replaces the picker's handler: from here on a register dialog is a failure, while questions
    // are still answered "Sim".
    Responder([](qt::JanelaProcesso&) {}, [](qt::JanelaRegistro&, QDialog&) { ADD_FAILURE() << "no dialog expected"; });
    // A click on a disabled button does nothing, so this check fails at the cause rather than at
    // the missing result.
    ASSERT_TRUE(p->Botao("actGravar")->isEnabled());
    p->Botao("actGravar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Perguntas.back(), "Deseja realmente aglutinar estes patrimonios? Todos os patrimonios listados serão "
                                "baixados completamente!");
    // The merged item takes the number after 4, which the queries and the cancellation below rely
    // on.
    EXPECT_EQ(LinhasDe(*p).back(), "Aglutinação realizada com sucesso! Item criado: 5 - Conjunto de oficina");
    EXPECT_EQ(lista->model()->rowCount(), 0);
    Fechar();
    // The new item carries 400.00 + 600.00, and the group table links it to each of its two
    // origins.
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCTB", "VALORPATRIMONIO", "TIPOENTRADA = 4").AsFloat(), 1000.0);
    EXPECT_EQ(Contar("PATRIMONIOOBJGRUPO", "CODIGOPATRIMONIOOBJCTB = 5 and CODIGOPATRIMONIOOBJCTBORI in (3, 4)"), 2);
    // Item 2 left the list before saving, so the merge must not have written it off.
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 2").AsString(), "0");

    p = Abrir(QString::fromUtf8("Aglutinações"), QString::fromUtf8("Cancelar Aglutinação do Item"));
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "5");
    Fotografar(*Janela, "cancelar_aglutinacao_item");
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da aglutinação do item: Conjunto de oficina");
    EXPECT_EQ(LinhasDe(*p), (std::vector<std::string>{"Aglutinação do item: 5 cancelada com sucesso!"}));
    // The photo covers the item and group tables, so item 5 and its links must be gone and items 3
    // and 4 back as they were before the merge.
    EXPECT_EQ(Foto(), antes);
}

} // namespace
} // namespace ovex::test
