// The legacy consultations opened from the main menu as a person uses them: the period and choices
// typed in the panel, the run button, the grids and the tree read and clicked, the register opened
// from a row. Pictures of the windows go to the build folder.
#include "janela/JanelaFixture.h"

#include "OvexPk/antigo/consultas/ConsultasLegadoDados.h"

#include "QtTestApp.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Texto;
using testing::HasSubstr;

// Runs the legacy consultations against a fixed set of rows and checks what their grids, trees and
// side panels show as the current row moves. SetUp inserts the data, sets the session and opens
// the main window, so a test starts at once with Abrir. The usual path is Abrir, then Digitar or
// Escolher for the panel, then Rodar; only after that do the grids have rows to read with Celula.
// Clicar moves the current row, which drives the dependent panels, and AbrirCadastro opens the
// register for that row.
class ConsultasAntigasJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        InserirCfgEmpresaPat(1);
        InserirDadosConsultasLegado(Db());
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        AbrirJanelaPrincipal();
    }

    // Returns the process window that the action left active. If the active window is of another
    // kind it throws with the action's name, so a wrong entry fails at the call.
    kestro::qt::JanelaProcesso& Abrir(const char* acao) {
        Acionar(acao);
        QApplication::processEvents();
        auto* janela = dynamic_cast<kestro::qt::JanelaProcesso*>(Janela().Area().activeSubWindow()->widget());
        if (!janela) throw std::logic_error(acao);
        return *janela;
    }
    // Setting the text from code does not make a QLineEdit emit editingFinished, so the signal is
    // emitted by hand, as if the person had left the field. A failed assertion here returns from
    // this helper only; the test goes on and fails later as well.
    static void Digitar(kestro::qt::JanelaProcesso& janela, const char* alias, const QString& texto) {
        auto* edit = qobject_cast<QLineEdit*>(janela.Painel().Editor(alias)->Controle());
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
    // Picks the option by its exact text, since findText gives -1 when there is none. A combo
    // emits activated only for a person's choice and not for setCurrentIndex, so it is emitted
    // here too.
    static void Escolher(kestro::qt::JanelaProcesso& janela, const char* alias, const QString& opcao) {
        auto* combo = qobject_cast<QComboBox*>(janela.Painel().Editor(alias)->Controle());
        ASSERT_NE(combo, nullptr) << alias;
        const int i = combo->findText(opcao);
        ASSERT_GE(i, 0) << Texto(opcao);
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Clicks the run button itself, then lets the event loop run twice so that work queued by the
    // click is done before the results are read.
    static void Rodar(kestro::qt::JanelaProcesso& janela) {
        janela.Botao("actExecutar")->click();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Finds a descendant by type and object name. It throws the name when there is none, because a
    // function that returns a value cannot use the ASSERT macros.
    template <class W> static W& Achar(QWidget& janela, const char* nome) {
        auto* w = janela.findChild<W*>(nome);
        if (!w) throw std::logic_error(nome);
        return *w;
    }
    // Finds the column by its caption, so the tests do not depend on the order of the columns. The
    // text is the one displayed, already formatted, which is why amounts are compared as "250,00".
    // An unknown caption throws.
    static std::string Celula(const QTableView& grade, int linha, const char* titulo) {
        const QAbstractItemModel* m = grade.model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (Texto(m->headerData(c, Qt::Horizontal).toString()) == titulo) return Texto(m->index(linha, c).data().toString());
        throw std::logic_error(titulo);
    }
    // Makes the row current from code, without a mouse event. Processing the events lets the
    // panels that follow the row catch up before they are read.
    static void Clicar(QTableView& grade, int linha) {
        grade.setFocus();
        grade.setCurrentIndex(grade.model()->index(linha, 0));
        QApplication::processEvents();
    }
    // Ctrl+Enter on the grid's current row; the register that opened.
    kestro::qt::JanelaRegistro& AbrirCadastro(QTableView& grade) {
        // The count from before the key tells whether exactly one window opened. The grid needs a
        // current row first, so Clicar comes before this call.
        const int janelas = int(Janela().Area().subWindowList().size());
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        QApplication::sendEvent(&grade, &tecla);
        QApplication::processEvents();
        EXPECT_EQ(int(Janela().Area().subWindowList().size()), janelas + 1) << testing::PrintToString(Mensagens());
        return RegistroAtivo();
    }
    // Reads the item's code from the opened register, which proves that it stands on the row's
    // item. It throws if the field is missing or is not a line edit.
    static std::string ItemDoRegistro(kestro::qt::JanelaRegistro& cadastro) {
        kestro::qt::EditorCampo* codigo = cadastro.Editor("CODIGOPATRIMONIOOBJCTB");
        if (!codigo) throw std::logic_error("CODIGOPATRIMONIOOBJCTB");
        return Texto(dynamic_cast<QLineEdit&>(*codigo->Controle()).text());
    }
    // Takes the whole top-level window that holds the widget, with the other open windows around
    // it.
    void Foto(QWidget& w, const char* nome) {
        QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        w.window()->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/legado_" + nome + ".png");
    }
};

// Follows the current row of the written-off items through the colour, the marker, the write-offs
// and the cost centres. Row 0 is the partial write-off and row 1 is not, so the two serve as each
// other's contrast.
TEST_F(ConsultasAntigasJanela, ItensBaixadosEmVermelhoComPaineisEAberturaDoCadastro) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConsultaItem");
    Escolher(j, "pItem", "Baixados");
    Digitar(j, "pDataInicial", "01/01/2024");
    Digitar(j, "pDataFinal", "30/04/2024");
    Digitar(j, "pContaCtb", "1231");
    Rodar(j);
    auto& grade = Achar<QTableView>(j, "dbgItens");
    ASSERT_EQ(grade.model()->rowCount(), 3);
    EXPECT_EQ(Celula(grade, 0, "Valor Patrimônio"), "250,00");
    EXPECT_EQ(Celula(grade, 0, "Encargos"), "55,00");
    EXPECT_EQ(Celula(grade, 1, "Valor Residual"), "570,00");
    EXPECT_EQ(Celula(grade, 0, "Filial"), "Matriz");
    EXPECT_EQ(Celula(grade, 0, "Conta Contábil"), "1231-Máquinas");
    // The partial write-off in red, and its marker beside the tabs while it is the current row.
    EXPECT_EQ(grade.model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#ff0000"));
    EXPECT_NE(grade.model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor("#ff0000"));
    Clicar(grade, 0);
    // The label is looked up inside tabItens and not in the whole window, so one of the same name
    // elsewhere cannot be taken for it.
    auto& marcador = Achar<QLabel>(Achar<QWidget>(j, "tabItens"), "Destaque");
    EXPECT_TRUE(marcador.isVisible());
    EXPECT_EQ(Texto(marcador.text()), "Baixa Parcial");
    auto& baixas = Achar<QTableView>(j, "dbgBaixas");
    EXPECT_EQ(baixas.model()->rowCount(), 3);
    EXPECT_EQ(Celula(baixas, 0, "Tipo Baixa"), "Perda");
    EXPECT_EQ(Achar<QTableView>(j, "dbgCCusto").model()->rowCount(), 1);
    EXPECT_TRUE(Achar<QGroupBox>(j, "grpdbgCCusto").isVisible());
    Foto(j, "consulta_itens_baixados");
    Clicar(grade, 1);
    EXPECT_EQ(Texto(marcador.text()), "");

    // The register opens on the row's item.
    Clicar(grade, 2);
    EXPECT_EQ(ItemDoRegistro(AbrirCadastro(grade)), "10");
}

TEST_F(ConsultasAntigasJanela, ItensAtivosComOsTotais) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConsultaItem");
    // No choice is made in pItem, so the run uses the option the panel opens with.
    Digitar(j, "pDataInicial", "01/01/2024");
    Digitar(j, "pDataFinal", "31/01/2024");
    // The text is typed in lower case and still finds TORNO MECÂNICO, so the search ignores case.
    Digitar(j, "pDescricao", "torno");
    Rodar(j);
    auto& grade = Achar<QTableView>(j, "dbgItens");
    ASSERT_EQ(grade.model()->rowCount(), 1);
    EXPECT_EQ(Celula(grade, 0, "Nro Lcto/Item/Adição/Descrição"), "1 / 1 / 0 / TORNO MECÂNICO");
    EXPECT_EQ(Celula(grade, 0, "Encargos"), "210,00");
    // Charges and residual value add up to 1.000,00: 210 charged leaves 790.
    EXPECT_EQ(Celula(grade, 0, "Valor Residual"), "790,00");
    Foto(j, "consulta_itens_ativos");
}

TEST_F(ConsultasAntigasJanela, ArvoreDasTransferenciasPorContaESuaGrade) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConsultaTransCCtb");
    Digitar(j, "pDataInicial", "01/01/2024");
    Digitar(j, "pDataFinal", "30/04/2024");
    Rodar(j);
    auto& arvore = Achar<QTreeWidget>(j, "tvTransferencia");
    ASSERT_EQ(arvore.topLevelItemCount(), 1);
    QTreeWidgetItem* a = arvore.topLevelItem(0);
    EXPECT_EQ(Texto(a->text(0)), "10 - 10 - 0 - Furadeira de bancada");
    // The counts are asserted before the children are used, because child gives null for an index
    // that does not exist.
    ASSERT_EQ(a->childCount(), 2);
    EXPECT_TRUE(a->isExpanded());
    // The transfers are nested: item 12 hangs under the first child, not beside it under the root.
    ASSERT_EQ(a->child(0)->childCount(), 1);
    EXPECT_THAT(Texto(a->child(0)->child(0)->text(0)), HasSubstr("12 - 12 - 0"));
    auto& grade = Achar<QTableView>(j, "dbgTransferencia");
    // Before anything is clicked the grid already shows one row, on account 1231; the click below
    // changes it to account 1232.
    ASSERT_EQ(grade.model()->rowCount(), 1);
    EXPECT_EQ(Celula(grade, 0, "Conta Contábil"), "1231-Máquinas");
    // Clicking B shows B's row only.
    arvore.setCurrentItem(a->child(0));
    QApplication::processEvents();
    ASSERT_EQ(grade.model()->rowCount(), 1);
    EXPECT_EQ(Celula(grade, 0, "Conta Contábil"), "1232-Terrenos");
    EXPECT_EQ(Celula(grade, 0, "Data"), "10/03/2024");
    Foto(j, "arvore_transferencias_conta");
    Clicar(grade, 0);
    // The register follows the tree's choice: the root is item 10, its first child opens as item
    // 11.
    EXPECT_EQ(ItemDoRegistro(AbrirCadastro(grade)), "11");
}

