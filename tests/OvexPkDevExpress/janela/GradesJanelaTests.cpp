// The grid consultations and the entry relation editor from the main menu, as a person uses them:
// the panel typed, the run button, the rows read on screen, a cell typed and saved. Pictures of
// each window go to the build folder.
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
#include "pack/bens/RegeneracaoBem.h"
#include "pack/encargos/OvexServicos.h"
#include "pack/movimentos/ServicosTransferencia.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::test::Texto;

// Sets up one company with two branches and two machines whose figures are small enough to work
// out by hand, then drives the real windows. The helpers read the grid's model as displayed, so
// expected values are formatted text such as "1.200,00", not numbers from a data set.
class GradesJanela : public JanelaFixture {
protected:
    // The base SetUp runs first because the database and context used below come from it. Company,
    // branches and accounts go in before the assets that refer to them, and an asset's
    // configuration goes in before the charges calculated from it.
    void SetUp() override {
        JanelaFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Kalvara Indústria"}});
        for (int estab : {1, 2})
            Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}, {"APELIDOESTAB", estab == 1 ? "MATRIZ" : "FILIAL"}});
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"CLASSIFCONTA", "1.2.01"},
                               {"DESCRCONTA", "Máquinas"}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1}});
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 3312}, {"CLASSIFCONTA", "3.3.12"},
                               {"DESCRCONTA", "Outras despesas"}, {"TIPOCONTA", 2}});
        InserirCfgEmpresaPat(1);
        // The session is user 1 in company 1, branch 1. The tests type just periods and dates into
        // the panels, never a company, and the arrangement test later looks for its saved row
        // under user 1.
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        g.SetExternalVar("gCodigoEstab", "1");
        // 1,200.00 at 10 % a year fiscal and 2,400.00 over 60 months corporate, from January.
        FTorno = Bem(1, "Torno CNC");
        // This second configuration, with TIPODEPRECIACAO 2, gives the lathe its corporate book:
        // 2,400.00 / 60 = 40.00 a month, so 120.00 from January to March and 2,280.00 left. The
        // press gets no such row, which is why its corporate columns read zero in the exported
        // file.
        Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Db().PegarProximaSequence("GEN_CODIGOCFGBEM")}, {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", FTorno}, {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1},
                              {"DATAINICIAL", Dia()}, {"VALORSOCIETARIO", 2400}, {"VIDAUTIL", 60}});
        // Bem already generated charges, but before the corporate configuration existed. They are
        // generated again here so that both books have theirs.
        pack::TOvexServicos::RegerarEncargos(Ctx(), FTorno, {});
        // A 12-month credit on its whole value.
        Inserir("PATCFGDACON", {{"CODIGOBEM", FTorno}, {"TIPODACONCREDITO", 2}, {"DATAINICIAL", Dia()},
                                {"DATAFINAL", Date::FromYMD(2024, 12, 31)}, {"BASECALCULO", 1200},
                                {"CDSITUATRIBUTPIS", 50}, {"CDSITUATRIBUTCOFINS", 50}});
        // The credits come from the row just inserted: 1,200.00 over January to December is 100.00
        // a month, the "Quota Mensal" the credits test reads.
        pack::RegeneracaoBem(Ctx()).RegerarCreditosDaconBem(FTorno, {});
        // Another machine moved to branch 2 on 15/03.
        FPrensa = Bem(2, "Prensa");
        // The transfer needs the asset already placed in branch 1, which Bem does. From then on
        // the press is listed under branch 2, while its charges from January on still count in
        // full.
        pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(FPrensa, {Date::FromYMD(2024, 3, 15), 2});
    }
    // One date serves for acquisition, incorporation and the start of both books. Although it is
    // the 5th, January counts as a whole month: the tests expect three charges by the end of
    // March.
    static Date Dia() { return Date::FromYMD(2024, 1, 5); }
    // Creates an asset with its account, its place in branch 1 and its fiscal configuration, then
    // generates the charges: 1,200.00 at 10 % a year is 120.00, or 10.00 a month. It returns the
    // generated CODIGOBEM, which is not the NUMEROBEM passed in; expectations must use the
    // returned key because the sequence decides it.
    std::int64_t Bem(int numero, const char* descricao) {
        const std::int64_t bem = Db().PegarProximaSequence("GEN_CODIGOBEM");
        Inserir("PATBEM", {{"CODIGOBEM", bem}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", numero}, {"ADICAO", 0},
                           {"DATAAQUISICAO", Dia()}, {"DATAINCORPORACAO", Dia()}, {"QUANTIDADE", 1}, {"VALOR", 1200},
                           {"DESCRISAO", descricao}});
        Inserir("PATBEMCONTACONTABIL", {{"CODIGOBEMCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOBEMCONTACONTABIL")},
                                        {"CODIGOEMPRESA", 1}, {"CODIGOBEM", bem}, {"CODIGOESTAB", 1},
                                        {"CONTACTB", 1010}, {"DATAINICIAL", Dia()}, {"QUANTIDADE", 1}, {"VALOR", 1200}});
        Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Db().PegarProximaSequence("GEN_CODIGOCFGBEM")}, {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", bem}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1},
                              {"DATAINICIAL", Dia()}, {"PERCENTUALENCARGO", 10}});
        pack::TOvexServicos::RegerarEncargos(Ctx(), bem, {});
        return bem;
    }
    // The click runs the button's handler before returning. Events it leaves queued are processed
    // here, so the grid is read after they have taken effect.
    static void Executar(kestro::qt::JanelaProcesso& janela) {
        janela.Botao("actExecutar")->click();
        QApplication::processEvents();
    }
    using JanelaFixture::Grade;
    // A grid process's main grid.
    static kestro::qt::GradeDados& Grade(QWidget& janela) { return Grade(janela, "cxGrid"); }
    // Finds a shown column by its exact title, starting at model column `desde`. Titles repeat
    // under different bands, so a later one is reached by starting past the earlier one. A hidden
    // column counts as absent and gives -1, which the arrangement test uses to prove that a column
    // was hidden.
    static int ColunaDe(kestro::qt::GradeDados& g, const char* titulo, int desde = 0) {
        for (int c = desde; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c) && g.model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo))
                return c;
        return -1;
    }
    // The row shown whose cell under `titulo` reads `texto`, -1 when none.
    static int LinhaCom(kestro::qt::GradeDados& g, const char* titulo, const QString& texto) {
        const int c = ColunaDe(g, titulo);
        // A missing title gives c = -1, which stops the loop before the first cell is read and
        // ends in the same -1 as a text not found. When several rows read the same, the first
        // wins.
        for (int r = 0; c >= 0 && r < g.model()->rowCount(); ++r)
            if (g.model()->data(g.model()->index(r, c)).toString() == texto) return r;
        return -1;
    }
    // An absent column is recorded as a failure and yields an empty text, so the test goes on and
    // reports its other cells too. The row is not checked here: callers assert that LinhaCom or
    // the row count gave a valid one first.
    static std::string Celula(kestro::qt::GradeDados& g, int linha, const char* titulo, int desde = 0) {
        const int c = ColunaDe(g, titulo, desde);
        if (c < 0) {
            ADD_FAILURE() << "sem a coluna " << titulo;
            return {};
        }
        return Texto(g.model()->data(g.model()->index(linha, c)).toString());
    }
    // The active assets' consultation from the menu, run for March.
    kestro::qt::JanelaProcesso& BensAtivosDeMarco() {
        // The window is fetched after the menu action because ProcessoAtivo returns the one in
        // front. The reference is good until that window is closed.
        Acionar("actTOvexDPConsultaBensAtivos");
        kestro::qt::JanelaProcesso& ativos = ProcessoAtivo();
        DigitarParametro(ativos, "pPeriodo", "03/2024");
        Executar(ativos);
        return ativos;
    }
    // The window in front is the asset register, on that asset.
    void EsperarCadastroDoBem(std::int64_t bem) {
        kestro::qt::JanelaRegistro& cadastro = RegistroAtivo();
        // The class name is compared without regard to case. The cast below is to a reference, so
        // a module of another kind throws and fails the test instead of being read wrongly.
        EXPECT_TRUE(kestro::SameText(cadastro.Modulo().ClassName(), "TOvexDMPATBEM"));
        EXPECT_EQ(dynamic_cast<kestro::TnDMClientDataSet&>(cadastro.Modulo()).nClientDataSet().FieldByName("CODIGOBEM").AsInteger(),
                  bem);
    }
    std::int64_t FTorno = 0, FPrensa = 0;
};

