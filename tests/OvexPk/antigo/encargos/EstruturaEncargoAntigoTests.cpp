/*
 * Checks how one item's March is split into dated rows before any charge is computed.
 * EstruturarEncargoItem cuts the month at acquisition, write-offs and dated percentages, and
 * EstruturarEncargoRateio cuts it by cost-centre allocations and by the periods that have an
 * accounting charge. EsperarSpans compares the resulting dates and values in order. Two cases pass
 * the rows on to CalcularEncargoLinhas, which needs a matching item built by Formula, to show that
 * the two steps fit together.
 */
#include "OvexPk/antigo/encargos/EstruturaEncargoAntigo.h"

#include <gtest/gtest.h>

using kestro::Date;
using kestro::Fixo4;
using namespace ovex;

namespace {

Date D(const char* text) { return Date::ParseBr(text); }
Fixo4 F(double v) { return Fixo4::FromDouble(v); }

// Has to repeat the rate, acquisition date and value given to ItemMarco, since the charge step
// derives useful life and balance from this item. Fields not set here keep the struct's defaults.
TnItemEncargoAntigo Formula(double taxaAnual, const char* aquisicao, double valor) {
    TnItemEncargoAntigo f;
    f.PercentEncargo = F(taxaAnual);
    f.DataAquisicao = D(aquisicao);
    f.ValorPatrimonio = F(valor);
    return f;
}

// The defaults give a round 12.00 for a full month (1200 at 12% a year, or 1% a month), so a
// prorated result is easy to check by hand.
TnItemPeriodoAntigo ItemMarco(const char* aquisicao, double valor = 1200, double taxaAnual = 12) {
    TnItemPeriodoAntigo i;
    i.CodigoEmpresa = 1;
    i.CodigoPatrimonioObjCtb = 7;
    i.ContaCtb = 101;
    i.DataInicial = D("01/03/2025");
    i.DataFinal = D("31/03/2025");
    i.DataAquisicao = D(aquisicao);
    i.ValorPatrimonio = F(valor);
    i.Quantidade = 10;
    i.PercentEncargo = F(taxaAnual);
    return i;
}

// The value is held as text so that all four decimals are compared exactly.
struct Span { const char* ini; const char* fim; const char* valor; };

void EsperarSpans(const std::vector<TnLinhaEncargoAntigo>& linhas, const std::vector<Span>& esperado,
                  const std::string& nome) {
    // A fatal assertion stops here on a size mismatch, which keeps the loop below inside both
    // vectors. It also requires this helper to return void.
    ASSERT_EQ(linhas.size(), esperado.size()) << nome;
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(linhas[i].DataInicial, D(esperado[i].ini)) << nome << " #" << i;
        EXPECT_EQ(linhas[i].DataFinal, D(esperado[i].fim)) << nome << " #" << i;
        EXPECT_EQ(linhas[i].ValorPatrimonio.ToString(), esperado[i].valor) << nome << " #" << i;
    }
}

} // namespace

TEST(EstruturaEncargoAntigo, LinhasDoItemNoMes) {
    const Fixo4 cem = Fixo4::FromInt(100);
    {
        auto linhas = EstruturarEncargoItem(ItemMarco("15/06/2020"), {}, {}, cem);
        EsperarSpans(linhas, {{"01/03/2025", "31/03/2025", "1200.0000"}}, "mês inteiro");
        // Dia holds the last day of the row's span here, not the first.
        EXPECT_EQ(linhas[0].Dia, 31);
        ASSERT_TRUE(linhas[0].TaxaMensal);
        EXPECT_DOUBLE_EQ(*linhas[0].TaxaMensal, 1.0);
    }
    {
        auto linhas = EstruturarEncargoItem(ItemMarco("10/03/2025"), {}, {}, cem);
        EsperarSpans(linhas, {{"10/03/2025", "31/03/2025", "1200.0000"}}, "adquirido no dia 10");
        // The structuring step only sets the span; the day count is applied here, and the
        // acquisition day itself is not charged.
        CalcularEncargoLinhas(linhas, Formula(12, "10/03/2025", 1200));
        EXPECT_EQ(linhas[0].Encargo.ToString(), "8.1300"); // 12.00 × (31 - 10) / 31
    }
    {
        // The last field separates a partial write-off (1) from a total one (2). The write-off day
        // still belongs to the old value, so the reduced row starts on the 16th with 1200 − 200 =
        // 1000 and 10 − 2 = 8 units.
        std::vector<TnBaixaItemAntigo> baixas{{D("15/03/2025"), F(200), 2, 1}};
        auto linhas = EstruturarEncargoItem(ItemMarco("15/06/2020"), baixas, {}, cem);
        EsperarSpans(linhas, {{"01/03/2025", "15/03/2025", "1200.0000"}, {"16/03/2025", "31/03/2025", "1000.0000"}},
                     "baixa parcial no dia 15");
        EXPECT_EQ(linhas[1].Quantidade, 8);
    }
    {
        // With kind 2 the remaining value is zero whatever amount the write-off carries: 200 is
        // given here, yet the second row is 0, not 1000. That row is kept and simply charges zero.
        std::vector<TnBaixaItemAntigo> baixas{{D("15/03/2025"), F(200), 2, 2}};
        auto linhas = EstruturarEncargoItem(ItemMarco("15/06/2020"), baixas, {}, cem);
        EsperarSpans(linhas, {{"01/03/2025", "15/03/2025", "1200.0000"}, {"16/03/2025", "31/03/2025", "0.0000"}},
                     "baixa total no dia 15");
        CalcularEncargoLinhas(linhas, Formula(12, "15/06/2020", 1200));
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_TRUE(linhas[1].Encargo.IsZero());
    }
    {
        // The dated percentage is annual and is stored per month, 24 / 12 = 2.0000. Its range runs
        // into April but the row stops at the month end. From the 20th Percentual replaces
        // TaxaMensal, so a row carries one or the other.
        std::vector<TnPercentualItemAntigo> perc{{D("20/03/2025"), D("30/04/2025"), F(24)}};
        auto linhas = EstruturarEncargoItem(ItemMarco("15/06/2020"), {}, perc, cem);
        EsperarSpans(linhas, {{"01/03/2025", "19/03/2025", "1200.0000"}, {"20/03/2025", "31/03/2025", "1200.0000"}},
                     "percentual datado a partir do dia 20");
        EXPECT_FALSE(linhas[0].Percentual);
        ASSERT_TRUE(linhas[1].Percentual);
        EXPECT_EQ(linhas[1].Percentual->ToString(), "2.0000");
        EXPECT_FALSE(linhas[1].TaxaMensal);
    }
    {
        // The account limit is applied to the row's base value: 1000.05 × 80% = 800.04.
        auto linhas = EstruturarEncargoItem(ItemMarco("15/06/2020", 1000.05), {}, {}, F(80));
        EsperarSpans(linhas, {{"01/03/2025", "31/03/2025", "800.0400"}}, "limite da conta de 80%");
    }
}

