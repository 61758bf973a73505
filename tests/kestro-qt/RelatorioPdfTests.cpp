// Reports drawn by the front end: the PDF Qt writes holds the texts a person reads, page by page;
// the preview counts the pages, moves between them, zooms, prints and saves.
#include "QtTestApp.h"
#include "support/TextoPdf.h"

#include "kestro-qt/PintorRelatorio.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro-qt/VisualizacaoRelatorio.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/report/PaginadorRelatorio.h"

#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kestro::qt {
namespace {

using ovex::test::PaginasPdf;
using ovex::test::TextoPdf;
using testing::HasSubstr;

// Holds 180 rows in two accounts and builds the same report from them on request, enough rows to
// need more than one page. The tests compare texts and page counts, so the data and the issue date
// are fixed.
class RelatorioPdf : public ::testing::Test {
protected:
    void SetUp() override {
        test::AppQt();
        FDados.CreateDataSet({{.Name = "CONTA", .Type = TnFieldType::Integer},
                              {.Name = "BEM", .Type = TnFieldType::Text, .Size = 40},
                              {.Name = "VALOR", .Type = TnFieldType::Float}});
        // Groups rely on this order: rows of one account must be next to each other for the header
        // and footer to appear once for each.
        FDados.SetIndexFieldNames("CONTA");
        for (int i = 1; i <= 180; ++i) {
            FDados.Append();
            // Rows 1 to 100 go to account 1010 and rows 101 to 180 to 1020, so a group ends in the
            // middle of the data.
            FDados.FieldByName("CONTA").SetAsInteger(i <= 100 ? 1010 : 1020);
            FDados.FieldByName("BEM").SetAsString(fmt::format("Equipamento {:03}", i));
            // Equal values make the totals easy to check: 100 x 1000.5 = 100.050,00 for account
            // 1010 and 180 x 1000.5 = 180.090,00 overall.
            FDados.FieldByName("VALOR").SetAsFloat(1000.5);
            FDados.Post();
        }
    }
    // Gives a new report on each call, since the preview takes ownership of the one it receives.
    // The band is built over FDados, so the fixture's data must still be there when the pages are
    // made.
    std::unique_ptr<TnRelatorio> Relatorio() {
        auto r = std::make_unique<TnRelatorio>("Teste", "Bens por Conta Contábil");
        r->Empresa = "1 - Kalvara Indústria";
        r->Subtitulo = "Período: 01/01/2024 a 31/12/2024";
        r->Emissao = DateTime(Date::FromYMD(2024, 12, 15), 9, 5);
        TnBandaRelatorio& b = r->AddBanda(FDados);
        // Totalizar on VALOR is what puts sums in the group footers and in the general total.
        b.Colunas = {{.Campo = "BEM", .Titulo = "Bem", .Largura = 40},
                     {.Campo = "VALOR", .Titulo = "Valor", .Largura = 14, .Totalizar = true}};
        // The group changes when CONTA changes. Both functions take the account from the data set
        // they are given, so no account number is fixed here.
        b.Grupos = {
            {.Campos = "CONTA",
             .Cabecalho =
                 [](const TnClientDataSet& ds) { return "Conta " + ds.FieldByName("CONTA").AsString(); },
             .Rodape =
                 [](const TnClientDataSet& ds) {
                     return "Total da conta " + ds.FieldByName("CONTA").AsString();
                 }}};
        b.TotalGeral = "Total Geral";
        return r;
    }
    std::string Arquivo(const char* nome) { return ::testing::TempDir() + nome; }
    TnClientDataSet FDados;
};

TEST_F(RelatorioPdf, OPdfTemOsTextosOsTotaisEAsPaginas) {
    auto r = Relatorio();
    const TnPaginadorRelatorio paginas(*r);
    const std::string pdf = Arquivo("relatorio_qt.pdf");
    GravarRelatorioPdf(paginas, pdf);
    ASSERT_EQ(PaginasPdf(pdf), paginas.Paginas());
    // With a single page the page breaks and the numbering would not be tested.
    ASSERT_GT(paginas.Paginas(), 1);
    const std::string texto = TextoPdf(pdf);
    EXPECT_THAT(texto, HasSubstr("Bens por Conta Contábil"));
    EXPECT_THAT(texto, HasSubstr("1 - Kalvara Indústria"));
    // The last row of the data: finding it shows that the rows were not cut off at a page end.
    EXPECT_THAT(texto, HasSubstr("Equipamento 180"));
    EXPECT_THAT(texto, HasSubstr("Total da conta 1010"));
    EXPECT_THAT(texto, HasSubstr("100.050,00"));
    EXPECT_THAT(texto, HasSubstr("180.090,00"));
    // {0} is used twice, so this looks for the last page, numbered with the total.
    EXPECT_THAT(texto, HasSubstr(fmt::format("Página {0} de {0}", paginas.Paginas())));
    // No partly written file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(pdf + ".parcial"));
    // A folder that cannot be written says so and leaves nothing.
    EXPECT_THAT([&] { GravarRelatorioPdf(paginas, "/nao/existe/relatorio.pdf"); },
                testing::ThrowsMessage<std::exception>(
                    HasSubstr("Não foi possível gravar o arquivo /nao/existe/relatorio.pdf")));
}

TEST_F(RelatorioPdf, AVisualizacaoPaginaAmpliaImprimeESalva) {
    QtUserInterface ui;
    VisualizacaoRelatorio previa(Relatorio(), ui);
    previa.resize(1024, 700);
    previa.show();
    const int total = previa.Paginas();
    ASSERT_GT(total, 1);
    EXPECT_EQ(previa.TotalPaginas()->text(), QStringLiteral("de %1").arg(total));
    // Measured before any zoom, as the base for the comparison. The tolerance of 2 pixels allows
    // for rounding of the page size.
    const int largura = previa.Imagem()->pixmap().width();
    previa.SetZoom(2);
    EXPECT_NEAR(previa.Imagem()->pixmap().width(), 2 * largura, 2);
    // Goes to the last page first, so that the step back has a known result, total - 1.
    previa.Botao(QStringLiteral(">|"))->click();
    EXPECT_EQ(previa.Pagina(), total);
    previa.Botao(QStringLiteral("<"))->click();
    EXPECT_EQ(previa.Pagina(), total - 1);
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    previa.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/visualizacao_relatorio.png");

    // Printing on a PDF printer: every page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string impresso = Arquivo("relatorio_impresso.pdf");
    printer.setOutputFileName(QString::fromStdString(impresso));
    previa.ImprimirEm(printer);
    EXPECT_EQ(PaginasPdf(impresso), total);
    EXPECT_THAT(TextoPdf(impresso), HasSubstr("Total Geral"));

    // "Salvar PDF..." asks where, through the program's file dialog.
    const std::string salvo = Arquivo("relatorio_salvo");
    // A file left by an earlier run could otherwise pass the page count below even if nothing was
    // saved now.
    std::filesystem::remove(salvo + ".pdf");
    QString sugerido;
    ui.SetResponder([&](QDialog& d) {
        auto& dialogo = dynamic_cast<QFileDialog&>(d);
        // Read before selectFile replaces it: the name offered comes from the report's title.
        sugerido = dialogo.selectedFiles().value(0);
        // Given without an extension on purpose, to check that ".pdf" is added to the chosen name.
        dialogo.selectFile(QString::fromStdString(salvo));
        d.accept();
    });
    previa.Botao(QStringLiteral("Salvar PDF..."))->click();
    EXPECT_TRUE(sugerido.endsWith(QStringLiteral("Bens por Conta Contábil.pdf"))) << sugerido.toStdString();
    EXPECT_EQ(PaginasPdf(salvo + ".pdf"), total); // the extension is added
}

} // namespace
} // namespace kestro::qt
