// Charge schedules of one asset without movements: the worked examples to the cent.
#include "pack/encargos/EncargosFixture.h"

#include <functional>

namespace ovex::test {
namespace {

using kestro::Date;

// One worked example: how to build the asset, and the schedule expected from it. Valor gives the
// expected amount for every month, so the test can check each row and not just the ends.
struct Cronograma {
    const char* Nome;
    std::function<std::int64_t(EncargosFixture&)> Montar; // returns the asset
    int Estab;                                           // 0 = every branch
    int Linhas;
    Date PrimeiraInicial, PrimeiraFinal, UltimaFinal;
    std::function<double(int)> Valor; // month i (1-based)
    double Total;
};

class Cronogramas : public EncargosFixture, public ::testing::WithParamInterface<Cronograma> {};

// Acquisition and start of the configuration are separate dates, because an asset may begin to
// depreciate in this book years after it was bought.
std::int64_t LinhaReta(EncargosFixture& f, Date aquisicao, Date inicio, double vs, double vr, int vida) {
    auto& t = f;
    const auto bem = t.NovoBem(vs, aquisicao);
    t.Alocar(bem, 1, vs, aquisicao);
    t.Configurar(bem, 2, inicio, {{"VALORSOCIETARIO", vs}, {"VALORRESIDUAL", vr}, {"VIDAUTIL", vida}});
    return bem;
}

std::int64_t Fiscal(EncargosFixture& f, double valor, Date inicio, double taxa) {
    auto& t = f;
    const auto bem = t.NovoBem(valor, inicio);
    t.Alocar(bem, 1, valor, inicio);
    t.Configurar(bem, 1, inicio, {{"PERCENTUALENCARGO", taxa}});
    return bem;
}

// At 10 % a year, 600 in branch 1 charges 5.00 a month. The 400 in branch 2 charges 3.3333, which
// does not divide into cents, so each branch has to be rounded on its own balance.
std::int64_t DuasAlocacoes(EncargosFixture& f) {
    auto& t = f;
    const auto bem = t.NovoBem(1000, D(1, 1, 2024));
    t.Alocar(bem, 1, 600, D(1, 1, 2024));
    t.Alocar(bem, 2, 400, D(1, 1, 2024));
    t.Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    return bem;
}

// With a life of 4 months the digits add up to 4 + 3 + 2 + 1 = 10, so one share is 1,200 / 10 =
// 120. Method 3 charges 480, 360, 240, 120 and method 5 the same amounts in reverse.
std::int64_t Digitos(EncargosFixture& f, int metodo) {
    auto& t = f;
    const auto bem = t.NovoBem(1200, D(1, 1, 2024));
    t.Alocar(bem, 1, 1200, D(1, 1, 2024));
    t.Configurar(bem, metodo, D(1, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 4}});
    return bem;
}

std::int64_t Unidades(EncargosFixture& f) {
    auto& t = f;
    const auto bem = t.NovoBem(10000, D(1, 1, 2024));
    t.Alocar(bem, 1, 10000, D(1, 1, 2024));
    // One unit is worth 10,000 / 100,000 = 0.10. The recorded output gives 150 in January and 250
    // in February; later months fall back on the 2,000 planned units, or 200. The remaining 9,600
    // / 200 makes 48 more months, 50 in all.
    const auto cfg = t.Configurar(bem, 4, D(1, 1, 2024),
                                  {{"VALORSOCIETARIO", 10000},
                                   {"VALORRESIDUAL", 0},
                                   {"PRODUCAOTOTALUNIDADES", 100000},
                                   {"PRODUCAOMENSALUNIDADES", 2000}});
    int codigo = 1;
    for (auto [mes, unidades] : {std::pair{1, 1500.0}, std::pair{2, 2500.0}})
        t.InserirLinha("PATCFGBEMUNIDADEPRODUZIDA", {{"CODIGOCFGBEMUNIDADEPRODUZIDA", codigo++},
                                                {"CODIGOCFGBEM", cfg},
                                                {"DATACFG", D(1, mes, 2024)},
                                                {"UNIDADESPRODUZIDAS", unidades}});
    return bem;
}

// "n x a" from month `de` on alternating with b: the ties that remaining-over-remaining pins.
std::function<double(int)> Alterna(double antes, int de, double primeiro, double segundo) {
    // Each month charges the remaining balance over the remaining months, rounded. For 400 in 120
    // months, 40 charges of 3.33 leave 266.80 / 80 = 3.335, which rounds to 3.34; then 263.46 / 79
    // = 3.3349 gives 3.33, and so on in turn.
    return [=](int i) { return i < de ? antes : ((i - de) % 2 == 0 ? primeiro : segundo); };
}
std::function<double(int)> Fixo(double a) {
    return [=](int) { return a; };
}

// In E3 the asset was bought in 2020, but with no earlier balance recorded the 60 months count
// from the start of the configuration, 15/06/2024, and run to 31/05/2029. E1 depreciates 12,000 -
// 2,000 = 10,000, so its total leaves the residual value out.
const Cronograma Casos[] = {
    {"E1_LinhaRetaComResidual",
     [](EncargosFixture& f) { return LinhaReta(f, D(10, 1, 2024), D(10, 1, 2024), 12000, 2000, 36); }, 0, 36,
     D(10, 1, 2024), D(31, 1, 2024), D(31, 12, 2026), Alterna(277.78, 22, 277.77, 277.78), 10000},
    {"E3_VidaDesdeOProprioInicio",
     [](EncargosFixture& f) { return LinhaReta(f, D(10, 1, 2020), D(15, 6, 2024), 12000, 0, 60); }, 0, 60,
     D(15, 6, 2024), D(30, 6, 2024), D(31, 5, 2029), Fixo(200), 12000},
    {"E4_Fiscal10", [](EncargosFixture& f) { return Fiscal(f, 1200, D(5, 1, 2024), 10); }, 0, 120, D(5, 1, 2024),
     D(31, 1, 2024), D(31, 12, 2033), Fixo(10), 1200},
    {"E8_FilialMaior", DuasAlocacoes, 1, 120, D(1, 1, 2024), D(31, 1, 2024), D(31, 12, 2033), Fixo(5), 600},
    {"E8_FilialMenor", DuasAlocacoes, 2, 120, D(1, 1, 2024), D(31, 1, 2024), D(31, 12, 2033),
     Alterna(3.33, 41, 3.34, 3.33), 400},
    {"E10_SaldosDecrescentes", [](EncargosFixture& f) { return Digitos(f, 3); }, 0, 4, D(1, 1, 2024),
     D(31, 1, 2024), D(30, 4, 2024), [](int i) { return 120.0 * (5 - i); }, 1200},
    {"E10_SaldosCrescentes", [](EncargosFixture& f) { return Digitos(f, 5); }, 0, 4, D(1, 1, 2024),
     D(31, 1, 2024), D(30, 4, 2024), [](int i) { return 120.0 * i; }, 1200},
    {"E11_UnidadesProduzidas", Unidades, 0, 50, D(1, 1, 2024), D(31, 1, 2024), D(29, 2, 2028),
     [](int i) { return i == 1 ? 150.0 : i == 2 ? 250.0 : 200.0; }, 10000},
};

TEST_P(Cronogramas, GeraOsEncargosMesAMesAoCentavo) {
    const Cronograma& c = GetParam();
    const auto bem = c.Montar(*this);
    Regerar(bem);
    const auto linhas = Encargos(bem, c.Estab);
    // Stops here on a wrong count, because the loop below indexes the rows up to c.Linhas.
    ASSERT_EQ(int(linhas.size()), c.Linhas);
    EXPECT_EQ(linhas.front().DataInicial, c.PrimeiraInicial);
    EXPECT_EQ(linhas.front().DataFinal, c.PrimeiraFinal);
    EXPECT_EQ(linhas.back().DataFinal, c.UltimaFinal);
    for (int i = 1; i <= c.Linhas; ++i) {
        const auto& l = linhas[std::size_t(i - 1)];
        EXPECT_DOUBLE_EQ(l.Valor, c.Valor(i)) << "mês " << i;
        EXPECT_EQ(l.Tipo, 1);
        EXPECT_EQ(l.DataFinal, kestro::EndOfTheMonth(l.DataFinal));
        // Only the first row may start mid-month, on the date of the configuration; from then on
        // each row spans a whole calendar month.
        if (i > 1) {
            EXPECT_EQ(l.DataInicial, kestro::StartOfTheMonth(l.DataFinal)) << "mês " << i;
        }
    }
    EXPECT_DOUBLE_EQ(Soma(linhas), c.Total);
}

INSTANTIATE_TEST_SUITE_P(Exemplos, Cronogramas, ::testing::ValuesIn(Casos),
                         [](const auto& info) { return std::string(info.param.Nome); });

class Regeracao : public EncargosFixture {};

TEST_F(Regeracao, FiscalDeSeteporCentoTerminaComORestoNoMesCentoESetentaEDois) {
    const auto bem = NovoBem(1000, D(1, 1, 2024));
    Alocar(bem, 1, 1000, D(1, 1, 2024));
    Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 7}});
    Regerar(bem);
    const auto linhas = Encargos(bem);
    ASSERT_EQ(linhas.size(), 172u);
    int de583 = 0, de584 = 0;
    // The last row is left out, since it holds the rest. 1,000 x 7 % / 12 = 5.8333, so the cents
    // run two months at 5.83 to one at 5.84. 114 x 5.83 + 57 x 5.84 = 997.50 over 171 months,
    // which leaves 2.50 for month 172.
    for (std::size_t i = 0; i + 1 < linhas.size(); ++i) {
        if (linhas[i].Valor == 5.83) ++de583;
        if (linhas[i].Valor == 5.84) ++de584;
    }
    EXPECT_EQ(de583, 114);
    EXPECT_EQ(de584, 57);
    EXPECT_EQ(linhas.back().DataFinal, D(30, 4, 2038));
    EXPECT_DOUBLE_EQ(linhas.back().Valor, 2.50);
    EXPECT_DOUBLE_EQ(Soma(linhas), 1000.00);
}

