// The ledger and management charge balances over the fixture's charges: the ledger chart with the
// cost centres beneath each account, the cost-centre chart with the accounts beneath each centre,
// the branches related, the item filter, and the classification of the allocation rows.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using Params = std::vector<std::pair<std::string, std::string>>;

// Each case runs a process through the fixture and compares its grid as text, one string for each
// row. ElementsAre and ElementsAreArray match by position, so a change in row order, column order
// or number of decimals fails a case just as a wrong amount does.
class SaldoCtbGer : public SaldosFixture {
protected:
    // Runs the process for the second half of 2024 with the caller's parameters added. A refused
    // run marks the case as failed and prints the messages, but the grid is still read, so this
    // suits only input that should be accepted.
    std::vector<std::string> Saldo(Params extra) {
        auto& p = Processo("TOvexDPGerarSaldoEncCtbGer");
        Params params{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "31/12/2024"}};
        for (auto& e : extra) params.push_back(std::move(e));
        EXPECT_TRUE(Rodar(p, params)) << testing::PrintToString(Mensagens(p));
        // This order is the key to the expected strings: the fifth field is the allocation, blank
        // on the chart's own rows, and the sixth is the branch, 0 where branches are taken
        // together.
        return Linhas(*p.DataSetPorNome("nClientDataSet"),
                      {"ID", "CLASSIFICACAO", "CONTAPLANO", "TIPOCONTA", "CodigoAlocacao", "CodigoEstab",
                       "SaldoAnterior", "Movimento", "SaldoAtual"});
    }
};

// Every charge row counts where it was borne, written-off items' too; 1.20 has no analytic account
// beneath it (1.201 is not) and goes, 1.201 has no charges and goes.
TEST_F(SaldoCtbGer, ContabilPorCentroDeCusto) {
    // Each level adds up the one beneath: in 1231, centres 5 and 7 give 116.00 + 36.00 = 152.00,
    // and with the 130.00 of 1232 that makes 282.00. Across a row, 282.00 + 267.00 = 549.00. An
    // allocation row repeats the ID of its account.
    EXPECT_THAT(Saldo({}), ElementsAre("1 | 1 | 1 | 1 |  | 0 | 282.00 | 267.00 | 549.00",
                                       "2 | 1.2 | 12 | 1 |  | 0 | 282.00 | 267.00 | 549.00",
                                       "3 | 1.2.1 | 1231 | 2 |  | 0 | 152.00 | 132.00 | 284.00",
                                       "3 | 1.2.1.001 | 1231 | 3 | 5 | 0 | 116.00 | 96.00 | 212.00",
                                       "3 | 1.2.1.001 | 1231 | 3 | 7 | 0 | 36.00 | 36.00 | 72.00",
                                       "4 | 1.2.2 | 1232 | 2 |  | 0 | 130.00 | 135.00 | 265.00",
                                       "4 | 1.2.2.001 | 1232 | 3 | 5 | 0 | 100.00 | 20.00 | 120.00",
                                       "4 | 1.2.2.001 | 1232 | 3 | 7 | 0 | 30.00 | 115.00 | 145.00"));
}

