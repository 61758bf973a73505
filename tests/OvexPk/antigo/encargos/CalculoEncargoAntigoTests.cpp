/*
 * Exercises the monthly charge calculation on small hand-built rows, together with the Fixo4
 * four-decimal arithmetic in which its amounts are expressed. Item supplies the rate, acquisition
 * date, limit and amounts already charged, while Linha supplies one date span with its value.
 * CalcularEncargoLinhas works on the vector in place: it fills Encargo, may shorten DataFinal and
 * may erase rows, so the tests look at the vector again after the call. The useful life behind
 * those cuts is also checked directly through MesesVidaUtilAntigo and FimVidaUtilAntigo. A last
 * test covers AgruparLinhasEncargo, which merges daily rows into spans.
 */
#include "OvexPk/antigo/encargos/CalculoEncargoAntigo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestro::Date;
using kestro::Fixo4;
using ovex::TnItemEncargoAntigo;
using ovex::TnLinhaEncargoAntigo;

namespace {

Date D(const char* text) { return Date::ParseBr(text); }
Fixo4 F(double v) { return Fixo4::FromDouble(v); }

// Both optionals are percentages per month. A row with only percentual set is charged that
// percentage whole, while taxa is prorated by days, so passing nullopt for taxa selects the other
// formula. Here taxa is passed on unrounded, whereas percentual goes through Fixo4 and keeps four
// decimals.
TnLinhaEncargoAntigo Linha(const char* ini, const char* fim, double valor, std::optional<double> taxa,
                           std::optional<double> percentual = std::nullopt, std::int64_t codigo = 101) {
    TnLinhaEncargoAntigo l;
    l.CodigoEmpresa = 1;
    l.CodigoPatrimonioObjCtb = 7;
    l.Codigo = codigo;
    l.DataInicial = D(ini);
    l.DataFinal = D(fim);
    l.ValorPatrimonio = F(valor);
    l.Quantidade = 1;
    l.TaxaMensal = taxa;
    if (percentual) l.Percentual = F(*percentual);
    return l;
}

// What is left to charge follows from these arguments as valor × limite / 100 − acumulado −
// noExercicio. With 1000, a limite of 50 and 495 accumulated, 5.00 remains. The defaults leave the
// whole value open, so a case sets them only when it is about the cap.
TnItemEncargoAntigo Item(double valor, double taxaAnual, const char* aquisicao, int modo = 1,
                         double acumulado = 0, double noExercicio = 0, double limite = 100) {
    TnItemEncargoAntigo i;
    i.ControleEncargo = modo;
    i.PercentEncargo = F(taxaAnual);
    i.DataAquisicao = D(aquisicao);
    i.ValorPatrimonio = F(valor);
    i.LimiteEncargo = F(limite);
    i.ValorEncargoAcum = F(acumulado);
    i.ValorEncTotal = F(noExercicio);
    return i;
}

} // namespace

TEST(Fixo4, ConversaoEAritmeticaExatasComEmpateParaOPar) {
    struct Caso { double entrada; const char* esperado; };
    // Ties are judged on the decimal value, although a binary double cannot hold 1.00025 exactly:
    // it must give 1.0002, and -1.00035 must give -1.0004. 99.99996 checks that rounding carries
    // through to the integer part.
    for (const Caso& c : std::vector<Caso>{{0.00005, "0.0000"}, {0.00015, "0.0002"}, {1.00025, "1.0002"},
                                           {-1.00035, "-1.0004"}, {99.99996, "100.0000"}, {0.1, "0.1000"},
                                           {1234567.89, "1234567.8900"}})
        EXPECT_EQ(Fixo4::FromDouble(c.entrada).ToString(), c.esperado) << c.entrada;
    EXPECT_EQ(F(1.005).Round2().ToString(), "1.0100");   // cents half away from zero
    EXPECT_EQ(F(-2.675).Round2().ToString(), "-2.6800");
    // Quotients are rounded at the fourth decimal, not cut: 2 / 3 gives 0.6667, where truncation
    // would give 0.6666.
    EXPECT_EQ(F(10).Div(F(3)).ToString(), "3.3333");
    EXPECT_EQ(F(2).Div(F(3)).ToString(), "0.6667");
    EXPECT_EQ(F(0.0001).DivInt(2).ToString(), "0.0000"); // 0.00005: tie to the even 0
    EXPECT_EQ(F(0.0003).DivInt(2).ToString(), "0.0002"); // 0.00015: tie to the even 2
    // Division by zero yields zero instead of failing, so callers get a usable amount for a zero
    // divisor.
    EXPECT_TRUE(F(5).Div(Fixo4{}).IsZero());
    EXPECT_DOUBLE_EQ(F(0.1).ToDouble(), 0.1);
}