// The three books side by side, January to March, under their bands; a display form of one pair
// shows only those books and their difference.
TEST_F(GradesJanela, ComparativoDepreciacoesPeloMenu) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPComparativoDepreciacoes");
    kestro::qt::JanelaProcesso& janela = ProcessoAtivo();
    EXPECT_EQ(Texto(janela.windowTitle()), "Comparativo Depreciações");
    DigitarParametro(janela, "pPeriodoInicial", "01/2024");
    DigitarParametro(janela, "pPeriodoFinal", "03/2024");
    Executar(janela);
    kestro::qt::GradeDados& grade = Grade(janela, "cxGridPrincipal");
    const int torno = LinhaCom(grade, "Descrição", "Torno CNC");
    ASSERT_GE(torno, 0);
    // The first "Valor" is the fiscal one and the anchor for the later books. Each book takes
    // three columns in the order Valor, Depreciação, Residual, so searching from fiscal + 1 finds
    // the corporate Valor, and from fiscal + 3, past the fiscal Residual at fiscal + 2, the
    // corporate Residual.
    const int fiscal = ColunaDe(grade, "Valor");
    EXPECT_EQ(Celula(grade, torno, "Valor"), "1.200,00");
    // Three months at 10.00 make 30.00, and 1,200.00 - 30.00 leaves 1,170.00.
    EXPECT_EQ(Celula(grade, torno, "Depreciação"), "30,00");
    EXPECT_EQ(Celula(grade, torno, "Residual"), "1.170,00");
    EXPECT_EQ(Celula(grade, torno, "Valor", fiscal + 1), "2.400,00");
    EXPECT_EQ(Celula(grade, torno, "Residual", fiscal + 3), "2.280,00");
    // Fiscal minus corporate: 1,170.00 - 2,280.00 = -1,110.00. It is negative because the
    // corporate book has more left to depreciate.
    EXPECT_EQ(Celula(grade, torno, "Diferença Residual"), "-1.110,00");
    EXPECT_GE(LinhaCom(grade, "Descrição", "Prensa"), 0);
    FotoDaFrente("comparativo_depreciacoes");

    // The same window is run again with another display form; the periods typed before still
    // stand.
    DigitarParametro(janela, "pFormaDepreciacao", "Comparativo Fiscal/Societário");
    Executar(janela);
    kestro::qt::GradeDados& par = Grade(janela, "cxGridPrincipal");
    int visiveis = 0;
    // Hidden columns stay in the model, so columnCount alone would count the books not chosen. The
    // 16 shown are nine describing the asset, three for each of the two books and one difference.
    for (int c = 0; c < par.model()->columnCount(); ++c) visiveis += par.isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(visiveis, 16);

    // What the grid shows, exported from its header's menu: bands, titles and rows as on screen.
    const std::string arquivo = (QDir::tempPath() + "/comparativo_janela.csv").toStdString();
    // Both answers are handed over before the export is triggered, because an open dialog would
    // hold up the test at the trigger call. They go in the order the dialogs appear: this one
    // chooses the file, the next accepts the closing message.
    Responder([&](QDialog& d) {
        auto* dialogo = dynamic_cast<QFileDialog*>(&d);
        ASSERT_NE(dialogo, nullptr);
        dialogo->selectFile(QString::fromStdString(arquivo));
        d.accept();
    });
    Responder([](QDialog& d) { d.accept(); });
    auto* menu = par.findChild<QMenu*>("MenuTitulos");
    ASSERT_NE(menu, nullptr);
    QAction* exportar = menu->findChild<QAction*>("actExportar");
    ASSERT_NE(exportar, nullptr);
    exportar->trigger();
    EXPECT_EQ(Mensagens().back(), "2 linha(s) gravada(s) em " + arquivo + ".");
    // Binary mode keeps the line ends as written. In text mode Windows would turn each \r\n into
    // \n and the comparison below would fail.
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << in.rdbuf();
    // The whole file is compared, so column order and separators matter as well. Amounts carry no
    // thousands point here, 1200,00 against 1.200,00 on screen, and a month is written as its
    // first day. Nine empty cells on the band line stand over the asset's columns. With no
    // corporate book, the press has 0,00 there and a difference of 1170,00 - 0,00 = 1170,00.
    EXPECT_EQ(texto.str(),
              ";;;;;;;;;Fiscal;;;Societária;;;Fiscal/Societário\r\n"
              "Estabelecimento;Chave Lançamento;Descrição;Número Bem;Adição;Data Aquisição;Período Inicial;Período Final;"
              "Conta Contábil;Valor;Depreciação;Residual;Valor;Depreciação;Residual;Diferença Residual\r\n"
              "1;" + std::to_string(FTorno) + ";Torno CNC;1;0;05/01/2024;01/01/2024;01/03/2024;1010;1200,00;30,00;1170,00;"
              "2400,00;120,00;2280,00;-1110,00\r\n"
              "2;" + std::to_string(FPrensa) + ";Prensa;2;0;05/01/2024;01/01/2024;01/03/2024;1010;1200,00;30,00;1170,00;"
              "0,00;0,00;0,00;1170,00\r\n");
    std::remove(arquivo.c_str());
    EXPECT_TRUE(SemPassos());
}