TEST_F(SaldoCtbGer, FiliaisRelacionadas) {
    // Relating the branches leaves the chart's own rows at branch 0 with unchanged totals; only
    // the allocation rows are split.
    const std::vector<std::string> plano{"1 | 1 | 1 | 1 |  | 0 | 282.00 | 267.00 | 549.00",
                                         "2 | 1.2 | 12 | 1 |  | 0 | 282.00 | 267.00 | 549.00",
                                         "3 | 1.2.1 | 1231 | 2 |  | 0 | 152.00 | 132.00 | 284.00"};
    std::vector<std::string> sem = plano;
    // Centre 7 in 1232 splits into 30.00 + 0.00 before and 15.00 + 100.00 in the period. Branch 2
    // keeps its row despite a zero opening, because it has movement.
    for (const char* l : {"3 | 1.2.1.001 | 1231 | 3 | 5 | 1 | 116.00 | 96.00 | 212.00",
                          "3 | 1.2.1.001 | 1231 | 3 | 7 | 2 | 36.00 | 36.00 | 72.00",
                          "4 | 1.2.2 | 1232 | 2 |  | 0 | 130.00 | 135.00 | 265.00",
                          "4 | 1.2.2.001 | 1232 | 3 | 5 | 2 | 100.00 | 20.00 | 120.00",
                          "4 | 1.2.2.001 | 1232 | 3 | 7 | 1 | 30.00 | 15.00 | 45.00",
                          "4 | 1.2.2.001 | 1232 | 3 | 7 | 2 | 0.00 | 100.00 | 100.00"})
        sem.push_back(l);
    EXPECT_THAT(Saldo({{"pRelacionarEstab", "1"}}), ElementsAreArray(sem));
    // An allocation in two branches keeps its row for all of them; one in a single branch does not.
    std::vector<std::string> maisUma = sem;
    // Position 7 is the first branch row of centre 7 in 1232, so the joint row lands just ahead of
    // the two it sums.
    maisUma.insert(maisUma.begin() + 7, "4 | 1.2.2.001 | 1232 | 3 | 7 | 0 | 30.00 | 115.00 | 145.00");
    EXPECT_THAT(Saldo({{"pRelacionarEstab", "3"}}), ElementsAreArray(maisUma));
}

TEST_F(SaldoCtbGer, CentroDeCustoPorContaComMascaraEFiltroDeItem) {
    // The mask must be stored before the run: its four-digit third group gives the allocation rows
    // the ending .0001. The ledger chart run later in this case still ends in .001.
    Inserir("CFGCENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"MASCGRUPO1", "9.9.9999"}});
    // The same amounts turned round: CONTAPLANO now holds the centre and CodigoAlocacao the
    // account. Centre 5 gathers 116.00 from 1231 and 100.00 from 1232, hence 216.00, and the top
    // row matches the ledger chart's.
    EXPECT_THAT(Saldo({{"pTipoPlano", "3"}}), ElementsAre("1 | 1 | 6 | 1 |  | 0 | 282.00 | 267.00 | 549.00",
                                                          "2 | 1.1 | 5 | 2 |  | 0 | 216.00 | 116.00 | 332.00",
                                                          "2 | 1.1.0001 | 5 | 3 | 1231 | 0 | 116.00 | 96.00 | 212.00",
                                                          "2 | 1.1.0001 | 5 | 3 | 1232 | 0 | 100.00 | 20.00 | 120.00",
                                                          "3 | 1.2 | 7 | 2 |  | 0 | 66.00 | 151.00 | 217.00",
                                                          "3 | 1.2.0001 | 7 | 3 | 1231 | 0 | 36.00 | 36.00 | 72.00",
                                                          "3 | 1.2.0001 | 7 | 3 | 1232 | 0 | 30.00 | 115.00 | 145.00"));
    // The items chosen restrict the charges.
    EXPECT_THAT(Saldo({{"pCodigoPatrimonio", "2"}}), ElementsAre("1 | 1 | 1 | 1 |  | 0 | 100.00 | 120.00 | 220.00",
                                                                 "2 | 1.2 | 12 | 1 |  | 0 | 100.00 | 120.00 | 220.00",
                                                                 "4 | 1.2.2 | 1232 | 2 |  | 0 | 100.00 | 120.00 | 220.00",
                                                                 "4 | 1.2.2.001 | 1232 | 3 | 5 | 0 | 100.00 | 20.00 | 120.00",
                                                                 "4 | 1.2.2.001 | 1232 | 3 | 7 | 0 | 0.00 | 100.00 | 100.00"));
}

TEST_F(SaldoCtbGer, EntradaInvalida) {
    auto& p = Processo("TOvexDPGerarSaldoEncCtbGer");
    // Calls Rodar directly because Saldo expects success. The end date is one day before the
    // start, the narrowest reversed range.
    EXPECT_FALSE(Rodar(p, {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/07/2024"}, {"pDataFinal", "30/06/2024"}}));
    EXPECT_THAT(testing::PrintToString(Mensagens(p)), HasSubstr("A data inicial não pode ser maior do que a data final!"));
}

} // namespace
} // namespace ovex::test