// The proration these cases fix: a span starting on day 1 counts its days up to the end day, and
// one that starts later and runs to the month end counts month length minus start day, leaving the
// start day out. February is taken as 30 days. At 12.00 a month, 1 to 14 February gives 12 × 14 /
// 30 = 5.60, 15 February to the end gives 12 × 15 / 30 = 6.00, and 16 to 31 January gives 12 × 15
// / 31 = 5.81 after rounding to cents.
TEST(CalculoEncargoAntigo, FormulaPorLinha) {
    struct Caso {
        std::string nome;
        TnItemEncargoAntigo item;
        TnLinhaEncargoAntigo linha;
        const char* encargo;   // "" when the row is removed
        const char* dataFinal; // nullptr: unchanged
    };
    // At 10% a year life lasts 120 months, so an item acquired on 15/03/2015 ends on 15/03/2025.
    // In mode 1 that month is cut to 15 days, 100 × 15 / 31 = 48.39, DataFinal moves to the 15th,
    // and the charge is held to the balance, 12000 − 11000 − 980 = 20. April's row is erased.
    // February, the month just before the end, is charged 100 with only 10 left. Mode 2 keeps the
    // full March charge and the April row, which is capped at 12000 − 11950 = 50.
    const std::vector<Caso> casos{
        {"mês inteiro a 10% ao ano", Item(12000, 10, "01/01/2020"),
         Linha("01/03/2025", "31/03/2025", 12000, 0.833333), "100.0000", nullptr},
        {"fevereiro inteiro conta 30 de 30", Item(1200, 12, "01/01/2020"),
         Linha("01/02/2025", "28/02/2025", 1200, 1.0), "12.0000", nullptr},
        {"fevereiro de 15 ao fim conta 30 - 15", Item(1200, 12, "01/01/2020"),
         Linha("15/02/2025", "28/02/2025", 1200, 1.0), "6.0000", nullptr},
        {"fevereiro de 1 a 14 conta 14", Item(1200, 12, "01/01/2020"),
         Linha("01/02/2025", "14/02/2025", 1200, 1.0), "5.6000", nullptr},
        {"mês de 31 até o dia 15", Item(1200, 12, "01/01/2020"),
         Linha("01/01/2025", "15/01/2025", 1200, 1.0), "5.8100", nullptr},
        {"mês de 31 do dia 16 ao fim conta 31 - 16", Item(1200, 12, "01/01/2020"),
         Linha("16/01/2025", "31/01/2025", 1200, 1.0), "5.8100", nullptr},
        {"percentual datado sem proporção de dias", Item(1000, 12, "01/01/2020"),
         Linha("10/03/2025", "20/03/2025", 1000, std::nullopt, 1.5), "15.0000", nullptr},
        {"valor zero fica com encargo zero", Item(0, 12, "01/01/2020"),
         Linha("01/03/2025", "31/03/2025", 0, 1.0), "0.0000", nullptr},
        {"mês do fim da vida útil, até o fim da vida", Item(12000, 10, "15/03/2015"),
         Linha("01/03/2025", "31/03/2025", 12000, 0.833333), "48.3900", "15/03/2025"},
        {"mês do fim da vida útil limitado ao que resta", Item(12000, 10, "15/03/2015", 1, 11000, 980),
         Linha("01/03/2025", "31/03/2025", 12000, 0.833333), "20.0000", "15/03/2025"},
        {"mês do fim da vida útil sem saldo não fica negativo", Item(12000, 10, "15/03/2015", 1, 12000, 50),
         Linha("01/03/2025", "31/03/2025", 12000, 0.833333), "0.0000", "15/03/2025"},
        {"depois do fim da vida útil a linha sai", Item(12000, 10, "15/03/2015"),
         Linha("01/04/2025", "30/04/2025", 12000, 0.833333), "", nullptr},
        {"mês anterior ao fim da vida não é limitado", Item(12000, 10, "15/03/2015", 1, 11990),
         Linha("01/02/2025", "28/02/2025", 12000, 0.833333), "100.0000", nullptr},
        {"limitado ao que resta", Item(1000, 12, "01/01/2020", 1, 995),
         Linha("01/03/2025", "31/03/2025", 1000, 1.0), "5.0000", nullptr},
        {"resto negativo não gera encargo negativo", Item(1000, 12, "01/01/2020", 1, 1010),
         Linha("01/03/2025", "31/03/2025", 1000, 1.0), "0.0000", nullptr},
        {"limite da conta sobre o valor", Item(1000, 12, "01/01/2020", 1, 495, 0, 50),
         Linha("01/03/2025", "31/03/2025", 1000, 1.0), "5.0000", nullptr},
        {"modo 2 não remove depois do fim da vida e limita", Item(12000, 10, "15/03/2015", 2, 11950),
         Linha("01/04/2025", "30/04/2025", 12000, 0.833333), "50.0000", nullptr},
        {"modo 2 no mês do fim da vida usa a taxa", Item(12000, 10, "15/03/2015", 2),
         Linha("01/03/2025", "31/03/2025", 12000, 0.833333), "100.0000", "31/03/2025"},
        {"taxa zero: vida útil pelo percentual da primeira linha", Item(1000, 0, "10/01/2025"),
         Linha("01/04/2029", "30/04/2029", 1000, std::nullopt, 2), "", nullptr}, // 50 months: ends 10/03/2029
        {"taxa zero e sem percentual: vida acaba na aquisição", Item(1000, 0, "10/01/2025"),
         Linha("01/02/2025", "28/02/2025", 1000, 1.0), "", nullptr},
    };
    for (const Caso& c : casos) {
        // The row is copied so that c.linha keeps its original DataFinal for the comparison below.
        std::vector<TnLinhaEncargoAntigo> linhas{c.linha};
        ovex::CalcularEncargoLinhas(linhas, c.item);
        if (std::string(c.encargo).empty()) {
            EXPECT_TRUE(linhas.empty()) << c.nome;
            continue;
        }
        // Must be an ASSERT, because the next checks index row 0 and an erased row would leave
        // nothing there.
        ASSERT_EQ(linhas.size(), 1u) << c.nome;
        EXPECT_EQ(linhas[0].Encargo.ToString(), c.encargo) << c.nome;
        EXPECT_EQ(linhas[0].DataFinal, c.dataFinal ? D(c.dataFinal) : c.linha.DataFinal) << c.nome;
    }
}

