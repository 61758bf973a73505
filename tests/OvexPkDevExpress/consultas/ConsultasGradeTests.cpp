// The grid consultations on the shared fixture: each one's rows, the books and bands they show,
// and what they write in job mode.
#include "OvexPkDevExpress/consultas/GradesFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamcxGrid.h"
#include "kestro/process/FrmPowerParamCxGrid.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ConsultasGrade : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        CarregarGrades();
    }
    static std::vector<std::string> Colunas(const kestro::TnGerenteDBGrid& g) {
        std::vector<std::string> out;
        for (const kestro::TnColunaGrid& c : g.Colunas())
            if (c.Visivel) out.push_back(c.Campo);
        return out;
    }
    kestro::TnClientDataSet& Dados(kestro::TnDMPowerParamConsulta& c, const char* nome) {
        kestro::TnClientDataSet* ds = c.DataSetPorNome(nome);
        if (!ds) throw std::runtime_error(std::string("sem ") + nome);
        return *ds;
    }
};

// The three books side by side at the end of March, each residual and difference in cents; the
// display form picks the columns and a second run changes them without new fields.
TEST_F(ConsultasGrade, ComparativoMostraOsLivrosEAsDiferencasPelaFormaEscolhida) {
    kestro::TnDMPowerParamConsulta& c = ComForm("TOvexDPComparativoDepreciacoes");
    ASSERT_NE(c.FormClasse(), nullptr);
    Rodar(c, {{"pCodigoEmpresa", "1"}, {"pPeriodoInicial", "01/2024"}, {"pPeriodoFinal", "03/2024"},
              {"pFormaDepreciacao", "0"}});
    kestro::TnClientDataSet& ds = Dados(c, "nClientDataSet");
    // Two places (branches 1 and 2) of the asset bought with two documents: 10 % fiscal, 2,400.00 over
    // 60 months corporate; the asset's charge is shared between its places, the cent to the larger.
    EXPECT_THAT(LinhasDe(ds, "CodigoBem", FDoisDocs,
                         {"CodigoEstab", "ContaCtb", "FiscalValor", "FiscalDepreciacao", "FiscalResidual",
                          "SocietarioValor", "SocietarioDepreciacao", "SocietarioResidual", "DifResidualFiscalSocietario"}),
                ElementsAre("1 | 1010 | 800 | 13,34 | 786,66 | 1600 | 53,34 | 1546,66 | -760",
                            "2 | 1020 | 400 | 6,66 | 393,34 | 800 | 26,66 | 773,34 | -380"));
    // Transferred to branch 2 on 15/03: the whole charge travels with it.
    EXPECT_THAT(LinhasDe(ds, "CodigoBem", FVendido, {"CodigoEstab", "FiscalValor", "FiscalDepreciacao", "JustoValor"}),
                ElementsAre("2 | 1200 | 30 | 0"));
    kestro::TnGerenteDBGrid& g = *c.FormClasse()->GerenteCxGrid();
    EXPECT_EQ(g.NiveisBandas(), 1);
    EXPECT_EQ(g.BandaDaColuna("SocietarioResidual")->Caption, "Societária");
    EXPECT_EQ(Colunas(g).size(), 21u);
    EXPECT_EQ(g.TextoCelula("FiscalValor", kestro::Value(1234.5)), "1.234,50");

    const int campos = ds.FieldCount();
    Rodar(c, {{"pFormaDepreciacao", "4"}});
    EXPECT_EQ(ds.FieldCount(), campos);
    EXPECT_THAT(Colunas(g), ElementsAre("CodigoEstab", "CodigoBem", "Descricao", "NumeroBem", "Adicao", "DataAquisicao",
                                        "PeriodoInicial", "PeriodoFinal", "ContaCtb", "FiscalResidual",
                                        "SocietarioResidual", "JustoResidual", "DifResidualFiscalSocietario",
                                        "DifResidualFiscalJusto", "DifResidualSocietarioJusto"));
    // A display form that is no number shows every book.
    Rodar(c, {{"pFormaDepreciacao", "Fiscal"}});
    EXPECT_EQ(Colunas(g).size(), 12u);
    EXPECT_EQ(c.npqPowerParam().Param("pFormaDepreciacao").AsString(), "1");
}

