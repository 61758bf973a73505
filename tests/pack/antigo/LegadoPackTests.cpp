// What the package offers the legacy item structure: the suggested accumulated charge and credit
// end of an item, and the control of the calculated months.
#include "pack/PackFixture.h"

#include "pack/antigo/ObjetoPat.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/core/Clock.h"
#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;

// Day first, the reverse of FromYMD.
Date D(int d, int m, int y) {
    return Date::FromYMD(y, m, d);
}

TEST(EncargoAcumulado, AcquisitionMonthByDaysThenWholeMonthsUpToTheFiscalYear) {
    // First case traced: 1200 at 10 % is 120 a year, 10 a month. From 16 to 31 March there are 16
    // days, counting both ends, so March gives 16 * 10 / 31 = 5.16. April to December add nine
    // whole months, 90, for 95.16 in all.
    struct Caso {
        const char* nome;
        double valor, percentual;
        Date aquisicao, inicio;
        // In February, 15/02 leaves 30 - 15 + 1 = 16 thirtieths, but the month's last day counts
        // as one, whether it is the 28th or the 29th. For the cap, 1200 at 50 % is 50 a month; 168
        // months would give 8400, so the item's value of 1200 is returned.
        double esperado;
    };
    // 1,200.00 at 10 %: ten years, 10.00 a month.
    const Caso casos[] = {
        {"16 of a 31-day month, ten months counted", 1200, 10, D(16, 3, 2023), D(1, 1, 2024), 90 + 16 * 10.0 / 31},
        {"first day of a 30-day month", 1200, 10, D(1, 4, 2023), D(1, 1, 2024), 8 * 10 + 30 * 10.0 / 30},
        {"February counts as thirty days", 1200, 10, D(15, 2, 2023), D(1, 1, 2024), 10 * 10 + 16 * 10.0 / 30},
        {"last day of February is one day", 1200, 10, D(28, 2, 2023), D(1, 1, 2024), 10 * 10 + 10.0 / 30},
        {"last day of a leap February", 1200, 10, D(29, 2, 2024), D(1, 1, 2025), 10 * 10 + 10.0 / 30},
        {"the month before the fiscal year only", 1200, 10, D(1, 12, 2023), D(1, 1, 2024), 10},
        {"a fiscal year starting mid-year", 1200, 10, D(16, 3, 2023), D(1, 7, 2023), 3 * 10 + 16 * 10.0 / 31},
        {"never above the item's value", 1200, 50, D(1, 1, 2010), D(1, 1, 2024), 1200},
        {"acquired on the fiscal year's first day", 1200, 10, D(1, 1, 2024), D(1, 1, 2024), 0},
        {"acquired inside the fiscal year", 1200, 10, D(5, 2, 2024), D(1, 1, 2024), 0},
        {"no rate, no charge", 1200, 0, D(16, 3, 2023), D(1, 1, 2024), 0},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(pack::SugerirEncargoAcumulado(c.valor, c.percentual, c.aquisicao, c.inicio), c.esperado, 1e-9)
            << c.nome;
    // The worked example: about 95.16 once stored with two decimals.
    EXPECT_NEAR(pack::SugerirEncargoAcumulado(1200, 10, D(16, 3, 2023), D(1, 1, 2024)), 95.16, 0.005);
}

// Rules 2, 3 and 4 count the starting month as the first: twelve months from March 2023 end with
// February 2024, on the 29th because it is a leap year. Rule 6 counts from the day itself and ends
// on the eve of the anniversary.
TEST(DataFinalCredito, ByTheCreditRule) {
    struct Caso {
        int regra;
        // For rule 6, 100 divided by the rate gives the years, with fractions dropped from both.
        // 10.75 is read as 10, giving 10 years; 8 gives 12.5, taken as 12, so 16/03/2023 runs to
        // 15/03/2035.
        double percentual;
        Date esperado;
    };
    const Date inicio = D(16, 3, 2023);
    const Caso casos[] = {
        {2, 10, D(29, 2, 2024)},  // twelve months to the end of a month
        {3, 10, D(28, 2, 2025)},  // twenty-four
        {4, 10, D(28, 2, 2027)},  // forty-eight
        {6, 10, D(15, 3, 2033)},  // ten years less a day
        {6, 10.75, D(15, 3, 2033)}, // the rate's whole part
        {6, 0, D(15, 3, 2123)},   // no rate: a hundred years
        {6, 8, D(15, 3, 2035)},   // 12.5 years go to 12
        {6, 40, D(15, 3, 2025)},  // 2.5 years go to 2
        {6, 3, D(15, 3, 2056)},   // 33.3 years go to 33
        {1, 10, Date()},
        {5, 10, Date()},
    };
    // Rules 1 and 5 suggest no end, which is an empty date.
    for (const Caso& c : casos)
        EXPECT_EQ(pack::SugerirDataFinalCredito(c.regra, inicio, c.percentual), c.esperado)
            << c.regra << " " << c.percentual;
}

// Starts each test with January to March 2024 recorded for company 1. The user and the clock are
// set before the period is inserted, because both are stamped on its rows.
class Apuracao : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa 1"}});
        Ctx().GetGlobals().SetUsuario(7, "ana");
        Ctx().SetClock(Relogio);
        pack::ControleApuracao(Ctx()).InserirPeriodoApuradoBD(1, D(1, 1, 2024), D(31, 3, 2024));
    }
    void TearDown() override {
        // Needs the context, which the base class releases in the next call.
        Ctx().ResetClock();
        PackFixture::TearDown();
    }
    // A fixed time lets the stored timestamp be compared exactly.
    kestro::FixedClock Relogio{kestro::DateTime(D(2, 4, 2024), 9, 30)};
};

