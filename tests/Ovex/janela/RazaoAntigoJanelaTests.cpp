// The legacy ledgers opened from the menu as a person opens them: the company and the period typed
// in the panel, the run button, the grid read with its title rows (a title per account, a
// sub-title per branch, the closing lines in bold), and the breakdown of a cost centre by ledger
// account on its own page. Pictures of the windows go to the build folder.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/VisualizacaoRelatorio.h"
#include "support/TextoPdf.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::test::Texto;
using ovex::test::TextoPdf;
using testing::ElementsAre;

// Builds a small set of assets whose balances can be worked out by hand, then runs two ledger
// processes on it through their windows. SetUp inserts the company, branches, accounts and cost
// centres first, then two items with their cost centre shares and monthly charges, through Item,
// Partilha and Encargo. The tests type a period, run the process and compare the grid, which Grade
// finds and Linhas flattens to text. The expected amounts all follow from the figures in SetUp, so
// changing one there changes both tests.
class RazaoAntigoJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Indústria Exemplo"}});
        for (auto [estab, apelido] : {std::pair{1, "Matriz"}, std::pair{2, "Filial Sul"}})
            Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", estab}, {"APELIDOESTAB", apelido}});
        // Account 12 has no item, so it must not show up in the ledger; the exact list of rows in
        // the first test would fail if it did.
        for (auto [conta, tipo, classif, descr] : {std::tuple{12, 1, "1.2", "IMOBILIZADO"},
                                                  std::tuple{1231, 2, "1.2.1", "MÁQUINAS E EQUIPAMENTOS"},
                                                  std::tuple{1232, 2, "1.2.2", "VEÍCULOS"}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", conta}, {"TIPOCONTA", tipo},
                                   {"CLASSIFCONTA", classif}, {"DESCRCONTA", descr}, {"CONTAIMOB", 1},
                                   {"TIPOENCARGO", 2}, {"LIMITEENCARGO", 100}});
        for (auto [centro, classif, descr] : {std::tuple{5, "1.1", "USINAGEM"}, std::tuple{7, "1.2", "MONTAGEM"}})
            Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", centro}, {"TIPOCENTROCUSTO", 2},
                                    {"CLASSIFCENTROCUSTO", classif}, {"DESCRCENTROCUSTO", descr}});
        InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", Date::FromYMD(2020, 1, 1)}});
        // A lathe of branch 1 moved to centre 7 on 01/02/2024, and a truck bought for branch 2.
        Item(1, 1231, 1, Date::FromYMD(2020, 6, 15), 1200, 240, "Torno");
        // This purchase falls inside the period the tests ask for, so its opening balance is 0,00
        // and the 600 appears as an addition. The lathe dates from 2020 and is already in the
        // opening balance.
        Item(2, 1232, 2, Date::FromYMD(2024, 1, 10), 600, 0, "Caminhão");
        Partilha(1, 5, Date::FromYMD(2020, 6, 15), 1200);
        // The second share does not replace the first: both rows stay, and the later date for the
        // same item and full value is what the cost centre ledger shows as a transfer from 5 to 7.
        Partilha(1, 7, Date::FromYMD(2024, 2, 1), 1200);
        Partilha(2, 7, Date::FromYMD(2024, 1, 10), 600);
        // January's charge of the lathe goes to centre 5, and those of February and March to
        // centre 7, in step with the move on 01/02. The truck has charges from February only. The
        // totals for the quarter are 3 x 12 = 36 and 2 x 6 = 12.
        for (int mes = 1; mes <= 3; ++mes) {
            Encargo(1, 1231, mes < 2 ? 5 : 7, mes, 12);
            if (mes > 1) Encargo(2, 1232, 7, mes, 6);
        }
        // The tests type dates but no company, so company 1 is given here, before any window
        // opens.
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
    }

    // One number serves as the key of both rows and as NUMEROITEM, so it must differ for each
    // item; Partilha and Encargo refer to the item by it. The rate is fixed at 12 percent a year,
    // which agrees with the monthly charges in SetUp: 1200 x 12% / 12 = 12 and 600 x 12% / 12 = 6.
    // The accumulated charge is simply stored, not worked out.
    void Item(std::int64_t item, std::int64_t conta, int estab, Date data, double valor, double acumulado,
              const char* descr) {
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", kestro::Value(item)},
                                  {"DATALCTOPAT", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor},
                                  {"DESCRPATRIMONIO", descr}});
        Inserir("PATRIMONIOOBJCTB",
                {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", kestro::Value(item)},
                 {"CODIGOPATRIMONIOOBJ", kestro::Value(item)}, {"CODIGOESTAB", estab}, {"CONTACTB", kestro::Value(conta)},
                 {"NUMEROITEM", kestro::Value(item)}, {"NUMEROADICAO", 0}, {"DATALCTOPAT", data}, {"QUANTIDADE", 1},
                 {"VALORPATRIMONIO", valor}, {"PERCENTENCARGO", 12.0}, {"VALORENCARGOACUM", acumulado},
                 {"BAIXADO", "0"}, {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)},
                 {"ORIGEMDADO", 2}});
    }
    void Partilha(std::int64_t item, std::int64_t centro, Date data, double valor) {
        Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", kestro::Value(item)},
                                        {"CODIGOCENTROCUSTO", kestro::Value(centro)}, {"DATALCTOPAT", data},
                                        {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                                        {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // Writes the same charge twice, once by account and once by cost centre, so that both ledgers
    // see equal amounts. The year is fixed at 2024 and the row spans the whole month: mes 2 gives
    // 01/02/2024 to 29/02/2024.
    void Encargo(std::int64_t item, std::int64_t conta, std::int64_t centro, int mes, double valor) {
        const Date inicio = Date::FromYMD(2024, mes, 1), fim = kestro::EndOfTheMonth(inicio);
        Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", kestro::Value(item)},
                                     {"CONTACTB", kestro::Value(conta)}, {"DATAINICIAL", inicio}, {"DATAFINAL", fim},
                                     {"VALORENCARGO", valor}, {"VALORPATRIMONIO", 0.0}, {"QUANTIDADE", 1}});
        Inserir("PATRIMONIOENCCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", kestro::Value(item)},
                                        {"CODIGOCENTROCUSTO", kestro::Value(centro)}, {"DATAINICIAL", inicio},
                                        {"DATAFINAL", fim}, {"CONTACTB", kestro::Value(conta)},
                                        {"VALORENCARGO", valor}});
    }

    // Throws instead of returning null, so a wrong grid name fails the test with that name in the
    // message.
    static QTableView& Grade(kestro::qt::JanelaProcesso& janela, const char* nome) {
        auto* grade = janela.findChild<QTableView*>(nome);
        if (!grade) throw std::logic_error(nome);
        return *grade;
    }
    // Turns each model row into one string of its trimmed cells joined by " | ". Empty cells are
    // dropped, so a title row becomes a single text, but a value's column can't be told from its
    // place in the string. It reads the model, not the screen, so rows scrolled out of sight count
    // too.
    static std::vector<std::string> Linhas(const QTableView& grade) {
        std::vector<std::string> linhas;
        const QAbstractItemModel* m = grade.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            std::vector<std::string> celulas;
            for (int c = 0; c < m->columnCount(); ++c) {
                const std::string t = kestro::Trim(Texto(m->index(r, c).data().toString()));
                if (!t.empty()) celulas.push_back(t);
            }
            linhas.push_back(kestro::Join(celulas, " | "));
        }
        return linhas;
    }
    // Pending events are processed after maximizing, so that the picture shows the final layout.
    // The folder is created here, and the result of save is not checked: a picture that can't be
    // written does not fail the test.
    void Foto(const char* nome) {
        Janela().Area().activeSubWindow()->showMaximized();
        QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        Janela().grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
    }
};