// In job mode, without the grid plug-in's form, the comparison writes the grid its form would draw.
TEST_F(ConsultasGrade, ComparativoSemJanelaGravaAGradeComAsBandas) {
    const std::filesystem::path arquivo = std::filesystem::temp_directory_path() / "comparativo_job.csv";
    std::ostringstream out, err;
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPComparativoDepreciacoes",
                                  {{"pCodigoEmpresa", "1"}, {"pPeriodoInicial", "01/2024"}, {"pPeriodoFinal", "03/2024"},
                                   {"pFormaDepreciacao", "5"}, {"pArquivo", arquivo.string()}},
                                  out, err),
              0)
        << err.str();
    std::ifstream in(arquivo);
    std::string bandas, titulos;
    std::getline(in, bandas);
    std::getline(in, titulos);
    // Lines end as in every file the consultations write.
    ASSERT_TRUE(!bandas.empty() && bandas.back() == '\r');
    bandas.pop_back();
    titulos.pop_back();
    EXPECT_EQ(bandas, ";;;;;;;;;Fiscal;;;Societária;;;Fiscal/Societário");
    EXPECT_EQ(titulos, "Estabelecimento;Chave Lançamento;Descrição;Número Bem;Adição;Data Aquisição;Período Inicial;"
                       "Período Final;Conta Contábil;Valor;Depreciação;Residual;Valor;Depreciação;Residual;Diferença Residual");
    std::filesystem::remove(arquivo);
    // A spreadsheet by the file's extension.
    const std::filesystem::path planilha = std::filesystem::temp_directory_path() / "comparativo_job.xlsx";
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPComparativoDepreciacoes",
                                  {{"pCodigoEmpresa", "1"}, {"pPeriodoInicial", "01/2024"}, {"pPeriodoFinal", "03/2024"},
                                   {"pFormaDepreciacao", "5"}, {"pArquivo", planilha.string()}},
                                  out, err),
              0)
        << err.str();
    std::ifstream xlsx(planilha, std::ios::binary);
    std::string assinatura(2, '\0');
    xlsx.read(assinatura.data(), 2);
    EXPECT_EQ(assinatura, "PK");
    std::filesystem::remove(planilha);
}

// The fiscal book at the end of March: places in force, the month's charge, the charges so far, the
// situation; a rate typed is compared in cents; documents below each asset or on its row.
TEST_F(ConsultasGrade, BensAtivosDoLivroComDocumentosETaxaEmCentavos) {
    kestro::TnDMPowerParamConsulta& c = ComForm("TOvexDPConsultaBensAtivos");
    // The first run, with the defaults, shows rows (the fiscal book).
    Rodar(c, {{"pPeriodo", "03/2024"}, {"pCodigoEmpresa", "1"}});
    kestro::TnClientDataSet& ds = Dados(c, "cdsDados");
    EXPECT_THAT(LinhasDe(ds, "Codigobem", FVendido,
                         {"CodigoEstab", "ContaCtb", "Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal",
                          "PercentualEncargo", "SituacaoDesc"}),
                ElementsAre("2 | 1010 | 1200 | 10 | 30 | 1170 | 10 | Normal"));
    EXPECT_THAT(LinhasDe(ds, "Codigobem", FQuitado, {"EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal"}),
                ElementsAre("100 | 300 | 900"));
    // Merged on 15/03: no longer on the books.
    EXPECT_TRUE(LinhasDe(ds, "Codigobem", FItensAglutinados.front(), {"Valor"}).empty());
    // Both documents below the asset, once each, the one of an issuer no longer registered too.
    kestro::TnClientDataSet& docs = Dados(c, "cdsDocumentoFis");
    EXPECT_THAT(LinhasDe(docs, "CodigoBem", FDoisDocs, {"NumeroNF", "NomePessoa"}),
                ElementsAre("901 | Tornearia Kalvara", "902 | "));
    auto& cx = dynamic_cast<kestro::TnDMPowerParamcxGrid&>(c);
    EXPECT_FALSE(ds.FieldByName("NumeroNF").Visible());
    EXPECT_TRUE(ds.FieldByName("EncargoFiscal").Visible());
    EXPECT_FALSE(ds.FieldByName("ValorSocietario").Visible());
    EXPECT_TRUE(cx.GerenteCxGrid().GravarCfgGrid());

    // 100 % is the rate of one asset only; 10,001 is no rate of anyone's in cents... but 10,004 is.
    Rodar(c, {{"pPercentualEncargo", "100"}});
    EXPECT_THAT(Linhas(ds, {"Codigobem"}), ElementsAre(std::to_string(FQuitado)));
    Rodar(c, {{"pPercentualEncargo", "10,004"}});
    EXPECT_FALSE(ds.IsEmpty());
    Rodar(c, {{"pPercentualEncargo", "10,01"}});
    EXPECT_TRUE(ds.IsEmpty());

    // Not detailed: the first document on the asset's row, none below.
    Rodar(c, {{"pPercentualEncargo", ""}, {"pDetalhaTodosDocumentosFiscais", "0"}});
    EXPECT_THAT(LinhasDe(ds, "Codigobem", FDoisDocs, {"ContaCtb", "NumeroNF", "NomePessoa"}),
                ElementsAre("1010 | 901 | Tornearia Kalvara", "1020 | 901 | Tornearia Kalvara"));
    EXPECT_TRUE(docs.IsEmpty());
    EXPECT_TRUE(ds.FieldByName("NumeroNF").Visible());

    // The corporate book lists only the assets with a corporate value.
    Rodar(c, {{"pFormaDepreciacao", "2"}});
    EXPECT_THAT(LinhasDe(ds, "Codigobem", FDoisDocs, {"ValorSocietario", "EncargoSocietario", "ResidualSocietario"}),
                ElementsAre("1600 | 53,34 | 1546,66", "800 | 26,66 | 773,34"));
    EXPECT_TRUE(LinhasDe(ds, "Codigobem", FQuitado, {"Valor"}).empty());
}

