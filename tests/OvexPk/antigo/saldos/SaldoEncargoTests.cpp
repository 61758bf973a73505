// The legacy charge balances of one company, created by name from the loaded plug-in as the menu
// does, over the fixture's items: the table of each chart's balance in each way of relating the
// branches, the items a write-off takes out or leaves in, the filters, and the refused input.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using Params = std::vector<std::pair<std::string, std::string>>;

const std::vector<std::string> CamposSaldo{"Classif",      "Codigo",       "CodigoEstab",  "Tipo",
                                           "TotalAnterior", "TotalPeriodo", "TotalEncargo", "ValorAquisicao"};
const std::vector<std::string> CamposDetalhe{"CodigoEstab", "Codigo", "Conta", "DescrConta", "ValorTotal",
                                             "ValorTotalAcum"};

class SaldoEncargo : public SaldosFixture {
protected:
    // The second half of 2024, as a person would ask it, plus what the case changes.
    std::vector<std::string> Saldo(const std::string& classe, Params extra, kestro::TnClientDataSet** ds = nullptr,
                                   const std::vector<std::string>& campos = CamposSaldo) {
        auto& p = Processo(classe);
        Params params{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"}};
        for (auto& e : extra) params.push_back(std::move(e));
        EXPECT_TRUE(Rodar(p, params)) << testing::PrintToString(Mensagens(p));
        kestro::TnClientDataSet* resultado = p.DataSetPorNome("nClientDataSet");
        if (ds) *ds = p.DataSetPorNome("cdsDetalhamento");
        return Linhas(*resultado, campos);
    }
};

// Per branch: items 1 and 4 in 1231 at the head office, item 6 (its 200.00 written off, the rest
// still in it) in 1231 at the branch, item 2 in 1232 at the branch and item 8 (no charges) in 1232
// at the head office. Items 3 (split into item 4), 5 (written off) and 7 (merged) are gone by the
// end date. The opening balance is the accumulated charge before July, never July to December again.
TEST_F(SaldoEncargo, ContaContabilEmCadaFormaDeRelacionarFiliais) {
    struct Caso {
        const char* relacionar;
        std::vector<std::string> linhas;
    };
    const std::string um = "1 | 1 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00";
    const std::string imob = "1.2 | 12 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00";
    const Caso casos[] = {
        {"0",
         {um, imob, "1.2.1 | 1231 | 0 | 2 | 272.00 | 132.00 | 404.00 | 2400.00",
          "1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2700.00"}},
        {"1",
         {um, imob, "1.2.1 | 1231 | 1 | 2 | 196.00 | 96.00 | 292.00 | 1800.00",
          "1.2.1 | 1231 | 2 | 2 | 76.00 | 36.00 | 112.00 | 600.00",
          "1.2.2 | 1232 | 2 | 2 | 100.00 | 120.00 | 220.00 | 2400.00"}},
        {"2",
         {um, imob, "1.2.1 | 1231 | 0 | 1 | 272.00 | 132.00 | 404.00 | 2400.00",
          "1.2.1 | 1231 | 1 | 2 | 196.00 | 96.00 | 292.00 | 1800.00",
          "1.2.1 | 1231 | 2 | 2 | 76.00 | 36.00 | 112.00 | 600.00",
          "1.2.2 | 1232 | 0 | 1 | 100.00 | 120.00 | 220.00 | 2700.00",
          "1.2.2 | 1232 | 2 | 2 | 100.00 | 120.00 | 220.00 | 2400.00"}},
        {"3",
         {um, imob, "1.2.1 | 1231 | 0 | 1 | 272.00 | 132.00 | 404.00 | 2400.00",
          "1.2.1 | 1231 | 1 | 2 | 196.00 | 96.00 | 292.00 | 1800.00",
          "1.2.1 | 1231 | 2 | 2 | 76.00 | 36.00 | 112.00 | 600.00",
          "1.2.2 | 1232 | 2 | 2 | 100.00 | 120.00 | 220.00 | 2400.00"}},
    };
    for (const Caso& c : casos)
        EXPECT_THAT(Saldo("TOvexDPGerarSaldoEncargoCtb", {{"pRelacionarEstab", c.relacionar}}),
                    ElementsAreArray(c.linhas))
            << "pRelacionarEstab " << c.relacionar;
}

// Item 2 moved from centre 5 to 7 on 01/08: its value sits where it is at the end, its charges stay
// where they were borne; the centres add up to the ledger accounts' total.
TEST_F(SaldoEncargo, CentroDeCustoComItemTransferidoEDetalhePorConta) {
    struct Caso {
        const char* relacionar;
        std::vector<std::string> linhas, detalhe;
    };
    const std::string fabrica = "1 | 6 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00";
    const Caso casos[] = {
        {"0",
         {fabrica, "1.1 | 5 | 0 | 2 | 296.00 | 116.00 | 412.00 | 1800.00",
          "1.2 | 7 | 0 | 2 | 76.00 | 136.00 | 212.00 | 3300.00"},
         {"0 | 5 | 1231 | MÁQUINAS | 96.00 | 292.00", "0 | 5 | 1232 | VEÍCULOS | 20.00 | 120.00",
          "0 | 7 | 1231 | MÁQUINAS | 36.00 | 112.00", "0 | 7 | 1232 | VEÍCULOS | 100.00 | 100.00"}},
        {"1",
         {fabrica, "1.1 | 5 | 1 | 2 | 196.00 | 96.00 | 292.00 | 1800.00",
          "1.1 | 5 | 2 | 2 | 100.00 | 20.00 | 120.00 | 0.00", "1.2 | 7 | 2 | 2 | 76.00 | 136.00 | 212.00 | 3000.00"},
         {"1 | 5 | 1231 | MÁQUINAS | 96.00 | 292.00", "2 | 5 | 1232 | VEÍCULOS | 20.00 | 120.00",
          "2 | 7 | 1231 | MÁQUINAS | 36.00 | 112.00", "2 | 7 | 1232 | VEÍCULOS | 100.00 | 100.00"}},
        {"3",
         {fabrica, "1.1 | 5 | 0 | 1 | 296.00 | 116.00 | 412.00 | 1800.00",
          "1.1 | 5 | 1 | 2 | 196.00 | 96.00 | 292.00 | 1800.00", "1.1 | 5 | 2 | 2 | 100.00 | 20.00 | 120.00 | 0.00",
          "1.2 | 7 | 2 | 2 | 76.00 | 136.00 | 212.00 | 3000.00"},
         {"1 | 5 | 1231 | MÁQUINAS | 96.00 | 292.00", "2 | 5 | 1232 | VEÍCULOS | 20.00 | 120.00",
          "2 | 7 | 1231 | MÁQUINAS | 36.00 | 112.00", "2 | 7 | 1232 | VEÍCULOS | 100.00 | 100.00"}},
    };
    for (const Caso& c : casos) {
        kestro::TnClientDataSet* detalhe = nullptr;
        EXPECT_THAT(Saldo("TOvexDPGerarSaldoEncargoCCusto", {{"pRelacionarEstab", c.relacionar}, {"pRelacConta", "1"}},
                          &detalhe),
                    ElementsAreArray(c.linhas))
            << "pRelacionarEstab " << c.relacionar;
        ASSERT_NE(detalhe, nullptr);
        EXPECT_THAT(Linhas(*detalhe, CamposDetalhe), ElementsAreArray(c.detalhe)) << "pRelacionarEstab " << c.relacionar;
    }
    // Without the choice there is no detail.
    kestro::TnClientDataSet* detalhe = nullptr;
    Saldo("TOvexDPGerarSaldoEncargoCCusto", {}, &detalhe);
    EXPECT_EQ(detalhe->RecordCount(), 0);
}

TEST_F(SaldoEncargo, LocalFisico) {
    EXPECT_THAT(Saldo("TOvexDPGerarSaldoEncargoLFisico", {{"pRelacionarEstab", "2"}}),
                ElementsAre("1 | 9 | 0 | 1 | 160.00 | 60.00 | 220.00 | 1200.00",
                            "1.1 | 8 | 0 | 1 | 160.00 | 60.00 | 220.00 | 1200.00",
                            "1.1 | 8 | 1 | 2 | 160.00 | 60.00 | 220.00 | 1200.00"));
}

// At the end of June item 5 is still there and item 3 is not: it was split into item 4 on 31/05.
// Item 6's partial write-off of 30/04 takes 200.00 off its value and nothing off its charges.
TEST_F(SaldoEncargo, BaixasContamPelaDataFinal) {
    EXPECT_THAT(Saldo("TOvexDPGerarSaldoEncargoCtb", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/06/2024"},
                                                      {"pTotalizarSintetica", "0"}}),
                ElementsAre("1.2.1 | 1231 | 0 | 2 | 170.00 | 102.00 | 272.00 | 2400.00",
                            "1.2.2 | 1232 | 0 | 2 | 0.00 | 130.00 | 130.00 | 3200.00"));
}

