// The consultations from the main menu, as a person runs them: the panel typed, the run button,
// the grids read on screen, the register opened from a row and never from the total row.
// Pictures of each window go to the build folder.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "pack/encargos/OvexServicos.h"
#include "pack/movimentos/ServicosBaixa.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::test::Texto;

// Seeds one company with two assets, one depreciated at 100 and one at 10 percent a year, and then
// drives the consultation windows over them from the main menu. SetUp stores the accounts and
// posting rules before the assets, since the charges, the loss and the entries shown later all
// come from these rows. Each test opens the main window, triggers a menu action, types the
// parameters, clicks run and reads grids, tabs and labels as text. FQuitado and FPerdido carry the
// generated asset keys from SetUp to the tests, and Abas and Celula turn widgets into comparable
// strings.
class ConsultasJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Kalvara Indústria"}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "MATRIZ"}});
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"CLASSIFCONTA", "1.2.01"},
                               {"DESCRCONTA", "Máquinas"}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1}});
        InserirCfgEmpresaPat(1);
        // The user and the company are placed in the globals before an asset is created and before
        // a test opens the main window.
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        // 100 % a year from January: fully depreciated in December. Another at 10 %, lost in July.
        // The machines' table posts the month's charge: expense against accumulated depreciation.
        for (auto [conta, descricao] : {std::pair{3311, "Despesas de depreciação"}, std::pair{1019, "Depreciação acumulada"}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", conta}, {"CLASSIFCONTA", std::to_string(conta)},
                                   {"DESCRCONTA", descricao}, {"TIPOCONTA", 2}});
        Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 10}, {"DESCRHISTCTB", "DEPRECIAÇÃO"}});
        Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"DESCRISAO", "Máquinas"}});
        // The sign in NATUREZA tells the two sides apart: 1 on the expense account 3311, -1 on
        // 1019. The entries test relies on it when it expects 1019 in the "Credite" column of the
        // second entry.
        for (auto [seq, natureza, conta] : {std::tuple{1, 1, 3311}, std::tuple{2, -1, 1019}})
            Inserir("PATTABELACTBLCTO", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"SEQ", seq}, {"TIPOLANCAMENTO", "LF"},
                                         {"NATUREZA", natureza}, {"CONTACTBLCTO", conta}, {"CODIGOHISTCTB", 10},
                                         {"COMPLHISTCTB", "Depreciação [COMPET]"}, {"REGRAVALORLCTOCTB", "VLRENC"}});
        FQuitado = Bem(1, 100, "Torno CNC");
        FPerdido = Bem(2, 10, "Prensa");
        // The loss comes after Bem has generated the charges of the asset and returned its key.
        // Its date, 10 July 2024, is what the write-off period and the "Perdido em 10/07/2024"
        // label are checked against.
        pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(FPerdido, {2, Date::FromYMD(2024, 7, 10), 1, 0, 0, "Furto"}, 0);
        Inserir("PATHISTORICOCONVERSAO", {{"CODIGOHISTORICOCONVERSAO", 1}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 0}, {"DATA", Date::FromYMD(2023, 12, 31)},
                                          {"CODIGOBEM", FQuitado}});
    }
    // Stores an asset worth 1200 with its account and its depreciation rate, then generates its
    // charges and returns the generated key. The rate is yearly: 100 gives 1200 a year or 100 a
    // month, 10 gives 120 a year or 10 a month. The three rows share one start date and the two
    // values agree, so a change to one belongs in the others too.
    std::int64_t Bem(int numero, double taxa, const char* descricao) {
        const std::int64_t bem = Db().PegarProximaSequence("GEN_CODIGOBEM");
        const Date dia = Date::FromYMD(2024, 1, 5);
        Inserir("PATBEM", {{"CODIGOBEM", bem}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", numero}, {"ADICAO", 0},
                           {"DATAAQUISICAO", dia}, {"DATAINCORPORACAO", dia}, {"QUANTIDADE", 1}, {"VALOR", 1200},
                           {"DESCRISAO", descricao}});
        Inserir("PATBEMCONTACONTABIL", {{"CODIGOBEMCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOBEMCONTACONTABIL")},
                                        {"CODIGOEMPRESA", 1}, {"CODIGOBEM", bem}, {"CODIGOESTAB", 1},
                                        {"CONTACTB", 1010}, {"DATAINICIAL", dia}, {"QUANTIDADE", 1}, {"VALOR", 1200}});
        Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Db().PegarProximaSequence("GEN_CODIGOCFGBEM")}, {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", bem}, {"TIPODEPRECIACAO", 1}, {"DATAINICIAL", dia},
                              {"PERCENTUALENCARGO", taxa}});
        // Runs last, when the asset, its account and its rate are already stored.
        pack::TOvexServicos::RegerarEncargos(Ctx(), bem, {});
        return bem;
    }
    // Captions of the visible tabs, in tab order, with their "&" shortcut marks kept. Without a
    // name it takes the first tab widget found in the window. A missing tab widget yields an empty
    // list, so the comparison in the test fails instead of a null pointer being read.
    QStringList Abas(QWidget& janela, const char* nome = nullptr) {
        auto* tabs = nome ? janela.findChild<QTabWidget*>(nome) : janela.findChild<QTabWidget*>();
        QStringList visiveis;
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) visiveis << tabs->tabText(i);
        return visiveis;
    }
    // A literal 0 as the third argument picks this overload, because int is an exact match while
    // the caption overload would need a null pointer conversion.
    static QString Celula(kestro::qt::GradeDados& g, int linha, int coluna) {
        return g.model()->data(g.model()->index(linha, coluna)).toString();
    }
    // The cell under the column of that caption.
    static QString Celula(kestro::qt::GradeDados& g, int linha, const char* titulo) {
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (g.model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo)) return Celula(g, linha, c);
        // An unknown caption marks the test as failed but lets it go on with an empty text, so the
        // remaining checks still run.
        ADD_FAILURE() << "sem a coluna " << titulo;
        return {};
    }
    std::int64_t FQuitado = 0, FPerdido = 0;
};

