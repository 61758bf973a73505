// The reports as a person reaches them in the program's window: the menu entry, the panel typed
// in, "Visualizar Impressão", the preview with its pages, and "Salvar PDF..." in the file dialog;
// the PDF then read back as text. Pictures of the windows go to the build folder.
#include "OvexPk/relatorios/RelatoriosFixture.h"
#include "QtTestApp.h"
#include "DigitarParametro.h"
#include "support/TextoPdf.h"

#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro-qt/VisualizacaoRelatorio.h"
#include "kestro/app/MenuModel.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/report/PaginadorRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace ovex::test {
namespace {

using kestro::test::DigitarParametro;

using kestro::test::Texto;
using testing::HasSubstr;

class RelatoriosJanela : public RelatoriosFixture {
protected:
    void SetUp() override {
        // Qt allows no widget before the application object exists, so this comes first.
        kestro::test::AppQt();
        RelatoriosFixture::SetUp();
        // The suite's dictionary gives the panels their captions, as in the program.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN));
        MontarEmpresa();
        // The context gets only a pointer to FUi, which the fixture owns. The user, company and
        // branch are set before the menu and the windows are built; the tests type no company into
        // the panels.
        Ctx().SetUI(&FUi);
        Ctx().GetGlobals().SetUsuario(1, "ANA");
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        Ctx().GetGlobals().SetExternalVar("gCodigoEstab", "1");
        FMenu = std::make_unique<kestro::app::MenuModel>(Ctx());
        FMenu->Montar();
        FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(Ctx(), *FMenu, FUi, "Kalvara - Dravik");
        FJanela->resize(1024, 700);
        FJanela->show();
    }
    void TearDown() override {
        // The window was built on the menu model and its process windows hold objects from the
        // plug-ins, so it goes first and the base, which unloads the plug-ins, last. The context's
        // pointer to FUi is cleared in between.
        FJanela.reset();
        FMenu.reset();
        Ctx().SetUI(nullptr);
        RelatoriosFixture::TearDown();
    }
    // The menu entry at that path of captions, as the menu bar shows it.
    QAction* Menu(const std::vector<QString>& caminho) {
        // Goes down one menu level per caption, comparing without the & that marks a shortcut
        // letter. An unknown caption or an empty path gives null, and of two equal captions on one
        // level the later wins. An entry without a submenu leaves the list as it was, so it
        // belongs at the end of the path.
        QList<QAction*> acoes = FJanela->menuBar()->actions();
        QAction* achada = nullptr;
        for (const QString& parte : caminho) {
            achada = nullptr;
            for (QAction* a : acoes)
                if (a->text().remove('&') == parte) achada = a;
            if (!achada) return nullptr;
            if (achada->menu()) acoes = achada->menu()->actions();
        }
        return achada;
    }
    kestro::qt::JanelaProcesso& Abrir(const std::vector<QString>& caminho) {
        // The method returns a reference, so a missing entry or window is reported by an
        // exception, which GoogleTest counts as a failure. The opened window is taken as the
        // area's active one, and the reference lasts until it is closed.
        QAction* acao = Menu(caminho);
        if (!acao) throw std::logic_error("sem menu " + Texto(caminho.back()));
        acao->trigger();
        auto* janela = dynamic_cast<kestro::qt::JanelaProcesso*>(FJanela->Area().activeSubWindow()->widget());
        if (!janela) throw std::logic_error("sem janela de processo");
        return *janela;
    }
    // "Visualizar Impressão" answered as a person would: the pages looked at, "Salvar PDF..." into
    // `pdf`; gives the page count the preview showed.
    int VisualizarESalvar(kestro::qt::JanelaProcesso& j, const std::string& pdf, const char* foto) {
        // A PDF left by an earlier run would hide a save that failed. The page count stays 0 if no
        // preview opens, which the callers check.
        std::filesystem::remove(pdf);
        int paginas = 0;
        // Clicking the save button in the preview opens the file dialog, so the responder is
        // called again while its first call is still running; the type of the dialog decides which
        // step is answered.
        FUi.SetResponder([&](QDialog& d) {
            if (auto* previa = dynamic_cast<kestro::qt::VisualizacaoRelatorio*>(&d)) {
                paginas = previa->Paginas();
                EXPECT_EQ(previa->TotalPaginas()->text(), QStringLiteral("de %1").arg(paginas));
                previa->resize(1024, 700);
                // Saving a picture does not create folders, so the path has to exist first.
                QDir().mkpath(OVEX_SCREENSHOT_DIR);
                previa->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + foto + "_visualizacao.png");
                previa->Botao(QStringLiteral("Salvar PDF..."))->click();
            } else if (auto* arquivo = dynamic_cast<QFileDialog*>(&d)) {
                arquivo->selectFile(QString::fromStdString(pdf));
                d.accept();
            }
        });
        j.BotaoVisualizar()->click();
        // The responder holds references to the arguments and to paginas, which end with this
        // method, so it must not stay installed.
        FUi.SetResponder({});
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        j.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + foto + "_janela.png");
        return paginas;
    }

    // What the run wrote in the window's tree.
    static std::string Mensagens(kestro::qt::JanelaProcesso& j) {
        std::string texto;
        // The iterator also visits nested items, so messages below the first level are included.
        for (QTreeWidgetItemIterator it(&j.Arvore()); *it; ++it) texto += Texto((*it)->text(0)) + "\n";
        return texto;
    }

    // Members are destroyed in reverse order, so the window ends before the menu model and the
    // interface it was given.
    kestro::qt::QtUserInterface FUi;
    std::unique_ptr<kestro::app::MenuModel> FMenu;
    std::unique_ptr<kestro::qt::JanelaPrincipal> FJanela;
};