TEST_F(RazaoAntigoJanela, PorContaContabilPeloMenuAteAGrade) {
    AbrirJanelaPrincipal();
    // Where a person looks for it: with the other legacy consultations.
    QAction* entrada = Acao("actTOvexDPGerarRazaoContaCtb");
    ASSERT_NE(entrada, nullptr);
    // The entry's parent object is the menu that holds it, and that menu's parent is the one
    // above, so the path can be checked upwards without opening anything.
    auto* menu = qobject_cast<QMenu*>(entrada->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texto(menu->title()), "Consultas");
    EXPECT_EQ(Texto(qobject_cast<QMenu*>(menu->parent())->title()), "Antigo Patrimonial");
    EXPECT_EQ(Texto(entrada->text()), "Razão por Conta Contábil");
    // An absent entry yields nullptr, which differs from the menu already checked, so it fails
    // here with its name rather than crashing.
    for (const char* outro : {"actTOvexDPGerarRazaoCentroCusto", "actTOvexDPGerarRazaoLocalFisico"})
        EXPECT_EQ(Acao(outro) ? Acao(outro)->parent() : nullptr, menu) << outro;

    Acionar("actTOvexDPGerarRazaoContaCtb");
    kestro::qt::JanelaProcesso& razao = ProcessoAtivo();
    DigitarParametro(razao, "pDataInicial", "01/01/2024");
    DigitarParametro(razao, "pDataFinal", "31/03/2024");
    ASSERT_TRUE(razao.ExecutarAcao("actExecutar"));
    QApplication::processEvents();
    QTableView& grade = Grade(razao, "dbgRazao");
    // The whole grid is compared, in order. For account 1231 the charges start at 240 and gain 12
    // in each of three months, giving 276; for 1232 they go from 0 to 6 + 6 = 12.
    EXPECT_THAT(Linhas(grade),
                ElementsAre("1231   -   1.2.1   -   MÁQUINAS E EQUIPAMENTOS", "0001  -  Matriz",
                            "31/12/2023 | Valores Normais | Saldo Anterior | 1.200,00",
                            "31/03/2024 | Valores Normais | Saldo Atual | 1.200,00",
                            "01/01/2024 | Encargos | Saldo Anterior | 240,00",
                            "31/01/2024 | Encargos | Encargos no Período | 12,00",
                            "29/02/2024 | Encargos | Encargos no Período | 12,00",
                            "31/03/2024 | Encargos | Encargos no Período | 12,00",
                            "31/03/2024 | Encargos | Saldo Atual | 276,00",
                            "1232   -   1.2.2   -   VEÍCULOS", "0002  -  Filial Sul",
                            "31/12/2023 | Valores Normais | Saldo Anterior | 0,00",
                            "10/01/2024 | Valores Normais | Acrescimos Período | 600,00",
                            "31/03/2024 | Valores Normais | Saldo Atual | 600,00",
                            "01/01/2024 | Encargos | Saldo Anterior | 0,00",
                            "29/02/2024 | Encargos | Encargos no Período | 6,00",
                            "31/03/2024 | Encargos | Encargos no Período | 6,00",
                            "31/03/2024 | Encargos | Saldo Atual | 12,00"));
    const QAbstractItemModel& m = *grade.model();
    // The titles run across the row; the closings stand out; the branch in green.
    EXPECT_EQ(grade.columnSpan(0, 0), m.columnCount());
    // Row 3 is the closing balance of the first block and row 2 its opening balance, which must
    // stay in normal type.
    EXPECT_TRUE(m.index(3, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.index(2, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor("#008000"));
    Foto("razao_conta_contabil");

    // "Visualizar Impressão": the preview, then "Salvar PDF..." to a file, read back as text.
    const std::string pdf = ::testing::TempDir() + "razao_antigo_janela.pdf";
    // A file left by an earlier run would let the text checks pass without anything being saved.
    // Removing a file that does not exist is not an error.
    std::filesystem::remove(pdf);
    int paginas = 0;
    // Both answers are queued before the click that opens the preview, in the order the dialogs
    // appear: the preview's own button opens the file dialog. An ASSERT inside a lambda leaves
    // only the lambda, so paginas stays 0 if the wrong dialog comes, and the check after the click
    // stops the test.
    Responder([&](QDialog& d) {
        auto* previa = dynamic_cast<kestro::qt::VisualizacaoRelatorio*>(&d);
        ASSERT_NE(previa, nullptr);
        paginas = previa->Paginas();
        previa->resize(1024, 700);
        // This saves straight to the picture folder without creating it; the earlier call to Foto
        // has already done so.
        previa->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/razao_conta_contabil_visualizacao.png");
        previa->Botao(QStringLiteral("Salvar PDF..."))->click();
    });
    Responder([&](QDialog& d) {
        auto* arquivo = dynamic_cast<QFileDialog*>(&d);
        ASSERT_NE(arquivo, nullptr);
        arquivo->selectFile(QString::fromStdString(pdf));
        // accept is virtual, so this call through QDialog still runs the file dialog's own
        // handling of the selected name.
        d.accept();
    });
    razao.BotaoVisualizar()->click();
    EXPECT_TRUE(SemPassos());
    ASSERT_EQ(paginas, 1);
    const std::string texto = TextoPdf(pdf);
    EXPECT_THAT(texto, testing::HasSubstr("Razão por Conta Contábil"));
    EXPECT_THAT(texto, testing::HasSubstr("Período: 01/01/2024 a 31/03/2024"));
    // The patterns accept one or more spaces between the columns, because the gaps in text read
    // back from a PDF depend on the layout.
    EXPECT_THAT(texto, testing::ContainsRegex("Conta Contábil 1231 +- +1.2.1 +- +MÁQUINAS E EQUIPAMENTOS"));
    EXPECT_THAT(texto, testing::ContainsRegex("Filial 0002 +- +Filial Sul"));
    EXPECT_THAT(texto, testing::ContainsRegex("31/03/2024 +Encargos +Saldo Atual +276,00"));
    EXPECT_THAT(texto, testing::HasSubstr("Página 1 de 1"));

    // One branch only: the titles without the branch sub-titles.
    DigitarParametro(razao, "pCodigoEstab", "1");
    // The same window runs again and keeps the dates typed before; only the branch is added.
    ASSERT_TRUE(razao.ExecutarAcao("actExecutar"));
    QApplication::processEvents();
    // Eight rows: the title of account 1231, two lines of values and five of charges. The truck
    // belongs to branch 2 and drops out with its account, and row 1 is now the opening balance
    // where the branch sub-title stood.
    EXPECT_EQ(Linhas(Grade(razao, "dbgRazao")).size(), 8u);
    EXPECT_EQ(Linhas(Grade(razao, "dbgRazao"))[1], "31/12/2023 | Valores Normais | Saldo Anterior | 1.200,00");
}

TEST_F(RazaoAntigoJanela, PorCentroDeCustoComARelacaoPorConta) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPGerarRazaoCentroCusto");
    kestro::qt::JanelaProcesso& razao = ProcessoAtivo();
    DigitarParametro(razao, "pDataInicial", "01/01/2024");
    DigitarParametro(razao, "pDataFinal", "31/03/2024");
    auto* relac = qobject_cast<QCheckBox*>(razao.Painel().Editor("pRelacConta")->Controle());
    ASSERT_NE(relac, nullptr);
    // This option must be set before the run, since the breakdown read further down comes from
    // that same run.
    relac->setChecked(true);
    ASSERT_TRUE(razao.ExecutarAcao("actExecutar"));
    QApplication::processEvents();
    const std::vector<std::string> linhas = Linhas(Grade(razao, "dbgRazao"));
    // The lathe leaves centre 5 on 01/02 with its accumulated charge and enters centre 7.
    EXPECT_THAT(linhas, testing::Contains("01/02/2024 | Valores Normais | Saidas Trasferência | 1.200,00"));
    // 252 is the 240 accumulated at the start plus January's 12, the only charge made in centre 5
    // during the period. The same amount must leave one centre and enter the other.
    EXPECT_THAT(linhas, testing::Contains("01/02/2024 | Encargos | Saidas Trasferência | 252,00"));
    EXPECT_THAT(linhas, testing::Contains("01/02/2024 | Encargos | Entrada Transferência | 252,00"));
    EXPECT_THAT(linhas, testing::Contains("01/02/2024 | Valores Normais | Entrada Transferência | 1.200,00"));
    Foto("razao_centro_custo");

    auto* abas = razao.findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    int pagina = -1;
    // The page is found by its caption, not by a fixed position; -1 remains when no caption
    // matches, and the check below stops the test.
    for (int i = 0; i < abas->count(); ++i)
        if (Texto(abas->tabText(i)) == "Relação por Conta Contábil") pagina = i;
    ASSERT_GE(pagina, 0);
    abas->setCurrentIndex(pagina);
    const std::vector<std::string> relacao = Linhas(Grade(razao, "dbgRelacConta"));
    // The cells begin with branch, cost centre and account. In centre 7 the lathe closes at 252
    // received plus 12 for February and 12 for March, 276, the same closing balance as in the
    // ledger by account.
    EXPECT_THAT(relacao, testing::Contains("2 | 7 | 1232 | VEÍCULOS | 31/03/2024 | Valores Normais | Saldo Atual | 600,00"));
    EXPECT_THAT(relacao, testing::Contains("1 | 7 | 1231 | MÁQUINAS E EQUIPAMENTOS | 31/03/2024 | Encargos | Saldo Atual | 276,00"));
    Foto("razao_centro_custo_relacao");
}

} // namespace
} // namespace ovex::test