TEST_F(SaldoEncargo, FiltrosDeContaClassificacaoItemEFilial) {
    struct Caso {
        Params params;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        // A synthetic account brings what lies beneath it by whole levels: not 1.20 nor 1.201.
        {{{"pContaCtb", "12"}, {"pListarMovimentoZero", "1"}},
         {"1.2 | 12 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00",
          "1.2.1 | 1231 | 0 | 2 | 272.00 | 132.00 | 404.00 | 2400.00",
          "1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2700.00"}},
        // Every fixed-asset account with zeros, and only the synthetic accounts above them.
        {{{"pListarMovimentoZero", "1"}},
         {"1 | 1 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00", "1.2 | 12 | 0 | 1 | 372.00 | 252.00 | 624.00 | 5100.00",
          "1.2.1 | 1231 | 0 | 2 | 272.00 | 132.00 | 404.00 | 2400.00",
          "1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2700.00", "1.201 | 1300 | 0 | 2 | 0.00 | 0.00 | 0.00 | 0.00"}},
        {{{"pClassif", "1.2.2"}}, {"1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2700.00"}},
        {{{"pCodigoPatrimonio", "1-2"}},
         {"1.2.1 | 1231 | 0 | 2 | 160.00 | 60.00 | 220.00 | 1200.00",
          "1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2400.00"}},
        {{{"pCodigoEstab", "2"}, {"pTotalizarSintetica", "0"}},
         {"1.2.1 | 1231 | 0 | 2 | 76.00 | 36.00 | 112.00 | 600.00",
          "1.2.2 | 1232 | 0 | 2 | 100.00 | 120.00 | 220.00 | 2400.00"}},
    };
    for (const Caso& c : casos)
        EXPECT_THAT(Saldo("TOvexDPGerarSaldoEncargoCtb", c.params), ElementsAreArray(c.linhas))
            << testing::PrintToString(c.params);
}

