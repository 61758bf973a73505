// The balances' chart rules on plain rows, apart from the database: which codes a filter brings
// and which synthetic codes stay, by whole levels of the classification.
#include "OvexPk/antigo/saldos/SaldoCtbGerAntigo.h"
#include "OvexPk/antigo/saldos/SaldoEncargoAntigo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex {
namespace {

using testing::ElementsAre;

std::vector<std::int64_t> Codigos(const std::vector<TnContaPlanoSaldo>& contas) {
    std::vector<std::int64_t> codigos;
    for (const auto& c : contas) codigos.push_back(c.Codigo);
    return codigos;
}

// "1.20" is no ancestor of "1.201" nor "1.2" of "1.20.1": they come in neither as the synthetic
// accounts above the fixed assets nor as what a chosen synthetic account brings.
TEST(SaldoEncargoRegras, EstruturaPorNiveisInteiros) {
    const std::vector<TnContaPlanoSaldo> plano{
        {1, 1, "1", "", false},      {12, 1, "1.2", "", false},  {1231, 2, "1.2.1", "", true},
        {120, 1, "1.20", "", false}, {1201, 2, "1.20.1", "", false}, {1300, 2, "1.201", "", true},
        {2, 1, "2", "", false},      {3, 1, "3", "", false},     {321, 2, "3.2.1", "", true}};
    TnFiltroEstruturaSaldo contas;
    contas.SoContasImob = true;
    EXPECT_THAT(Codigos(MontarEstruturaSaldo(plano, contas)), ElementsAre(1, 12, 1231, 1300, 3, 321));
    contas.Codigos = "12";
    EXPECT_THAT(Codigos(MontarEstruturaSaldo(plano, contas)), ElementsAre(12, 1231));
    contas.TotalizarSintetica = false;
    EXPECT_THAT(Codigos(MontarEstruturaSaldo(plano, contas)), ElementsAre(1231));
    TnFiltroEstruturaSaldo centros;
    centros.Classifs = "1.2";
    EXPECT_THAT(Codigos(MontarEstruturaSaldo(plano, centros)), ElementsAre(12, 1231));
}

// The chart rules on plain rows: ancestry by whole levels, the allocation level's width.
TEST(SaldoEncargoRegras, PlanoPorNiveisInteirosEClassificacaoDaAlocacao) {
    const std::vector<TnLinhaPlanoCtbGer> plano{{1, 1, "1", "", 0}, {12, 1, "1.2", "", 0}, {1231, 2, "1.2.1", "", 1},
                                               {120, 1, "1.20", "", 0}, {1300, 2, "1.201", "", 1}, {2, 1, "2", "", 0}};
    std::vector<std::int64_t> codigos;
    for (const auto& l : LimparPlanoCtbGer(plano)) codigos.push_back(l.Codigo);
    EXPECT_THAT(codigos, ElementsAre(1, 12, 1231, 1300));
    codigos.clear();
    for (const auto& l : FiltrarPlanoCtbGer(plano, "12")) codigos.push_back(l.Codigo);
    EXPECT_THAT(codigos, ElementsAre(12, 1231));

    TnMascarasCtbGer mascaras = std::array<std::string, 9>{"9.9.99.9999", "9.999", "", "", "", "", "", "", ""};
    EXPECT_EQ(ArrumarClassifCtbGer(std::nullopt, "1.2.1"), "1.2.1.001");
    EXPECT_EQ(ArrumarClassifCtbGer(mascaras, "1.2.1"), "1.2.1.0001");
    EXPECT_EQ(ArrumarClassifCtbGer(mascaras, "1.2"), "1.2.01");
    EXPECT_EQ(ArrumarClassifCtbGer(mascaras, "2"), "2.001");
    EXPECT_EQ(ArrumarClassifCtbGer(mascaras, "2.1"), "2.1.001"); // the mask has no level below
    EXPECT_EQ(ArrumarClassifCtbGer(mascaras, "0.1"), "0.1.001"); // no group 0
}

} // namespace
} // namespace ovex