TEST(CalculoEncargoAntigo, VidaUtilPeloPercentualEFimDoMesDaVida) {
    auto item = Item(1000, 0, "10/01/2025");
    std::vector<TnLinhaEncargoAntigo> linhas{Linha("01/03/2029", "31/03/2029", 1000, std::nullopt, 2)};
    // With a zero annual rate the life comes from the first row's monthly percentage: 100 / 2 = 50
    // months, and 10/01/2025 plus 50 months is 10/03/2029.
    EXPECT_EQ(ovex::MesesVidaUtilAntigo(item, linhas), 50);
    EXPECT_EQ(ovex::FimVidaUtilAntigo(item, linhas), D("10/03/2029"));
    // 10% a year gives 120 whole months (the quotient is taken as a double).
    EXPECT_EQ(ovex::MesesVidaUtilAntigo(Item(1, 10, "01/01/2020"), {}), 120);
    // A monthly rate rounded to four decimals, 1.6667, would give 59.998 and lose a month once cut
    // to whole months.
    EXPECT_EQ(ovex::MesesVidaUtilAntigo(Item(1, 20, "01/01/2020"), {}), 60);
    // Partial months are dropped: 1200 / 1300 is about 0.92 of a month and counts as 0.
    EXPECT_EQ(ovex::MesesVidaUtilAntigo(Item(1, 1300, "01/01/2020"), {}), 0);
}

TEST(CalculoEncargoAntigo, LinhasAnterioresDoMesContamNoLimite) {
    // Two spans of the month with 8.00 left to charge: the second gets only what the first left.
    auto item = Item(1200, 12, "01/01/2020", 1, 1192);
    std::vector<TnLinhaEncargoAntigo> linhas{Linha("01/01/2025", "15/01/2025", 1200, 1.0),
                                             Linha("16/01/2025", "31/01/2025", 1200, 1.0)};
    // The running balance has to be kept inside the call, in row order. Each half of January would
    // be 12 × 15 / 31 = 5.81 by itself, so the second row is cut to 8.00 − 5.81 = 2.19.
    ovex::CalcularEncargoLinhas(linhas, item);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].Encargo.ToString(), "5.8100");
    EXPECT_EQ(linhas[1].Encargo.ToString(), "2.1900");
}

TEST(CalculoEncargoAntigo, AgrupamentoDeLinhasDiarias) {
    // Days 1-3 of account 101, day 4 of 102, days 5-6 of 101 at the same value, day 7 at another.
    std::vector<TnLinhaEncargoAntigo> linhas;
    // Appends a row covering one day. The day is zero-padded to match the dd/mm/yyyy text used for
    // the other dates.
    auto dia = [&](int d, std::int64_t codigo, double valor) {
        std::string data = (d < 10 ? "0" : "") + std::to_string(d) + "/03/2025";
        auto l = Linha(data.c_str(), data.c_str(), valor, 1.0, std::nullopt, codigo);
        l.Dia = d;
        linhas.push_back(l);
    };
    // Day 7 goes in first so that the result depends on the grouping sorting its input, not on
    // insertion order.
    dia(7, 101, 900);
    for (int d : {1, 2, 3}) dia(d, 101, 1000);
    dia(4, 102, 1000);
    for (int d : {5, 6}) dia(d, 101, 1000);
    ovex::AgruparLinhasEncargo(linhas);
    // Groups come out by Codigo and then by date. A change of value starts a new group, but a gap
    // in the days does not, so the 101 span from day 1 to day 6 overlaps the 102 row of day 4.
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].Codigo, 101);
    EXPECT_EQ(linhas[0].DataInicial, D("01/03/2025"));
    EXPECT_EQ(linhas[0].DataFinal, D("06/03/2025")); // spans the day of the other account
    EXPECT_EQ(linhas[0].Dia, 1);
    EXPECT_EQ(linhas[1].DataInicial, D("07/03/2025")); // one-day group ends on its own day
    EXPECT_EQ(linhas[1].DataFinal, D("07/03/2025"));
    EXPECT_EQ(linhas[2].Codigo, 102);
    EXPECT_EQ(linhas[2].DataFinal, D("04/03/2025"));
}
