// The legacy ledgers by ledger account, cost centre and location over the fixture's two years:
// every block line by line, the breakdown by account, the choices of the panel, and the
// properties a reader relies on (a block's lines explain its closing, a later period opens where
// an earlier one closed, the breakdown adds up to the ledger).
#include "OvexPk/antigo/razao/RazaoFixture.h"
#include "OvexPk/antigo/razao/SomasRazao.h"

#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using Params = std::vector<std::pair<std::string, std::string>>;

// The run shared by the tests: company 1 over the whole of 2024. It is constant, and tests that
// need more choices extend a copy through Com, so one test's parameters never reach another.
const Params Ano2024{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};

// Takes the base list by value and appends to that copy. A name already present is not replaced,
// it would stand twice, so pass here just the parameters the base does not have.
Params Com(Params p, const std::vector<std::pair<std::string, std::string>>& mais) {
    for (const auto& m : mais) p.push_back(m);
    return p;
}

// The ledger's own rows, and in the next function those of the breakdown by account. The result of
// the lookup is dereferenced at once, so the process must own a data set of that name.
kestro::TnClientDataSet& Grade(kestro::TnDMPowerParam& p) { return *p.DataSetPorNome("nClientDataSet"); }
kestro::TnClientDataSet& Relacao(kestro::TnDMPowerParam& p) { return *p.DataSetPorNome("cdsRelacConta"); }

// Twelve monthly charge lines of 2024 ("31/01/2024 | Encargos | Encargos no Período | 28,00").
std::vector<std::string> Meses(const std::vector<std::pair<int, const char*>>& meses) {
    // Month ends of 2024, a leap year, hence 29/02. The month given is 1 to 12 and is used as
    // index less one: {2, "26,00"} becomes "29/02/2024 | Encargos | Encargos no Período | 26,00".
    static const char* fins[] = {"31/01", "29/02", "31/03", "30/04", "31/05", "30/06",
                                 "31/07", "31/08", "30/09", "31/10", "30/11", "31/12"};
    std::vector<std::string> r;
    for (auto [mes, valor] : meses)
        r.push_back(std::string(fins[mes - 1]) + "/2024 | Encargos | Encargos no Período | " + valor);
    return r;
}