TEST_F(ConsultasAntigasJanela, ArvoreDasTransferenciasPorCentroDeCusto) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConsultaTransCCusto");
    Digitar(j, "pDataInicial", "01/01/2024");
    Digitar(j, "pDataFinal", "30/04/2024");
    Rodar(j);
    auto& arvore = Achar<QTreeWidget>(j, "tvTransferencia");
    ASSERT_EQ(arvore.topLevelItemCount(), 1);
    QTreeWidgetItem* centro5 = arvore.topLevelItem(0);
    ASSERT_EQ(centro5->childCount(), 1);
    ASSERT_EQ(centro5->child(0)->childCount(), 1);
    // The deepest node is chosen, two levels under the root, and the grid has to show that node's
    // centre, 9, and not the root's.
    arvore.setCurrentItem(centro5->child(0)->child(0));
    QApplication::processEvents();
    auto& grade = Achar<QTableView>(j, "dbgTransferencia");
    ASSERT_EQ(grade.model()->rowCount(), 1);
    EXPECT_EQ(Celula(grade, 0, "Centro de Custo"), "9-Pintura");
    Foto(j, "arvore_transferencias_centro");
}

TEST_F(ConsultasAntigasJanela, AglutinadosSeguemAAglutinacaoDaLinha) {
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConsultaAglutinado");
    Digitar(j, "pDataInicial", "01/05/2024");
    Digitar(j, "pDataFinal", "31/05/2024");
    Rodar(j);
    auto& mestre = Achar<QTableView>(j, "dbgAglutinacoes");
    auto& detalhe = Achar<QTableView>(j, "dbgAglutinados");
    ASSERT_EQ(mestre.model()->rowCount(), 2);
    // The first group is current as soon as the run ends, so its parts are listed without a click.
    ASSERT_EQ(detalhe.model()->rowCount(), 2);
    EXPECT_THAT(Celula(detalhe, 0, "Nro Lcto - Ítem - Adição - Descrição"), HasSubstr("Mesa"));
    // This date lies outside the period typed, May 2024: the period selects the groups, and their
    // parts are listed whatever their own dates.
    EXPECT_EQ(Celula(detalhe, 0, "Data"), "01/02/2022");
    Foto(j, "aglutinados");
    Clicar(mestre, 1);
    ASSERT_EQ(detalhe.model()->rowCount(), 2);
    // Both groups have two parts, so the count alone would not show that the detail changed; the
    // description does.
    EXPECT_THAT(Celula(detalhe, 0, "Nro Lcto - Ítem - Adição - Descrição"), HasSubstr("Cerca"));
    Clicar(detalhe, 1);
    EXPECT_EQ(ItemDoRegistro(AbrirCadastro(detalhe)), "34");
}

} // namespace
} // namespace ovex::test