TEST_F(Apuracao, CoveredDatesAndLaterMonths) {
    const pack::TOvexDMControleApuracao& c = pack::ControleApuracao(Ctx());
    // With true, a date inside a recorded month is found, up to and including 31/03. With false, a
    // later month is needed: 31/03 has none after it, while 29/02 is followed by March.
    EXPECT_TRUE(c.ProcurarApuracao(1, D(15, 2, 2024), true));
    EXPECT_TRUE(c.ProcurarApuracao(1, D(31, 3, 2024), true));
    EXPECT_FALSE(c.ProcurarApuracao(1, D(1, 4, 2024), true));
    EXPECT_FALSE(c.ProcurarApuracao(1, D(31, 3, 2024), false));
    EXPECT_TRUE(c.ProcurarApuracao(1, D(29, 2, 2024), false));
    EXPECT_FALSE(c.ProcurarApuracao(2, D(15, 2, 2024), true));
    // One shared day is enough: 31/03 touches March, but a range starting on 01/04 touches nothing
    // recorded.
    EXPECT_TRUE(c.TemAlgumaApuracao(1, D(31, 3, 2024), D(30, 4, 2024)));
    EXPECT_FALSE(c.TemAlgumaApuracao(1, D(1, 4, 2024), D(30, 4, 2024)));
}

TEST_F(Apuracao, RecordsWholeMonthsWithTheUserAndClearsThem) {
    // The single insert of a three-month period is stored as one row a month.
    EXPECT_EQ(Db().PegarValorCampo("PERIODOAPURADOPAT", "count(*)", "CODIGOEMPRESA = 1").AsInteger(), 3);
    const kestro::Values fev = Db().PegarValoresCampo("PERIODOAPURADOPAT", "DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO",
                                                      "DATAINICIAL = '2024-02-01'");
    EXPECT_EQ(fev[0].AsDate(), D(29, 2, 2024));
    EXPECT_EQ(fev[1].AsInteger(), 7);
    EXPECT_EQ(fev[2].AsDateTime(), Relogio.Now());
    pack::TOvexDMControleApuracao& c = pack::ControleApuracao(Ctx());
    // The range starts on the 15th, yet the whole of March goes and February stays.
    c.LimparApuracaoBD(1, D(15, 3, 2024), D(31, 3, 2024));
    EXPECT_FALSE(c.TemAlgumaApuracao(1, D(1, 3, 2024), D(31, 3, 2024)));
    EXPECT_TRUE(c.ProcurarApuracao(1, D(29, 2, 2024), true));
    EXPECT_THROW(c.LimparApuracaoBD(1, D(1, 1, 2024), D(31, 1, 2024), 2), kestro::Exception);
}

} // namespace
} // namespace ovex::test