// Joins the parts in the order given. The blocks are compared line by line in order, so a
// write-off that falls between two months has to be passed between two calls of Meses.
std::vector<std::string> Juntar(std::vector<std::vector<std::string>> partes) {
    std::vector<std::string> r;
    for (auto& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// An expected line of the value half of a block, in the same text form as the lines Bloco returns;
// E below does the same for the charge half. Amounts are written as printed, with a decimal comma.
std::string V(const char* data, const char* tipo, const char* valor) {
    return std::string(data) + " | Valores Normais | " + tipo + " | " + valor;
}
std::string E(const char* data, const char* tipo, const char* valor) {
    return std::string(data) + " | Encargos | " + tipo + " | " + valor;
}

using TnSaldos = TnSomasBloco;
// Sums the rows into one entry per block, in whole cents (3.000,00 is 300000). The second argument
// tells whether the account is part of the key: true for the breakdown, false for the ledger,
// whose keys carry 0 in third place.
const auto Saldos = SomarBlocos;

// The class has the same name as the fixture's method that runs a ledger, and inside the tests the
// class name hides it. That is why the calls below are written RazaoFixture::Razao.
class Razao : public RazaoFixture {};

// The expected closings can be worked out from the lines above them. For account 1231 in branch 1
// the charges go 370,00 + 5 x 28,00 - 56,00 + 4 x 24,00 - 112,00 + 3 x 16,00 = 486,00. When
// changing a movement in the fixture, redo this sum for the blocks it touches.
TEST_F(Razao, PorContaContabilBlocoABloco) {
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb", Ano2024);
    // Error messages start with "0 ". Stopping here shows the run's own complaint instead of a
    // long list of mismatched blocks.
    ASSERT_THAT(Mensagens(p), testing::Not(testing::Contains(testing::StartsWith("0 ")))) << testing::PrintToString(Mensagens(p));
    // In the blocks below the value opening is dated the day before the period and the charge
    // opening its first day, while both closings carry the last day. The ledger keeps these four
    // lines even when the balance is zero, as in the account lost in full.
    kestro::TnClientDataSet& ds = Grade(p);
    // Sold in part, its rest carried on by the item split off; another item transferred out.
    EXPECT_THAT(Bloco(ds, 1, 1231),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "3.000,00"),
                                          V("31/05/2024", "Baixas Período", "400,00"),
                                          V("01/10/2024", "Saidas Trasferência", "800,00"),
                                          V("31/12/2024", "Saldo Atual", "1.800,00"),
                                          E("01/01/2024", "Saldo Anterior", "370,00")},
                                         Meses({{1, "28,00"}, {2, "28,00"}, {3, "28,00"}, {4, "28,00"}, {5, "28,00"}}),
                                         {E("31/05/2024", "Baixa Enc. Período", "56,00")},
                                         Meses({{6, "24,00"}, {7, "24,00"}, {8, "24,00"}, {9, "24,00"}}),
                                         {E("01/10/2024", "Saidas Trasferência", "112,00")},
                                         Meses({{10, "16,00"}, {11, "16,00"}, {12, "16,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "486,00")}})));
    // Written off in part with the rest left in it: the item keeps its charges.
    EXPECT_THAT(Bloco(ds, 2, 1231),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "800,00"),
                                          V("30/04/2024", "Baixas Período", "200,00"),
                                          V("31/12/2024", "Saldo Atual", "600,00"),
                                          E("01/01/2024", "Saldo Anterior", "70,00")},
                                         Meses({{1, "6,00"}, {2, "6,00"}, {3, "6,00"}, {4, "6,00"}, {5, "6,00"},
                                                {6, "6,00"}, {7, "6,00"}, {8, "6,00"}, {9, "6,00"}, {10, "6,00"},
                                                {11, "6,00"}, {12, "6,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "142,00")}})));
    // Lost in full: its value and all its charges leave on the day.
    EXPECT_THAT(Bloco(ds, 1, 1232),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "500,00"),
                                          V("30/09/2024", "Baixas Período", "500,00"),
                                          V("31/12/2024", "Saldo Atual", "0,00"),
                                          E("01/01/2024", "Saldo Anterior", "50,00")},
                                         Meses({{1, "5,00"}, {2, "5,00"}, {3, "5,00"}, {4, "5,00"}, {5, "5,00"},
                                                {6, "5,00"}, {7, "5,00"}, {8, "5,00"}, {9, "5,00"}}),
                                         {E("30/09/2024", "Baixa Enc. Período", "95,00"),
                                          E("31/12/2024", "Saldo Atual", "0,00")}})));
    // A new item and the one the transfer made, which brings the charge it carried.
    EXPECT_THAT(Bloco(ds, 2, 1232),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "0,00"),
                                          V("15/01/2024", "Acrescimos Período", "2.400,00"),
                                          V("01/10/2024", "Entrada Transferência", "800,00"),
                                          V("31/12/2024", "Saldo Atual", "3.200,00"),
                                          E("01/01/2024", "Saldo Anterior", "0,00")},
                                         Meses({{2, "20,00"}, {3, "20,00"}, {4, "20,00"}, {5, "20,00"}, {6, "20,00"},
                                                {7, "20,00"}, {8, "20,00"}, {9, "20,00"}}),
                                         {E("01/10/2024", "Entrada Transferência", "112,00")},
                                         Meses({{10, "28,00"}, {11, "28,00"}, {12, "28,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "356,00")}})));
    // Nothing moved in value, so just the opening and closing stand. A month without a charge gets
    // no line: March alone is charged, and 3,00 + 3,00 closes at 6,00.
    EXPECT_THAT(Bloco(ds, 1, 1233),
                ElementsAre(V("31/12/2023", "Saldo Anterior", "300,00"), V("31/12/2024", "Saldo Atual", "300,00"),
                            E("01/01/2024", "Saldo Anterior", "3,00"),
                            E("31/03/2024", "Encargos no Período", "3,00"), E("31/12/2024", "Saldo Atual", "6,00")));
    // By classification, then branch; nothing of company 2.
    std::vector<std::string> ordem;
    for (const std::string& l : LinhasRazao(ds)) {
        // Keeps the text before the second separator, which is the branch and the code. The + 3
        // steps over the first " | ", so "1 | 1231 | ..." is cut at position 8 and gives "1 |
        // 1231".
        const std::string bloco = l.substr(0, l.find(" | ", l.find(" | ") + 3));
        // Drops just adjacent repeats. If the rows of a block were interleaved with another's, the
        // block would be listed twice and the comparison would fail.
        if (ordem.empty() || ordem.back() != bloco) ordem.push_back(bloco);
    }
    // The account comes before the branch in the order, so both branches of 1231 precede 1232.
    // Branch 2 holds nothing in 1233 and has no block for it.
    EXPECT_THAT(ordem, ElementsAre("1 | 1231", "2 | 1231", "1 | 1232", "2 | 1232", "1 | 1233"));
}

// The same items as in the ledger by account, now placed by their shares in the cost centres. In
// branch 1 the centres 5 and 7 close at 1.200,00 + 600,00, which is the 1.800,00 of account 1231,
// and their charges at 306,00 + 180,00, which is its 486,00.
TEST_F(Razao, PorCentroDeCustoComAMudancaDeCentroEARelacaoPorConta) {
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoCentroCusto", Com(Ano2024, {{"pRelacConta", "1"}}));
    kestro::TnClientDataSet& ds = Grade(p);
    // Half of item 1 moves to centre 7 on 01/07 and takes half of its accumulated charge along.
    EXPECT_THAT(Bloco(ds, 1, 5),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "3.000,00"),
                                          V("31/05/2024", "Baixas Período", "400,00"),
                                          V("01/07/2024", "Saidas Trasferência", "600,00"),
                                          V("01/10/2024", "Saidas Trasferência", "800,00"),
                                          V("31/12/2024", "Saldo Atual", "1.200,00"),
                                          E("01/01/2024", "Saldo Anterior", "370,00")},
                                         Meses({{1, "28,00"}, {2, "28,00"}, {3, "28,00"}, {4, "28,00"}, {5, "28,00"}}),
                                         {E("31/05/2024", "Baixa Enc. Período", "56,00")},
                                         Meses({{6, "24,00"}}),
                                         {E("01/07/2024", "Saidas Trasferência", "150,00")},
                                         Meses({{7, "19,00"}, {8, "19,00"}, {9, "19,00"}}),
                                         {E("01/10/2024", "Saidas Trasferência", "112,00")},
                                         Meses({{10, "11,00"}, {11, "11,00"}, {12, "11,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "306,00")}})));
    // The entry raises the centre's closing as the exit lowered the other's.
    EXPECT_THAT(Bloco(ds, 1, 7),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "500,00"),
                                          V("01/07/2024", "Entrada Transferência", "600,00"),
                                          V("30/09/2024", "Baixas Período", "500,00"),
                                          V("31/12/2024", "Saldo Atual", "600,00"),
                                          E("01/01/2024", "Saldo Anterior", "50,00")},
                                         Meses({{1, "5,00"}, {2, "5,00"}, {3, "5,00"}, {4, "5,00"}, {5, "5,00"},
                                                {6, "5,00"}}),
                                         {E("01/07/2024", "Entrada Transferência", "150,00")},
                                         Meses({{7, "10,00"}, {8, "10,00"}, {9, "10,00"}}),
                                         {E("30/09/2024", "Baixa Enc. Período", "95,00")},
                                         Meses({{10, "5,00"}, {11, "5,00"}, {12, "5,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "180,00")}})));
    // Two accounts meet in this block. The value closes at 600,00 of 1231 plus 3.200,00 of 1232,
    // and the charges at 142,00 plus 356,00. The month of February rises from 6,00 to 26,00
    // because the item bought on 15/01 starts to be charged.
    EXPECT_THAT(Bloco(ds, 2, 7),
                ElementsAreArray(Juntar({{V("31/12/2023", "Saldo Anterior", "800,00"),
                                          V("15/01/2024", "Acrescimos Período", "2.400,00"),
                                          V("30/04/2024", "Baixas Período", "200,00"),
                                          V("01/10/2024", "Entrada Transferência", "800,00"),
                                          V("31/12/2024", "Saldo Atual", "3.800,00"),
                                          E("01/01/2024", "Saldo Anterior", "70,00")},
                                         Meses({{1, "6,00"}, {2, "26,00"}, {3, "26,00"}, {4, "26,00"}, {5, "26,00"},
                                                {6, "26,00"}, {7, "26,00"}, {8, "26,00"}, {9, "26,00"}}),
                                         {E("01/10/2024", "Entrada Transferência", "112,00")},
                                         Meses({{10, "34,00"}, {11, "34,00"}, {12, "34,00"}}),
                                         {E("31/12/2024", "Saldo Atual", "498,00")}})));

    // The breakdown of centre 7 in branch 1: each account with its own items; an account without a
    // balance gets no balance line.
    std::vector<std::string> relacao;
    // The field list puts branch and centre first, so the prefix "1 | 7 | " selects the block and
    // its eight characters are then cut off. These fields are read raw, hence "600.00" with a dot
    // where the ledger lines above show "600,00".
    for (const std::string& l : Linhas(Relacao(p), {"CodigoEstab", "Codigo", "Conta", "Data", "NomeTipo", "Valor"}))
        if (l.rfind("1 | 7 | ", 0) == 0) relacao.push_back(l.substr(8));
    // Account 1231 enters the centre during the year and so has no opening, and 1232 is lost in
    // full and so has no closing. In each account the value lines come before the charge lines.
    EXPECT_THAT(relacao, ElementsAreArray(Juntar(
                             {{"1231 | 01/07/2024 | Entrada Transferência | 600.00",
                               "1231 | 31/12/2024 | Saldo Atual | 600.00",
                               "1231 | 01/07/2024 | Entrada Transferência | 150.00"},
                              {"1231 | 31/07/2024 | Encargos no Período | 5.00", "1231 | 31/08/2024 | Encargos no Período | 5.00",
                               "1231 | 30/09/2024 | Encargos no Período | 5.00", "1231 | 31/10/2024 | Encargos no Período | 5.00",
                               "1231 | 30/11/2024 | Encargos no Período | 5.00", "1231 | 31/12/2024 | Encargos no Período | 5.00",
                               "1231 | 31/12/2024 | Saldo Atual | 180.00", "1232 | 31/12/2023 | Saldo Anterior | 500.00",
                               "1232 | 30/09/2024 | Baixas Período | 500.00", "1232 | 01/01/2024 | Saldo Anterior | 50.00"},
                              {"1232 | 31/01/2024 | Encargos no Período | 5.00", "1232 | 29/02/2024 | Encargos no Período | 5.00",
                               "1232 | 31/03/2024 | Encargos no Período | 5.00", "1232 | 30/04/2024 | Encargos no Período | 5.00",
                               "1232 | 31/05/2024 | Encargos no Período | 5.00", "1232 | 30/06/2024 | Encargos no Período | 5.00",
                               "1232 | 31/07/2024 | Encargos no Período | 5.00", "1232 | 31/08/2024 | Encargos no Período | 5.00",
                               "1232 | 30/09/2024 | Encargos no Período | 5.00", "1232 | 30/09/2024 | Baixa Enc. Período | 95.00"}})));
    // Every block's breakdown adds up to the block.
    const auto razao = Saldos(ds, false);
    // Folds the breakdown's keys (branch, centre, account) into the ledger's (branch, centre, 0),
    // so that both maps can be compared key by key. A new entry starts from zero.
    std::map<TnChaveBloco, TnSaldos> somas;
    for (const auto& [chave, s] : Saldos(Relacao(p), true)) {
        TnSaldos& t = somas[{std::get<0>(chave), std::get<1>(chave), 0}];
        t.ValorAnterior += s.ValorAnterior, t.ValorAtual += s.ValorAtual, t.ValorMov += s.ValorMov;
        t.EncargoAnterior += s.EncargoAnterior, t.EncargoAtual += s.EncargoAtual, t.EncargoMov += s.EncargoMov;
    }
    // Catches breakdown rows under a centre the ledger does not show, which the loop below, going
    // by the ledger's blocks, would not visit. It has to come before that loop, since somas[chave]
    // adds an entry when the key is missing.
    ASSERT_EQ(somas.size(), razao.size());
    for (const auto& [chave, s] : razao) {
        const TnSaldos& t = somas[chave];
        EXPECT_EQ(t.ValorAnterior, s.ValorAnterior);
        EXPECT_EQ(t.ValorAtual, s.ValorAtual);
        EXPECT_EQ(t.ValorMov, s.ValorMov);
        EXPECT_EQ(t.EncargoAnterior, s.EncargoAnterior);
        EXPECT_EQ(t.EncargoAtual, s.EncargoAtual);
        EXPECT_EQ(t.EncargoMov, s.EncargoMov);
    }
}

// An item has to count in one location alone. Were it taken at two, the sums would exceed those by
// account: location 8 in branch 1 must close at 180000 cents, the 1.800,00 of account 1231, and
// location 11 in branch 2 at 320000, the 3.200,00 of account 1232.
TEST_F(Razao, PorLocalFisicoCadaItemUmaVezNoLocalEmVigor) {
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoLocalFisico", Ano2024);
    kestro::TnClientDataSet& ds = Grade(p);
    const auto s = Saldos(ds, false);
    // Location 11 in branch 1 is among the four although it closes at zero, because it opened with
    // 500,00.
    ASSERT_EQ(s.size(), 4u);
    // The locations add up to the accounts of the shared items (item 10 has no shares).
    for (auto [estab, local, va, vf, ea, ef] :
         {std::tuple{1, 8, 300000, 180000, 37000, 48600}, std::tuple{2, 8, 80000, 60000, 7000, 14200},
          std::tuple{1, 11, 50000, 0, 5000, 0}, std::tuple{2, 11, 0, 320000, 0, 35600}}) {
        // A missing block makes at throw and the test fail, where operator[] would compare a block
        // of zeros.
        const TnSaldos& b = s.at({estab, local, 0});
        EXPECT_EQ(b.ValorAnterior, va) << estab << " " << local;
        EXPECT_EQ(b.ValorAtual, vf) << estab << " " << local;
        EXPECT_EQ(b.EncargoAnterior, ea) << estab << " " << local;
        EXPECT_EQ(b.EncargoAtual, ef) << estab << " " << local;
    }
    EXPECT_EQ(Relacao(p).RecordCount(), 0); // not asked for
}

// What each ledger shows must add up, whatever the period: a block's lines explain its closing,
// and the next period opens where this one closed.
TEST_F(Razao, AberturaMaisMovimentosEhOFechamentoEOProximoPeriodoAbreOndeEsteFechou) {
    // The three charts go through the same checks, and the trace names the one that failed. The
    // breakdown is asked for just by centre and by location, since the ledger by account already
    // is one.
    for (const char* classe : {"TOvexDPGerarRazaoContaCtb", "TOvexDPGerarRazaoCentroCusto", "TOvexDPGerarRazaoLocalFisico"}) {
        SCOPED_TRACE(classe);
        std::vector<std::map<TnChaveBloco, TnSaldos>> periodos;
        // The periods touch without a gap or an overlap, and two of them start on the day of a
        // movement: the change of centre on 01/07 and the transfer on 01/10. Centre 5 in branch 1
        // should open the second period at 2.600,00, lose 600,00 in it and close at 2.000,00, then
        // lose 800,00 and end at 1.200,00. Counting the first day in the opening as well would
        // break the chain.
        for (auto [de, ate] : {std::pair{"01/01/2023", "30/06/2024"}, std::pair{"01/07/2024", "30/09/2024"},
                               std::pair{"01/10/2024", "31/12/2024"}}) {
            auto& p = RazaoFixture::Razao(classe, {{"pCodigoEmpresa", "1"}, {"pDataInicial", de}, {"pDataFinal", ate},
                                                   {"pRelacConta", std::string(classe).find("Ctb") == std::string::npos
                                                                       ? "1" : "0"}});
            periodos.push_back(Saldos(Grade(p), false));
            for (const auto& [chave, b] : periodos.back()) {
                EXPECT_EQ(b.ValorAnterior + b.ValorMov, b.ValorAtual) << de << " " << std::get<1>(chave);
                EXPECT_EQ(b.EncargoAnterior + b.EncargoMov, b.EncargoAtual) << de << " " << std::get<1>(chave);
            }
            // The opening and closing lines the breakdown leaves out for a zero balance count as
            // zero here, so the same equation holds for each account.
            for (const auto& [chave, b] : Saldos(Relacao(p), true)) {
                EXPECT_EQ(b.ValorAnterior + b.ValorMov, b.ValorAtual) << de << " " << std::get<2>(chave);
                EXPECT_EQ(b.EncargoAnterior + b.EncargoMov, b.EncargoAtual) << de << " " << std::get<2>(chave);
            }
        }
        for (std::size_t k = 1; k < periodos.size(); ++k)
            for (const auto& [chave, antes] : periodos[k - 1]) {
                // A block must still be listed in the following period even when it closed at
                // zero, as account 1232 of branch 1 does on 30/09/2024. The check goes forward: a
                // block that first appears in the later period is not compared with anything. The
                // assertion also has to precede the use of the iterator.
                const auto depois = periodos[k].find(chave);
                ASSERT_NE(depois, periodos[k].end()) << std::get<0>(chave) << " " << std::get<1>(chave);
                EXPECT_EQ(antes.ValorAtual, depois->second.ValorAnterior);
                EXPECT_EQ(antes.EncargoAtual, depois->second.EncargoAnterior);
            }
    }
}

// Charges are gathered by year and month. Grouped by the month alone, the two amounts of 3,00 for
// March would merge into one line of 6,00 and the closing would still be right, so the lines
// themselves are compared.
TEST_F(Razao, EncargosMensaisPorAnoEMes) {
    // The same month of two years, with nothing between them: two lines.
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2023"}, {"pDataFinal", "31/12/2024"},
                                   {"pContaCtb", "1233"}});
    EXPECT_THAT(Bloco(Grade(p), 1, 1233),
                ElementsAre(V("31/12/2022", "Saldo Anterior", "0,00"), V("01/03/2023", "Acrescimos Período", "300,00"),
                            V("31/12/2024", "Saldo Atual", "300,00"), E("01/01/2023", "Saldo Anterior", "0,00"),
                            E("31/03/2023", "Encargos no Período", "3,00"),
                            E("31/03/2024", "Encargos no Período", "3,00"), E("31/12/2024", "Saldo Atual", "6,00")));
}

TEST_F(Razao, ContaSinteticaDaEmpresaEmUsoListaAsAnaliticasAbaixoDela) {
    // Runs the ledger and returns its codes without repeats. Comparing with the last one is enough
    // because the rows are ordered by account first, so the blocks of 1231 in both branches stand
    // together.
    const auto codigos = [&](const Params& params) {
        std::vector<std::string> r;
        for (const std::string& l : Linhas(Grade(RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb", params)), {"Codigo"}))
            if (r.empty() || r.back() != l) r.push_back(l);
        return r;
    };
    // Company 2 calls 12 analytic; company 1's chart decides.
    EXPECT_THAT(codigos(Com(Ano2024, {{"pContaCtb", "12"}})), ElementsAre("1231", "1232", "1233"));
    // An analytic account stands for itself. In the next two lines a semicolon separates single
    // accounts, and a hyphen gives a range.
    EXPECT_THAT(codigos(Com(Ano2024, {{"pContaCtb", "1232"}})), ElementsAre("1232"));
    EXPECT_THAT(codigos(Com(Ano2024, {{"pContaCtb", "1231;1233"}})), ElementsAre("1231", "1233"));
    // The range covers 1232 and 1233, but branch 2 has no item in 1233, which leaves a single
    // code.
    EXPECT_THAT(codigos(Com(Ano2024, {{"pContaCtb", "1232-1233"}, {"pCodigoEstab", "2"}})), ElementsAre("1232"));
    // A synthetic account with nothing beneath it lists nothing, rather than everything.
    auto& vazio = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb", Com(Ano2024, {{"pContaCtb", "13"}}));
    // An account filter that resolves to no accounts must not be taken for the absence of a
    // filter. The run ends without rows and says so in a message.
    EXPECT_EQ(Grade(vazio).RecordCount(), 0);
    EXPECT_THAT(Mensagens(vazio), testing::Contains(HasSubstr("Nenhum registro encontrado")));
    // The other company sees only its own item.
    auto& outra = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb",
                                      {{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    // Account 1231 exists in both companies with different balances, so 900,00 rather than
    // 3.000,00 shows whose item was read.
    EXPECT_THAT(Bloco(Grade(outra), 1, 1231).front(), V("31/12/2023", "Saldo Anterior", "900,00"));
    EXPECT_EQ(Saldos(Grade(outra), false).size(), 1u);
}

TEST_F(Razao, CentroDeCustoEscolhidoERelacaoSoQuandoPedida) {
    // The second member of each pair is a flag, 1 when the breakdown is expected, not a number of
    // rows. An empty choice counts as no.
    for (auto [relac, linhas] : {std::pair{"0", 0}, std::pair{"", 0}, std::pair{"1", 1}}) {
        auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoCentroCusto",
                                      Com(Ano2024, {{"pCentroCusto", "7"}, {"pRelacConta", relac}}));
        // Centre 7 exists in branches 1 and 2, hence two blocks whatever the choice of breakdown.
        EXPECT_THAT(Saldos(Grade(p), false), testing::SizeIs(2)) << relac;
        EXPECT_EQ(Relacao(p).RecordCount() > 0, linhas == 1) << relac;
    }
    // A second run of the same window starts from nothing.
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoCentroCusto", Com(Ano2024, {{"pRelacConta", "1"}}));
    // Kept as a number, because the runs below refill the same data set.
    const int linhas = Grade(p).RecordCount();
    ASSERT_GT(Relacao(p).RecordCount(), 0);
    // Runs the same process again with a narrower choice. Breakdown rows from the first run must
    // be gone although this run does not ask for any, and the ledger must be shorter.
    Rodar(p, Com(Ano2024, {{"pCentroCusto", "5"}, {"pRelacConta", "0"}}));
    EXPECT_EQ(Relacao(p).RecordCount(), 0);
    EXPECT_LT(Grade(p).RecordCount(), linhas);
    Rodar(p, Com(Ano2024, {{"pRelacConta", "1"}}));
    // The same count as at first proves two things: the rows were not added to those of the
    // earlier run, and the choice of centre 5 did not carry over to a run that names no centre.
    EXPECT_EQ(Grade(p).RecordCount(), linhas);
}

// Parameters that cannot make a ledger are refused by a message. In the first case the whole text
// is compared, with its leading "0 "; in the other two a part of it is enough.
TEST_F(Razao, PeriodoInvertidoEParametrosInvalidos) {
    auto& p = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/12/2024"}});
    EXPECT_THAT(Mensagens(p), testing::Contains("0 A data inicial não pode ser maior do que a data final!"));
    EXPECT_EQ(Grade(p).RecordCount(), 0);
    auto& semEmpresa = RazaoFixture::Razao("TOvexDPGerarRazaoContaCtb",
                                           {{"pCodigoEmpresa", ""}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    EXPECT_THAT(Mensagens(semEmpresa), testing::Contains(HasSubstr("Empresa")));
    // The engine alone lists no chart.
    auto& motor = RazaoFixture::Razao("TOvexDPGerarRazao", Ano2024);
    // The base process has no chart of its own to group by, so its message names the three ledgers
    // that do.
    EXPECT_THAT(Mensagens(motor), testing::Contains(HasSubstr("por conta contábil, por centro de custo ou por local físico")));
}

// Without a window the ledger is written as the run's messages, a node per branch and code.
TEST_F(Razao, PeloJob) {
    // The job writes its messages as text to the first stream, and the second is shown if it
    // fails.
    std::ostringstream out, err;
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPGerarRazaoCentroCusto",
                                  Com(Ano2024, {{"pCentroCusto", "7"}, {"pCodigoEstab", "1"}, {"pRelacConta", "1"}}), out,
                                  err),
              0)
        << err.str();
    const std::string texto = out.str();
    // The adjacent literals form one string, so the heading and the two lines must follow each
    // other directly, the lines indented by two spaces beneath their node. The amounts are those
    // of the block of centre 7 in branch 1 in the grid.
    EXPECT_THAT(texto, HasSubstr("INFO: Filial 1 - Centro de Custo 7 - 1.2 - MONTAGEM\n"
                                 "  INFO: 31/12/2023  Valores Normais  Saldo Anterior: 500,00\n"
                                 "  INFO: 01/07/2024  Valores Normais  Entrada Transferência: 600,00\n"));
    EXPECT_THAT(texto, HasSubstr("  INFO: 31/12/2024  Encargos  Saldo Atual: 180,00\n"));
    // The title of the breakdown is directly followed by its first node, which repeats the
    // ledger's heading and adds the account.
    EXPECT_THAT(texto, HasSubstr("INFO: Relação por Conta Contábil\n"
                                 "INFO: Filial 1 - Centro de Custo 7 - 1.2 - MONTAGEM - Conta Contábil 1231 - MÁQUINAS\n"));
    // The branch was chosen as well as the centre. Without that choice centre 7 would also bring
    // its block of branch 2.
    EXPECT_EQ(texto.find("Filial 2"), std::string::npos);
    // No title rows without the grid.
    EXPECT_EQ(texto.find("0001  -"), std::string::npos);
}

// Like the other consultations, each ledger is a right the administrator grants.
TEST_F(Razao, SegueOsDireitosDoUsuario) {
    // Two refused ledgers and one allowed, for the same user and period, so that the right is the
    // one thing that differs between them.
    Ctx().GerarActions();
    Inserir("USUARIO", {{"CODIGOUSUARIO", 1}, {"NOMEUSUARIO", "ANA"}, {"ADMINISTRADOR", 1}});
    Inserir("USUARIO", {{"CODIGOUSUARIO", 4}, {"NOMEUSUARIO", "JOAO"}, {"ADMINISTRADOR", 0}});
    // The right is recorded under the action's name, which is "act" followed by the class of the
    // process. User 4 is no administrator and has this single row.
    Inserir("USUARIODIREITO", {{"CODIGOUSUARIO", 4}, {"ACAO", "actTOvexDPGerarRazaoLocalFisico"}});
    Ctx().GetGlobals().SetUsuarioAutenticado(4, "JOAO");
    // Comes after the users, the right and the current user are set, so that the runs below are
    // judged by them.
    kestro::app::DireitosUsuario(Ctx()).Invalidar();
    for (auto [classe, caption] : {std::pair{"TOvexDPGerarRazaoContaCtb", "Razão por Conta Contábil"},
                                   std::pair{"TOvexDPGerarRazaoCentroCusto", "Razão por Centro de Custo"}}) {
        auto& p = RazaoFixture::Razao(classe, Ano2024);
        EXPECT_THAT(Mensagens(p), testing::Contains(testing::StartsWith("0 O usuário JOAO não tem direito a \"" + std::string(caption) + "\".")));
        // A refused run must also leave the grid empty, since the message alone would not show
        // that nothing was listed.
        EXPECT_EQ(Grade(p).RecordCount(), 0);
    }
    // The granted ledger lists rows, which shows that the refusals above come from the missing
    // rights and not from the user or the period.
    EXPECT_GT(Grade(RazaoFixture::Razao("TOvexDPGerarRazaoLocalFisico", Ano2024)).RecordCount(), 0);
}

} // namespace
} // namespace ovex::test