TEST_F(RelatoriosJanela, RazaoPeloMenuNaGradeENoPdf) {
    kestro::qt::JanelaProcesso& j = Abrir({"Consultas", "Razão", "Gerar Razão por Conta Contábil"});
    DigitarParametro(j, "pDataInicial", "01/07/2024");
    DigitarParametro(j, "pDataFinal", "31/12/2024");
    // The panel takes the option by its caption, where the tests without a window pass 0 for the
    // same book.
    DigitarParametro(j, "pTipoEncargo", "Fiscal");
    j.Botao("actExecutar")->click();
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    j.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/razao_resultado.png");
    ASSERT_NE(j.Grade(), nullptr);
    const QAbstractItemModel* grade = j.Grade()->model();
    // One branch title, two account subtitles and eight rows of asset values already make eleven.
    ASSERT_GT(grade->rowCount(), 10);
    // The title's row is the branch; a balance shows its operation by name.
    EXPECT_EQ(Texto(grade->index(0, 1).data().toString()), "       1 - Matriz");
    bool saldo = false;
    for (int r = 0; r < grade->rowCount(); ++r)
        saldo = saldo || grade->index(r, 2).data().toString() == "Saldo Atual";
    EXPECT_TRUE(saldo);

    const std::string pdf = ::testing::TempDir() + "razao_janela.pdf";
    const int paginas = VisualizarESalvar(j, pdf, "razao");
    ASSERT_GE(paginas, 1);
    // The count shown by the preview is compared with the saved file, so a page lost in saving
    // would show.
    EXPECT_EQ(PaginasPdf(pdf), paginas);
    const std::string texto = TextoPdf(pdf);
    EXPECT_THAT(texto, HasSubstr("Razão por Conta Contábil"));
    EXPECT_THAT(texto, HasSubstr("Período: 01/07/2024 a 31/12/2024 - Encargo: Fiscal"));
    EXPECT_THAT(texto, HasSubstr("1.2.3.01   -   Máquinas"));
    EXPECT_THAT(texto, HasSubstr("Saída por Transferência"));
    EXPECT_THAT(texto, HasSubstr("Saldo Atual"));
    EXPECT_THAT(texto, HasSubstr("Página 1 de"));
}

TEST_F(RelatoriosJanela, CadaRelatorioDoMenuVisualizadoESalvo) {
    // The parameters are typed in the order listed. 2.800,00 equals the purchase values of A, C
    // and B, 1.200,00 + 1.000,00 + 600,00, and the supplier expected in the first report comes
    // from A's purchase document, A being the asset transferred.
    const struct {
        const char* Caption;
        std::vector<std::pair<const char*, QString>> Parametros;
        std::vector<std::string> Textos; // title, a control-break total, a value
        const char* Foto;
    } casos[] = {
        {"Relação de Bens Transferidos - Conta Contábil",
         {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
         {"Relação de Bens Transferidos - Conta Contábil", "Total Geral", "Metalúrgica Sul", "1.200,00"},
         "bens_transferidos"},
        {"Relação Geral de Bens Conta Contábil",
         {{"pDataInicial", "01/07/2024"},
          {"pDataFinal", "31/12/2024"},
          {"pDataAquisicaoInicial", "01/01/2020"},
          {"pDataAquisicaoFinal", "31/12/2024"},
          {"pModelo", "Analítico"}},
         {"Relação Geral de Bens Conta Contábil", "*** Total Conta Contábil 1010 - Máquinas",
          "*** Total Periodo 01/07/2024 a 31/12/2024", "2.800,00"},
         "relacao_geral"},
        {"Movimentação Geral",
         {{"pModelo", "Analítico"},
          {"pFormaDeprec", "Fiscal"},
          {"pDataInicial", "01/07/2024"},
          {"pDataFinal", "31/12/2024"},
          {"pListarTaxaEncargo", "Não"},
          {"pOrdem", "Código do Bem"}},
         {"Movimentação Geral", "Total da Conta 1010 - Máquinas", "Total Imobilizado", "Total Geral"},
         "movimentacao_geral"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caption);
        kestro::qt::JanelaProcesso& j = Abrir({"Consultas", "Relatórios", QString::fromUtf8(c.Caption)});
        for (const auto& [alias, valor] : c.Parametros)
            DigitarParametro(j, alias, valor);
        const std::string pdf = ::testing::TempDir() + c.Foto + ".pdf";
        const int paginas = VisualizarESalvar(j, pdf, c.Foto);
        // Zero pages means that no preview opened, and the run's messages then tell why. A failure
        // here leaves the loop, so the reports after it are not tried.
        ASSERT_GE(paginas, 1) << Mensagens(j);
        const std::string texto = TextoPdf(pdf);
        for (const std::string& t : c.Textos)
            EXPECT_THAT(texto, HasSubstr(t));
        EXPECT_THAT(texto, HasSubstr("Página 1 de " + std::to_string(paginas)));
        EXPECT_THAT(texto, HasSubstr("1 - Kalvara Indústria"));
        // Ends the window j refers to, so that the next Abrir does not meet an older one.
        FJanela->Area().closeAllSubWindows();
    }
}

} // namespace
} // namespace ovex::test