TEST_F(Regeracao, SaldoAnteriorAbreAConfiguracaoEAVidaContaDaAquisicao) {
    const auto bem = NovoBem(12000, D(10, 1, 2020));
    Alocar(bem, 1, 12000, D(10, 1, 2020));
    // The 10,600 already charged equals 53 months of 200, January 2020 to May 2024. With that
    // balance the life counts from the acquisition, so 7 months remain and carry the other 1,400,
    // ending on 31/12/2024.
    Configurar(bem, 2, D(15, 6, 2024),
               {{"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}, {"ENCARGOACUMULADO", 10600}});
    Regerar(bem);
    const auto linhas = Encargos(bem);
    ASSERT_EQ(linhas.size(), 8u);
    // The opening balance is a row of type 6 that starts and ends on the first day of the
    // configuration. Its key is generated, so the expected value borrows it from the row itself.
    EXPECT_EQ(linhas[0], (Encargo{linhas[0].Codigo, 1, D(15, 6, 2024), D(15, 6, 2024), 10600, 6, 2, 1}));
    EXPECT_EQ(linhas[1].DataInicial, D(15, 6, 2024));
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].Tipo, 1);
        EXPECT_DOUBLE_EQ(linhas[i].Valor, 200.0);
    }
    EXPECT_EQ(linhas.back().DataFinal, D(31, 12, 2024));
}