// Active assets at the end of March in the fiscal book, charges of March over the chart, March's
// credits by rule, and the transfers of March with the place left and the place reached.
TEST_F(GradesJanela, ConsultasDeGradePeloMenu) {
    AbrirJanelaPrincipal();
    kestro::qt::JanelaProcesso& ativos = BensAtivosDeMarco();
    kestro::qt::GradeDados& bens = Grade(ativos);
    // The press counts as well: moving to another branch in March does not end it as an active
    // asset.
    ASSERT_EQ(bens.model()->rowCount(), 2);
    const int torno = LinhaCom(bens, "Descrição", "Torno CNC");
    ASSERT_GE(torno, 0);
    // March alone is 10.00, and the total since January is 30.00.
    EXPECT_EQ(Celula(bens, torno, "Encargos Mês"), "10,00");
    EXPECT_EQ(Celula(bens, torno, "Total Encargos"), "30,00");
    EXPECT_EQ(Celula(bens, torno, "Residual"), "1.170,00");
    EXPECT_EQ(Celula(bens, torno, "Situação"), "Normal");
    FotoDaFrente("consulta_bens_ativos");
    // "Abrir Cadastro" opens the asset register on the row's asset.
    bens.setCurrentIndex(bens.model()->index(torno, ColunaDe(bens, "Descrição")));
    // The button works on the grid's current row, so the index set just above decides which asset
    // opens.
    ativos.Botao("actAbrirCadastro")->click();
    QApplication::processEvents();
    EsperarCadastroDoBem(FTorno);

    Acionar("actTOvexDPConsultaEncargos");
    // The register opened above was in front until this menu action, so the window has to be
    // fetched anew after each one.
    kestro::qt::JanelaProcesso& encargos = ProcessoAtivo();
    DigitarParametro(encargos, "pPeriodo", "03/2024");
    Executar(encargos);
    kestro::qt::GradeDados& plano = Grade(encargos);
    ASSERT_GT(plano.model()->rowCount(), 0);
    // March's fiscal charge of the two machines on their account.
    const int maquinas = LinhaCom(plano, "Código Alocação", "1010");
    ASSERT_GE(maquinas, 0);
    EXPECT_EQ(Celula(plano, maquinas, "Descrição Alocação"), "Máquinas");
    // Two machines at 10.00 each. The transfer changed the branch but not the account, so the
    // press still adds its full March charge to 1010.
    EXPECT_EQ(Celula(plano, maquinas, "Valor"), "20,00");
    FotoDaFrente("consulta_encargos");

    Acionar("actTOvexDPConsultaCreditosDACON");
    kestro::qt::JanelaProcesso& creditos = ProcessoAtivo();
    DigitarParametro(creditos, "pPeriodo", "03/2024");
    Executar(creditos);
    kestro::qt::GradeDados& regras = Grade(creditos);
    ASSERT_EQ(regras.model()->rowCount(), 1);
    EXPECT_EQ(Celula(regras, 0, "Descrição"), "Regra 1/12 Avos");
    EXPECT_EQ(Celula(regras, 0, "Quota Mensal"), "100,00");
    FotoDaFrente("consulta_creditos");
    // A double click on a credit opens its asset.
    std::vector<kestro::qt::GradeDados*> grades;
    // The credits window holds a second grid with the assets behind the rule. It is found by
    // elimination, as the one grid that is not the main one; the size check guards against picking
    // a wrong one should the window gain another.
    for (QWidget* w : creditos.findChildren<QWidget*>())
        if (auto* g = dynamic_cast<kestro::qt::GradeDados*>(w); g && g != &regras) grades.push_back(g);
    ASSERT_EQ(grades.size(), 1u);
    kestro::qt::GradeDados& detalhe = *grades.front();
    ASSERT_EQ(detalhe.model()->rowCount(), 1);
    EXPECT_EQ(Celula(detalhe, 0, "Descrição"), "Torno CNC");
    // visualRect answers in viewport coordinates, so the event must go to the viewport and not to
    // the grid itself. The event also needs the screen position, hence mapToGlobal. Sending it
    // directly delivers the double click at once, without the presses that come before it in real
    // use.
    const QRect celula = detalhe.visualRect(detalhe.model()->index(0, ColunaDe(detalhe, "Descrição")));
    QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(celula.center()),
                      detalhe.viewport()->mapToGlobal(QPointF(celula.center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(detalhe.viewport(), &duplo);
    QApplication::processEvents();
    EsperarCadastroDoBem(FTorno);

    Acionar("actTOvexDPConsultaTransferenciasPeriodo");
    kestro::qt::JanelaProcesso& transf = ProcessoAtivo();
    DigitarParametro(transf, "pDataInicial", "01/03/2024");
    DigitarParametro(transf, "pDataFinal", "31/03/2024");
    Executar(transf);
    kestro::qt::GradeDados& lista = Grade(transf);
    // The lathe never moved, so the press's transfer on the 15th is the single row between the two
    // dates.
    ASSERT_EQ(lista.model()->rowCount(), 1);
    EXPECT_EQ(Celula(lista, 0, "Descrição"), "Prensa");
    EXPECT_EQ(Celula(lista, 0, "Data Transferência"), "15/03/2024");
    FotoDaFrente("consulta_transferencias");
    EXPECT_TRUE(SemPassos());
}

// Corporate entries of March tied to an asset typed in the grid; "Gravar" writes the tie.
TEST_F(GradesJanela, RelacionamentoBemLancamentoGrava) {
    // Both entries are of type LS, in branch 1 and inside March, so the editor lists them both.
    // They differ in key and amount, 601.00 and 602.00, which lets the saved row be told apart.
    for (int chave : {501, 502})
        Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", chave}, {"CODIGOESTAB", 1},
                            {"DATALCTOCTB", Date::FromYMD(2024, 3, 10)}, {"TIPOLANCAMENTO", "LS"},
                            {"CONTACTBDEB", 1010}, {"CONTACTBCRED", 3312}, {"VALORLCTOCTB", 100.0 + chave},
                            {"TRANSCTB", chave}});
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPRELACBEMLCTOCTB");
    kestro::qt::JanelaProcesso& janela = ProcessoAtivo();
    DigitarParametro(janela, "pDataInicial", "01/03/2024");
    DigitarParametro(janela, "pDataFinal", "31/03/2024");
    Executar(janela);
    kestro::qt::GradeDados& grade = Grade(janela);
    ASSERT_EQ(grade.model()->rowCount(), 2);
    const int bem = ColunaDe(grade, "Bem");
    ASSERT_GE(bem, 0);
    // The asset cell has to accept typing before the next step can mean anything, while the
    // entry's own amount must stay read-only.
    ASSERT_TRUE(grade.model()->flags(grade.model()->index(0, bem)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grade.model()->flags(grade.model()->index(0, ColunaDe(grade, "Valor"))) & Qt::ItemIsEditable);
    // Setting the text under EditRole is what a cell editor does when it commits, so the value
    // takes the same path as typed input. The text is the asset's key, CODIGOBEM, and setData
    // returns false if the model turns it down.
    ASSERT_TRUE(grade.model()->setData(grade.model()->index(0, bem), QString::number(FTorno), Qt::EditRole));
    QApplication::processEvents();
    FotoDaFrente("relacionamento_bem_lancamento");
    janela.Botao("actGravar")->click();
    QApplication::processEvents();
    // The table is queried directly, since the grid would show the typed asset even without a
    // save. Row 0 was the one edited, so the tie must belong to entry 501.
    auto rs = Db().ExecutarSQL("select CHAVELCTOCTB, CODIGOBEM from PATRELACBEMLCTOCTB");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(0).AsInteger(), 501);
    EXPECT_EQ(rs->Field(1).AsInteger(), FTorno);
    EXPECT_TRUE(SemPassos());
}