TEST_F(SaldoEncargo, EntradaInvalidaDizOQueEstaErradoENadaMostra) {
    struct Caso {
        Params params;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{{"pCodigoEmpresa", "0"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
         "o código 0 não está cadastrado"},
        {{{"pCodigoEmpresa", "1"}, {"pDataFinal", "31/12/2024"}}, "Data Inicial"},
        {{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "30/06/2024"}},
         "A data inicial não pode ser maior do que a data final!"},
        {{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"},
          {"pContaCtb", "12 or 1=1"}},
         "Intervalo inválido"},
    };
    for (const Caso& c : casos) {
        auto& p = Processo("TOvexDPGerarSaldoEncargoCtb");
        EXPECT_FALSE(Rodar(p, c.params));
        EXPECT_THAT(testing::PrintToString(Mensagens(p)), HasSubstr(c.mensagem));
        EXPECT_EQ(p.DataSetPorNome("nClientDataSet")->RecordCount(), 0);
    }
    // A classification is a text: it is looked for as typed, and matches nothing.
    auto& p = Processo("TOvexDPGerarSaldoEncargoCtb");
    EXPECT_TRUE(Rodar(p, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"},
                          {"pClassif", "1.2'; delete from PATRIMONIOOBJCTB"}}));
    EXPECT_EQ(p.DataSetPorNome("nClientDataSet")->RecordCount(), 0);
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOOBJCTB", "count(*)", "CODIGOEMPRESA = 1").AsInteger(), 8);
}

// The same instance run again shows the second range only; the template itself names the charts.
TEST_F(SaldoEncargo, SegundaExecucaoETemplate) {
    auto& p = Processo("TOvexDPGerarSaldoEncargoCCusto");
    ASSERT_TRUE(Rodar(p, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"},
                          {"pRelacConta", "1"}}));
    ASSERT_TRUE(Rodar(p, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2023"}, {"pDataFinal", "31/12/2023"}}));
    EXPECT_THAT(Linhas(*p.DataSetPorNome("nClientDataSet"), CamposSaldo),
                ElementsAre("1 | 6 | 0 | 1 | 140.00 | 0.00 | 140.00 | 3500.00",
                            "1.1 | 5 | 0 | 2 | 100.00 | 0.00 | 100.00 | 2200.00",
                            "1.2 | 7 | 0 | 2 | 40.00 | 0.00 | 40.00 | 1300.00"));
    EXPECT_EQ(p.DataSetPorNome("cdsDetalhamento")->RecordCount(), 0);

    auto& t = Processo("TOvexDPGerarSaldoEncargo");
    EXPECT_FALSE(Rodar(t, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"}}));
    EXPECT_THAT(testing::PrintToString(Mensagens(t)), HasSubstr("por conta contábil, por centro de custo"));
}

TEST_F(SaldoEncargo, PeloJobAsLinhasSaoAsMensagens) {
    Ctx().SetUI(nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPGerarSaldoEncargoCCusto",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"},
                                   {"pRelacConta", "1"}},
                                  out, err),
              0)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr("1.2 7 MONTAGEM: saldo anterior 76,00; encargo do período 136,00; saldo atual "
                                     "212,00; aquisição 3.300,00"));
    EXPECT_THAT(out.str(), HasSubstr("Centro de Custo 7, conta 1232 VEÍCULOS: encargo do período 100,00; encargo "
                                     "acumulado 100,00"));
    std::ostringstream out2, err2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPGerarSaldoEncCtbGer",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"}},
                                  out2, err2),
              0)
        << err2.str();
    EXPECT_THAT(out2.str(), HasSubstr("1.2.1.001 1231 / 7 MONTAGEM: saldo anterior 36,00; movimento 36,00; saldo atual "
                                      "72,00"));
    Ctx().SetUI(&FUi);
}

} // namespace
} // namespace ovex::test