// The bands name the company and branch of the row the person is on, the emission and the month.
TEST_F(ConsultasGrade, BandasDosBensAtivosSeguemALinha) {
    Db().ExecutarSQLDireto("update ESTAB set INSCRFEDERAL = '11222333000144' where CODIGOESTAB = 1");
    Db().ExecutarSQLDireto("update ESTAB set INSCRFEDERAL = '11222333000225' where CODIGOESTAB = 2");
    auto& c = dynamic_cast<kestro::TnDMPowerParamcxGrid&>(ComForm("TOvexDPConsultaBensAtivos"));
    Rodar(c, {{"pPeriodo", "03/2024"}, {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1-2"}});
    kestro::TnClientDataSet& ds = Dados(c, "cdsDados");
    kestro::TnGerenteDBGrid& g = c.GerenteCxGrid();
    EXPECT_EQ(g.NiveisBandas(), 3);
    EXPECT_EQ(g.Banda("TnGridBandsItemEmpresa")->Caption, "1 - Kalvara Indústria");
    EXPECT_EQ(g.Banda("TnGridBandsItemEmissao")->Caption, "Emissão: 15/12/2024");
    EXPECT_EQ(g.Banda("TnGridBandsItemPeriodo")->Caption, "Período: 03/2024");
    ASSERT_TRUE(ds.Locate("Codigobem", kestro::Value(static_cast<long long>(FVendido))));
    EXPECT_EQ(g.Banda("TnGridBandsItemCnpj")->Caption, "CNPJ: 11222333000225");
    ASSERT_TRUE(ds.Locate("Codigobem", kestro::Value(static_cast<long long>(FQuitado))));
    EXPECT_EQ(g.Banda("TnGridBandsItemCnpj")->Caption, "CNPJ: 11222333000144");
}

// The month's charges over the chart of accounts, every level carrying what lies below it; the
// fair value asks for the other methods' second kind of configuration.
TEST_F(ConsultasGrade, EncargosSomamOPlanoDeContas) {
    Db().ExecutarSQLDireto("update PLANOESPEC set CLASSIFCONTA = '1.2', DESCRCONTA = 'Imobilizado' where CONTACTB = 1000");
    kestro::TnDMPowerParamConsulta& c = ComForm("TOvexDPConsultaEncargos");
    Rodar(c, {{"pPeriodo", "03/2024"}, {"pCodigoEmpresa", "1"}, {"pTipoEncargo", "1"}, {"pRelacionarConta", "1"}});
    kestro::TnClientDataSet& ds = Dados(c, "cdsDados");
    const std::vector<std::string> linhas = Linhas(ds, {"TipoConta", "CodigoAlocacao", "DescrisaoAlocacao", "Valor"});
    ASSERT_GE(linhas.size(), 3u);
    // The synthetic level sums its two analytic accounts; every item is there, also without charges.
    EXPECT_THAT(linhas[0], HasSubstr("S | 1000 | Imobilizado | "));
    double soma = 0;
    for (const char* conta : {"1010", "1020"})
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CodigoAlocacao").AsString() == conta) soma += ds.FieldByName("Valor").AsFloat();
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName("Valor").AsFloat(), kestro::RoundValor(soma, 2));
    // Accounts: the detail stays empty even when asked to relate accounts.
    EXPECT_TRUE(Dados(c, "cdsContas").IsEmpty());
    Rodar(c, {{"pTipoDepreciacao", "2"}});
    auto& encargos = *c.DataSetPorNome("cdsDados");
    EXPECT_FALSE(encargos.IsEmpty());
}

// Credits of one month: a total row per rule with its credits below; a credit of a rule outside the
// list has a total of its own, never a crash; the balance is the base less what was appropriated.
TEST_F(ConsultasGrade, CreditosPorRegraComTotaisEmCentavos) {
    // A second credit, of 24 months, and an asset whose rule became "Não utiliza" with its
    // instalments still stored.
    CreditoComCstDigitado(FQuitado);
    const std::int64_t antigo = BemFiscal();
    CreditoComCstDigitado(antigo);
    Db().ExecutarSQLDireto("update PATCFGDACON set TIPODACONCREDITO = 1 where CODIGOBEM = :B", {{"B", antigo}});
    kestro::TnDMPowerParamConsulta& c = ComForm("TOvexDPConsultaCreditosDACON");
    Rodar(c, {{"pPeriodo", "03/2024"}, {"pCodigoEmpresa", "1"}});
    kestro::TnClientDataSet& mestre = Dados(c, "cdsDados");
    EXPECT_THAT(Linhas(mestre, {"Descricao", "TipoDaconCredito", "QuotaMensal", "SaldoApropriar"}),
                ElementsAre("Regra 1/12 Avos | 2 | 100 | 1000", "Regra 1/24 Avos | 3 | 50 | 1050",
                            "Outra regra (1) | 1 | 50 | 1050"));
    // The asset shared by two branches: one credit row per branch, each with its share of the month's
    // quota and credits; the asset's base, appropriated and balance are counted once in the total.
    kestro::TnClientDataSet& detalhe = Dados(c, "cdsDadosDetalhe");
    EXPECT_THAT(LinhasDe(detalhe, "CodigoBem", FDoisDocs,
                         {"CodigoEstab", "ContaCtb", "ParcelasApropriadas", "TotalApropriado", "SaldoApropriar",
                          "CreditoPIS", "CreditoCofins", "CSTPIS", "QuotaMensal"}),
                ElementsAre("1 | 1010 | 2 | 200 | 1000 | 1,1 | 5,07 | 50 | 66,67",
                            "2 | 1020 | 2 | 200 | 1000 | 0,55 | 2,53 | 50 | 33,33"));
    auto& cx = dynamic_cast<kestro::TnDMPowerParamcxGrid&>(c);
    EXPECT_EQ(cx.GerenteNivel("cdsDadosDetalhe")->TextoCelula("CSTPIS", kestro::Value(1LL)), "01");
    // A month without credits: no total row.
    Rodar(c, {{"pPeriodo", "01/2020"}});
    EXPECT_TRUE(mestre.IsEmpty());
}

// Transfers between two dates, both included, with the place left and the place reached; a
// selection of several branches is an interval filter over the place left.
TEST_F(ConsultasGrade, TransferenciasDoPeriodoComOrigemEDestino) {
    kestro::TnDMPowerParamConsulta& c = ComForm("TOvexDPConsultaTransferenciasPeriodo");
    Rodar(c, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "15/03/2024"}, {"pDataFinal", "15/03/2024"}});
    kestro::TnClientDataSet& ds = Dados(c, "cdsDados");
    EXPECT_THAT(Linhas(ds, {"CodigoBem", "DataTransferencia", "OrigemCodigoEstab", "DestinoCodigoEstab",
                            "OrigemContaContabil", "DestinoContaContabil", "Valor"}),
                ElementsAre(std::to_string(FVendido) + " | 15/03/2024 | 1 | 2 | 1010 | 1010 | 1200"));
    Rodar(c, {{"pCodigoEstab", "1-2"}});
    EXPECT_EQ(ds.RecordCount(), 1);
    Rodar(c, {{"pCodigoEstab", "2;3"}});
    EXPECT_TRUE(ds.IsEmpty());
    Rodar(c, {{"pCodigoEstab", ""}, {"pDataInicial", "16/03/2024"}, {"pDataFinal", "31/12/2024"}});
    EXPECT_TRUE(ds.IsEmpty());
    auto& cx = dynamic_cast<kestro::TnDMPowerParamcxGrid&>(c);
    EXPECT_EQ(cx.GerenteCxGrid().BandaDaColuna("DestinoCodigoEstab")->Caption, "Destino");
}

} // namespace
} // namespace ovex::test