// From the menu: the asset fully depreciated in December with the grand total painted below it;
// a double click on the total opens nothing, Ctrl+Enter on the asset opens its register on it.
TEST_F(ConsultasJanela, BensDepreciadosAbremOCadastroDaLinha) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPConsultaBensDepreciados");
    kestro::qt::JanelaProcesso& janela = ProcessoAtivo();
    EXPECT_EQ(Texto(janela.windowTitle()), "Consulta dos Bens 100% Depreciados");
    DigitarParametro(janela, "pDataInicial", "01/12/2024");
    DigitarParametro(janela, "pDataFinal", "31/12/2024");
    DigitarParametro(janela, "pCodigoEmpresa", "1");
    janela.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Abas(janela), (QStringList{"Mensagens", "Bens 100% Depreciados"}));
    kestro::qt::GradeDados& grade = Grade(janela, "nDBGridDados");
    // One asset and the total. The asset lost in July had charged only 10 a month and does not
    // appear.
    ASSERT_EQ(grade.model()->rowCount(), 2);
    EXPECT_EQ(Texto(Celula(grade, 0, "Descrição")), "Torno CNC");
    EXPECT_EQ(Texto(Celula(grade, 1, 0)), "  Total Geral");
    EXPECT_EQ(Texto(Celula(grade, 1, 7)), "1.200,00");
    EXPECT_TRUE(grade.model()->data(grade.model()->index(1, 7), Qt::FontRole).value<QFont>().bold());
    EXPECT_GT(grade.columnSpan(1, 0), 1); // the total's text runs across the first columns
    FotoDaFrente("consulta_bens_depreciados");

    // The number of open windows is taken before the double click, so that a register opened by
    // mistake would show as one more.
    const int janelas = int(Janela().Area().subWindowList().size());
    // visualRect answers in viewport coordinates, which is why the mouse event goes to the
    // viewport while the key event further down goes to the grid itself.
    const QPoint ponto = grade.visualRect(grade.model()->index(1, 7)).center();
    QMouseEvent duplo(QEvent::MouseButtonDblClick, ponto, grade.viewport()->mapToGlobal(ponto), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grade.viewport(), &duplo);
    QApplication::processEvents();
    EXPECT_EQ(int(Janela().Area().subWindowList().size()), janelas);
    // The double click was aimed at the total row, so the asset's row is made current before the
    // key is sent.
    grade.setCurrentIndex(grade.model()->index(0, 0));
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(&grade, &ctrlEnter);
    QApplication::processEvents();
    kestro::qt::JanelaRegistro& cadastro = RegistroAtivo();
    EXPECT_EQ(cadastro.Modulo().ClassName(), "TOvexDMPATBEM");
    // A cast to a reference throws when the module is of another type, so the test stops here and
    // no null pointer is used below.
    auto& bens = dynamic_cast<kestro::TnDMClientDataSet&>(cadastro.Modulo());
    EXPECT_EQ(bens.nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), FQuitado);
    EXPECT_TRUE(SemPassos());
}

