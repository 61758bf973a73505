// The printed legacy ledgers, written by job mode to the PDF that "pArquivo" names and read back
// as text: the titles of the codes and the branches, the closing lines, the breakdown by account
// as its own section, and the page numbers.
#include "OvexPk/antigo/razao/RazaoFixture.h"
#include "support/TextoPdf.h"

#include "kestro-qt/SaidaRelatorioQt.h"
#include "kestro/app/Context.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace ovex::test {
namespace {

using testing::HasSubstr;

// Runs a ledger job with a PDF writer registered in the context, then checks the file through its
// extracted text and page count. The context holds a bare pointer to FSaida, so SetUp registers it
// once the base fixture is ready, and TearDown withdraws it before the base cleans up and the
// member is destroyed.
class RazaoImpresso : public RazaoFixture {
protected:
    void SetUp() override {
        RazaoFixture::SetUp();
        Ctx().SetSaidaRelatorio(&FSaida);
    }
    void TearDown() override {
        Ctx().SetSaidaRelatorio(nullptr);
        RazaoFixture::TearDown();
    }
    // The job's lines; the PDF's text in `texto`.
    std::string Imprimir(const char* classe, std::vector<std::pair<std::string, std::string>> params,
                         const std::string& nome, std::string& texto, int& paginas) {
        const std::string pdf = ::testing::TempDir() + nome;
        // A PDF left by an earlier run would let a job that wrote nothing pass. Removing a file
        // that is not there is no error.
        std::filesystem::remove(pdf);
        params.emplace_back("pArquivo", pdf);
        std::ostringstream out, err;
        // EXPECT, not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a string. The job's output is shown on failure.
        EXPECT_EQ(kestro::ExecutarJob(Ctx(), classe, params, out, err), 0) << out.str() << err.str();
        texto = TextoPdf(pdf);
        paginas = PaginasPdf(pdf);
        return out.str();
    }
    kestro::qt::SaidaRelatorioQt FSaida;
};

TEST_F(RazaoImpresso, PorContaContabilEmPdf) {
    std::string texto;
    int paginas = 0;
    const std::string linhas =
        Imprimir("TOvexDPGerarRazaoContaCtb",
                 {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
                 "razao_antigo_conta.pdf", texto, paginas);
    // Two pages at least, so that the first and last page numbers checked below are different
    // texts.
    ASSERT_GE(paginas, 2);
    EXPECT_THAT(linhas, HasSubstr("Relatório \"Razão por Conta Contábil\" gravado em"));
    EXPECT_THAT(texto, HasSubstr("Razão por Conta Contábil"));
    EXPECT_THAT(texto, HasSubstr("Período: 01/01/2024 a 31/12/2024"));
    EXPECT_THAT(texto, HasSubstr("1 - Empresa 1"));
    // The gaps between columns vary in the extracted text, hence " +" for one or more spaces. The
    // unescaped dots match any character.
    EXPECT_THAT(texto, testing::ContainsRegex("Conta Contábil 1231 +- +1.2.1 +- +MÁQUINAS"));
    EXPECT_THAT(texto, testing::ContainsRegex("Filial 0002 +- +Filial"));
    // Account 1231 in branch 1: 3.000,00 less 400,00 sold and 800,00 transferred out.
    EXPECT_THAT(texto, testing::ContainsRegex("31/12/2024 +Valores Normais +Saldo Atual +1.800,00"));
    EXPECT_THAT(texto, testing::ContainsRegex("01/10/2024 +Encargos +Saidas Trasferência +112,00"));
    EXPECT_THAT(texto, HasSubstr("Página 1 de " + std::to_string(paginas)));
    EXPECT_THAT(texto, HasSubstr("Página " + std::to_string(paginas) + " de " + std::to_string(paginas)));
    // One branch: its lines without the branch headings.
    Imprimir("TOvexDPGerarRazaoContaCtb",
             {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"},
              {"pCodigoEstab", "1"}, {"pContaCtb", "1232"}},
             "razao_antigo_conta_filial.pdf", texto, paginas);
    EXPECT_THAT(texto, HasSubstr("Filiais: 1"));
    EXPECT_THAT(texto, HasSubstr("Conta Contábil: 1232"));
    EXPECT_THAT(texto, testing::Not(HasSubstr("Filial 0001")));
    // 50,00 brought forward plus nine months of 5,00 leave with the item.
    EXPECT_THAT(texto, testing::ContainsRegex("30/09/2024 +Encargos +Baixa Enc. Período +95,00"));
}

TEST_F(RazaoImpresso, PorCentroDeCustoComARelacaoPorConta) {
    std::string texto;
    int paginas = 0;
    Imprimir("TOvexDPGerarRazaoCentroCusto",
             {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"},
              {"pCentroCusto", "7"}, {"pRelacConta", "1"}},
             "razao_antigo_centro.pdf", texto, paginas);
    ASSERT_GE(paginas, 1);
    EXPECT_THAT(texto, HasSubstr("Razão por Centro de Custo"));
    EXPECT_THAT(texto, testing::ContainsRegex("Centro de Custo 7 +- +1.2 +- +MONTAGEM"));
    EXPECT_THAT(texto, testing::ContainsRegex("31/12/2024 +Valores Normais +Saldo Atual +3.800,00"));
    // The breakdown follows the ledger, account by account.
    const std::size_t secao = texto.find("Relação por Conta Contábil");
    ASSERT_NE(secao, std::string::npos);
    // If the amount were missing, find would give npos and the comparison would fail too.
    EXPECT_GT(secao, texto.find("3.800,00"));
    EXPECT_THAT(texto.substr(secao), testing::ContainsRegex("Conta Contábil 1232 +- +VEÍCULOS"));
    // Cutting the text at the section's title keeps the ledger's own lines from satisfying the
    // match. Account 1232 in branch 2 closes at 8 x 20,00 + 112,00 + 3 x 28,00 = 356,00.
    EXPECT_THAT(texto.substr(secao), testing::ContainsRegex("31/12/2024 +Encargos +Saldo Atual +356,00"));
}

} // namespace
} // namespace ovex::test