TEST(EstruturaEncargoAntigo, RateioPorAlocacoes) {
    auto item = ItemMarco("15/06/2020");
    std::vector<TnEncargoCtbAntigo> ctbMes{{D("01/03/2025"), D("31/03/2025"), 101}};
    // A start date long before the test data, so the cut by start of centre use has no effect in
    // the cases that pass it.
    Date nunca = Date::FromYMD(1900, 1, 1);
    {
        // The second argument holds allocations made within the month and the third those already
        // in force before it. The allocation's code ends up in Codigo, while the account goes to
        // ContaCtb.
        auto linhas = EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(1200), 10}}, ctbMes, {}, nunca);
        EsperarSpans(linhas, {{"01/03/2025", "31/03/2025", "1200.0000"}}, "só alocação anterior");
        EXPECT_EQ(linhas[0].Codigo, 5);
        EXPECT_EQ(linhas[0].ContaCtb, 101);
    }
    {
        // A new allocation takes over on its own date, so the earlier centre ends the day before,
        // on the 9th.
        auto linhas = EstruturarEncargoRateio(item, {{D("10/03/2025"), 6, F(1200), 10}},
                                              {{D("01/01/2024"), 5, F(1200), 10}}, ctbMes, {}, nunca);
        EsperarSpans(linhas, {{"01/03/2025", "09/03/2025", "1200.0000"}, {"10/03/2025", "31/03/2025", "1200.0000"}},
                     "muda de centro no dia 10");
        EXPECT_EQ(linhas[0].Codigo, 5);
        EXPECT_EQ(linhas[1].Codigo, 6);
    }
    {
        // Allocations sharing a date are parts of one split, not replacements for each other. Both
        // last the whole month and their values, 700 + 500, add up to the item's 1200.
        auto linhas = EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(700), 6}, {D("01/01/2024"), 6, F(500), 4}},
                                              ctbMes, {}, nunca);
        EsperarSpans(linhas, {{"01/03/2025", "31/03/2025", "700.0000"}, {"01/03/2025", "31/03/2025", "500.0000"}},
                     "dois centros na mesma data");
    }
    {
        auto linhas = EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(1200), 10}}, ctbMes, {}, D("20/03/2025"));
        EsperarSpans(linhas, {{"20/03/2025", "31/03/2025", "1200.0000"}}, "uso de centros a partir do dia 20");
        // When centre use starts after the month ends, no rows come back at all.
        EXPECT_TRUE(EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(1200), 10}}, ctbMes, {}, D("20/04/2025"))
                        .empty());
    }
    {
        // Rows exist only for days covered by an accounting charge: a period from the 12th drops
        // days 1 to 11, and an empty list leaves nothing to allocate.
        std::vector<TnEncargoCtbAntigo> ctbDoDia12{{D("12/03/2025"), D("31/03/2025"), 101}};
        auto linhas = EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(1200), 10}}, ctbDoDia12, {}, nunca);
        EsperarSpans(linhas, {{"12/03/2025", "31/03/2025", "1200.0000"}}, "dias sem encargo contábil");
        EXPECT_TRUE(EstruturarEncargoRateio(item, {}, {{D("01/01/2024"), 5, F(1200), 10}}, {}, {}, nunca).empty());
    }
}