TEST_F(Regeracao, DeNovoDaOsMesmosValoresEUmaDataMantemAsLinhasAnteriores) {
    const auto bem = NovoBem(1200, D(5, 1, 2024));
    Alocar(bem, 1, 1200, D(5, 1, 2024));
    Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Regerar(bem);
    const auto primeira = Encargos(bem);
    // Rows ending before 01/07/2024 must come back identical, key included; later ones may differ
    // in the key alone.
    Regerar(bem, D(1, 7, 2024));
    const auto segunda = Encargos(bem);
    ASSERT_EQ(segunda.size(), primeira.size());
    for (std::size_t i = 0; i < primeira.size(); ++i) {
        auto esperado = primeira[i];
        if (esperado.DataFinal >= D(1, 7, 2024)) esperado.Codigo = segunda[i].Codigo; // rewritten rows get new keys
        EXPECT_EQ(segunda[i], esperado) << i;
    }
    Regerar(bem);
    const auto terceira = Encargos(bem);
    ASSERT_EQ(terceira.size(), primeira.size());
    for (std::size_t i = 0; i < primeira.size(); ++i) {
        EXPECT_EQ(terceira[i].DataFinal, primeira[i].DataFinal);
        EXPECT_EQ(terceira[i].Valor, primeira[i].Valor);
    }
}

TEST_F(Regeracao, BemSemConfiguracaoApagaAsLinhasEBemInexistenteNaoFazNada) {
    const auto bem = NovoBem(1200, D(5, 1, 2024));
    Alocar(bem, 1, 1200, D(5, 1, 2024));
    const auto cfg = Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Regerar(bem);
    // Without a configuration nothing new can be generated, so regenerating from 01/03/2024
    // removes the rows from March on and leaves just January and February.
    Db().ExecutarSQLDireto("delete from PATCFGBEM where CODIGOCFGBEM = :C", {{"C", cfg}});
    Regerar(bem, D(1, 3, 2024));
    EXPECT_EQ(Encargos(bem).size(), 2u);
    EXPECT_NO_THROW(Regerar(bem + 1000));
}

} // namespace
} // namespace ovex::test