// A consultation of one's own: the asset register chosen in the designer, two of its fields shown,
// one filtered; saved under its title it is a new menu entry, which runs it.
TEST_F(GradesJanela, ConsultaPersonalizadaMontadaGravadaERodadaPeloMenu) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPConfiguradorConsultaPersonalizada");
    kestro::qt::JanelaProcesso& gerador = ProcessoAtivo();
    EXPECT_EQ(Texto(gerador.windowTitle()), "Gerador de Consultas");
    kestro::qt::GradeDados& cadastros = Grade(gerador, "dbgTabelas");
    const int bens = LinhaCom(cadastros, "Cadastro", "Cadastro Bem");
    ASSERT_GE(bens, 0) << Celula(cadastros, 1, "Cadastro");
    const int usar = ColunaDe(cadastros, "Usar");
    // Setting CheckStateRole does what a click on the check box does. The events are then
    // processed before the field grid is read, because its rows depend on the register ticked
    // here.
    ASSERT_TRUE(cadastros.model()->setData(cadastros.model()->index(bens, usar), Qt::Checked, Qt::CheckStateRole));
    QApplication::processEvents();
    kestro::qt::GradeDados& campos = Grade(gerador, "dbgCampos");
    // Both row numbers are looked up once and reused for the edits below, which holds as long as
    // ticking or filtering a field does not reorder the list.
    const int descricao = LinhaCom(campos, "Campo", "Descrição");
    const int numero = LinhaCom(campos, "Campo", "Número Bem");
    ASSERT_GE(descricao, 0);
    ASSERT_GE(numero, 0);
    QAbstractItemModel& m = *campos.model();
    ASSERT_TRUE(m.setData(m.index(numero, ColunaDe(campos, "Mostrar")), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(m.setData(m.index(descricao, ColunaDe(campos, "Mostrar")), Qt::Checked, Qt::CheckStateRole));
    // The comparison and its value are separate cells of the same row. Together they keep
    // descriptions beginning with "Torno", so "Torno CNC" stays, "Prensa" goes and the result has
    // one row.
    ASSERT_TRUE(m.setData(m.index(descricao, ColunaDe(campos, "Filtro")), QString::fromUtf8("começa com"), Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(descricao, ColunaDe(campos, "Valor do Filtro")), "Torno", Qt::EditRole));
    DigitarParametro(gerador, "pTitulo", "Tornos");
    Executar(gerador);
    EXPECT_EQ(Grade(gerador, "dbgResultado").model()->rowCount(), 1);
    FotoDaFrente("gerador_consultas");
    // Saving is a step apart from running. The title typed earlier is what the query below looks
    // for and what the menu entry will be called.
    gerador.Botao("actGravarConsulta")->click();
    QApplication::processEvents();
    EXPECT_EQ(Db().PegarValorCampo("CONSULTAPERSONALIZADA", "count(*)", "TITULO = 'Tornos'", {}).AsInteger(), 1);

    // Opening the menu again shows the new entry.
    Janela().AtualizarEstados();
    QAction* entrada = nullptr;
    for (QAction* a : AcoesDoMenu())
        if (a->text() == "Tornos") entrada = a;
    ASSERT_NE(entrada, nullptr);
    entrada->trigger();
    kestro::qt::JanelaProcesso& consulta = ProcessoAtivo();
    EXPECT_EQ(Texto(consulta.windowTitle()), "Tornos");
    Executar(consulta);
    kestro::qt::GradeDados& resultado = Grade(consulta);
    ASSERT_EQ(resultado.model()->rowCount(), 1);
    // No filter is typed in this window, so finding the lathe alone shows that the filter was
    // saved with the consultation.
    EXPECT_EQ(Celula(resultado, 0, "Descrição"), "Torno CNC");
    FotoDaFrente("consulta_personalizada");
    EXPECT_TRUE(SemPassos());
}

// The person's arrangement of the active assets' grid (a column hidden, rows grouped by account)
// is kept for the user and comes back the next time the consultation is opened.
TEST_F(GradesJanela, ArranjoDaGradeFicaParaOUsuario) {
    AbrirJanelaPrincipal();
    {
        // The block keeps this reference from outliving its window, which FecharJanelas closes
        // further down.
        kestro::qt::GradeDados& bens = Grade(BensAtivosDeMarco());
        auto* menu = bens.findChild<QMenu*>("MenuTitulos");
        ASSERT_NE(menu, nullptr);
        // SetColunaMenu stands in for the right click on a header: the menu's next action applies
        // to that column. Each index is looked up just before use.
        bens.SetColunaMenu(ColunaDe(bens, "Quantidade"));
        menu->findChild<QAction*>("actOcultarColuna")->trigger();
        bens.SetColunaMenu(ColunaDe(bens, "Conta Contábil"));
        menu->findChild<QAction*>("actAgruparColuna")->trigger();
        // The column chooser: "Adição" unticked.
        Responder([](QDialog& d) {
            auto* lista = d.findChild<QListWidget*>("Colunas");
            ASSERT_NE(lista, nullptr);
            const QList<QListWidgetItem*> itens = lista->findItems(QString::fromUtf8("Adição"), Qt::MatchExactly);
            ASSERT_EQ(itens.size(), 1);
            itens.front()->setCheckState(Qt::Unchecked);
            d.accept();
        });
        menu->findChild<QAction*>("actEscolherColunas")->trigger();
        // processEvents would not wait for a timer that is not yet due. Running the event loop for
        // 600 ms gives delayed work time to finish before the grid and the saved arrangement are
        // checked.
        QTest::qWait(600);
        EXPECT_EQ(ColunaDe(bens, "Adição"), -1);
        EXPECT_EQ(ColunaDe(bens, "Quantidade"), -1);
        // A group's heading is a row of its own, with its text in the first shown column, here
        // "Estabelecimento". It is made of the column title, the shared value and the number of
        // rows: both machines are on account 1010, hence (2).
        EXPECT_GE(LinhaCom(bens, "Estabelecimento", "Conta Contábil: 1010 (2)"), 0);
        FotoDaFrente("consulta_bens_ativos_agrupada");
    }
    // Three changes were made to the grid, but they end up in one row for the user, not one row
    // per change.
    EXPECT_EQ(Db().PegarValorCampo("CFGGRADEUSUARIO", "count(*)", "CODIGOUSUARIO = 1", {}).AsInteger(), 1);
    // The windows are closed so that the next grid is a new one. Hidden columns and groups found
    // in it can then come only from what was saved.
    FecharJanelas();

    kestro::qt::GradeDados& bens = Grade(BensAtivosDeMarco());
    EXPECT_EQ(ColunaDe(bens, "Quantidade"), -1);
    EXPECT_EQ(ColunaDe(bens, "Adição"), -1);
    EXPECT_GE(LinhaCom(bens, "Estabelecimento", "Conta Contábil: 1010 (2)"), 0);
    EXPECT_TRUE(SemPassos());
}

} // namespace
} // namespace ovex::test