// Every other consultation opens from the menu, runs on what the panel was given and shows its
// grids; the complete asset consultation shows only the pages the asset has.
TEST_F(ConsultasJanela, CadaConsultaPeloMenu) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPConsultaAquisicaoPeriodo");
    kestro::qt::JanelaProcesso& aquisicoes = ProcessoAtivo();
    DigitarParametro(aquisicoes, "pDataInicial", "01/01/2024");
    DigitarParametro(aquisicoes, "pDataFinal", "31/01/2024");
    aquisicoes.Botao("actExecutar")->click();
    QApplication::processEvents();
    // Both assets were acquired on 5 January 2024, inside the period; the third row is not an
    // asset.
    EXPECT_EQ(Grade(aquisicoes, "nDBGridDados").model()->rowCount(), 3);
    FotoDaFrente("consulta_aquisicoes");

    Acionar("actTOvexDPConsultaBaixasPeriodo");
    kestro::qt::JanelaProcesso& baixas = ProcessoAtivo();
    DigitarParametro(baixas, "pDataInicial", "01/07/2024");
    DigitarParametro(baixas, "pDataFinal", "31/07/2024");
    baixas.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Texto(Celula(Grade(baixas, "nDBGridDados"), 0, "Tipo Baixa")), "Perda");
    // The whole 1200 of the lost asset is counted, not what was left after its charges.
    EXPECT_EQ(Texto(Celula(Grade(baixas, "FDBGridTotal"), 0, 0)), "Total de baixas no período R$ 1.200,00");
    EXPECT_EQ(Grade(baixas, "FDBGridDet").model()->rowCount(), 3);
    FotoDaFrente("consulta_baixas_periodo");

    Acionar("actTOvexDPConsultaLancamentosContabeis");
    kestro::qt::JanelaProcesso& lancamentos = ProcessoAtivo();
    DigitarParametro(lancamentos, "pPeriodoInicial", "03/2024");
    DigitarParametro(lancamentos, "pPeriodoFinal", "03/2024");
    // The type is ticked by its position in the list, so a new or moved item ahead of it would
    // change what this consultation runs on.
    qobject_cast<QListWidget*>(lancamentos.Painel().Editor("pTipoLancamento")->Controle())
        ->item(1)
        ->setCheckState(Qt::Checked); // Fiscal
    lancamentos.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Abas(lancamentos, "AbasTabLancamentos"),
              (QStringList{"Lançamento &Contábil", "&Bens Relacionados", "Lançamentos &Gerenciais"}));
    // March is not posted: the service's entries, 1 and 2; choosing the second shows it and its assets.
    kestro::qt::GradeDados& lista = Grade(lancamentos, "Dados");
    ASSERT_EQ(lista.model()->rowCount(), 2);
    EXPECT_EQ(Texto(Celula(lista, 1, 0)), "Não contabilizado");
    // Row 1 is the credit entry. The events are processed before the detail grids are read, so
    // that they follow the new current row.
    lista.setCurrentIndex(lista.model()->index(1, 0));
    QApplication::processEvents();
    kestro::qt::GradeDados& entrada = Grade(lancamentos, "Contabil");
    ASSERT_EQ(entrada.model()->rowCount(), 1);
    EXPECT_EQ(Texto(Celula(entrada, 0, "Credite")), "1019");
    // March brings 100 from the asset at 100 percent and 10 from the one at 10 percent, joined in
    // one entry of 110. That is also why two assets are listed under it.
    EXPECT_EQ(Texto(Celula(entrada, 0, "Valor")), "110,00");
    EXPECT_EQ(Grade(lancamentos, "Bem").model()->rowCount(), 2);
    EXPECT_EQ(Texto(lancamentos.findChild<QLabel*>("TotalDebContabil")->text()), "110,00");
    EXPECT_EQ(Texto(lancamentos.findChild<QLabel*>("TotalLancCredContabil")->text()), "1");
    FotoDaFrente("consulta_lancamentos");

    Acionar("actTOvexDPConsultaBen");
    kestro::qt::JanelaProcesso& bem = ProcessoAtivo();
    // The parameter takes the generated key, not the asset number 2 given in SetUp.
    DigitarParametro(bem, "pCodigoBem", QString::number(FPerdido));
    bem.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Abas(bem), (QStringList{"Mensagens", "Informações"}));
    EXPECT_EQ(Abas(bem, "AbasTabInformacoes"),
              (QStringList{"&Configuração", "&Alocações", "&Encargo", "&Movimentação"}));
    // The loss is the one movement this asset has, so "Baixa" is the only page expected among the
    // movements.
    EXPECT_EQ(Abas(bem, "AbasTabMovimentacao"), (QStringList{"Baixa"}));
    EXPECT_EQ(Texto(bem.findChild<QLabel*>("Destaque")->text()), "Perdido em 10/07/2024");
    EXPECT_EQ(Texto(bem.findChild<QLineEdit*>("DescricaoBem")->text()), "Prensa");
    FotoDaFrente("consulta_completa_bem");

    Acionar("actTOvexDPConsultaHistoricoConversao");
    kestro::qt::JanelaProcesso& historico = ProcessoAtivo();
    // Runs with the panel as it opened. The single row expected is the one SetUp stored for
    // FQuitado, hence the description of the lathe.
    historico.Botao("actExecutar")->click();
    QApplication::processEvents();
    kestro::qt::GradeDados& grade = Grade(historico, "nDBGridHistorico");
    ASSERT_EQ(grade.model()->rowCount(), 1);
    EXPECT_EQ(Texto(Celula(grade, 0, "Descrição")), "Torno CNC");
    FotoDaFrente("consulta_historico_conversao");
    EXPECT_TRUE(SemPassos());
}

} // namespace
} // namespace ovex::test
