// PIS/COFINS instalments of one asset: the worked examples to the cent, the codes kept across a
// regeneration and the CST change over a period.
#include "pack/encargos/EncargosFixture.h"

#include "pack/creditos/OvexServicosDACON.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <functional>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;
using pack::TOvexServicosDACON;

struct Linha {
    int Parcela;
    int Estab;
    Date Periodo;
    double Quota, Pis, Cofins;
};

// The using declarations make Ctx and Db public, so the free builders and the lambdas below, which
// are not members, can call them through a Base&.
class Base : public EncargosFixture {
public:
    using EncargosFixture::Ctx;
    using EncargosFixture::Db;
};

struct Exemplo {
    const char* Nome;
    std::function<std::int64_t(Base&)> Montar; // returns the asset, credits generated
    int Linhas;
    std::vector<Linha> Esperadas; // checked among the rows
    double Total;                 // sum of the quotas
};

// PIS gets 50 and COFINS 51 on purpose: with different codes, a swap of the two columns would show
// up in the checks.
void CfgDacon(Base& f, std::int64_t bem, int regra, double base, Date inicio, Date fim) {
    f.InserirLinha("PATCFGDACON", {{"CODIGOBEM", bem},
                                   {"TIPODACONCREDITO", regra},
                                   {"DATAINICIAL", inicio},
                                   {"DATAFINAL", fim},
                                   {"BASECALCULO", base},
                                   {"CDSITUATRIBUTPIS", 50},
                                   {"CDSITUATRIBUTCOFINS", 51}});
}

// Builds the simplest case: the credit base is also the asset value and sits whole in branch 1.
// The allocation has to be there before the credits are generated, since the rows come out per
// branch.
std::int64_t Fixa(Base& f, int regra, double base, Date inicio, Date fim) {
    const auto bem = f.NovoBem(base, inicio);
    f.Alocar(bem, 1, base, inicio);
    CfgDacon(f, bem, regra, base, inicio, fim);
    TOvexServicosDACON::GerarCreditosDaconBem(f.Ctx(), bem, Date());
    return bem;
}

std::int64_t D1(Base& f) {
    return Fixa(f, 4, 48000, D(15, 3, 2024), D(29, 2, 2028));
}

class Exemplos : public Base, public ::testing::WithParamInterface<Exemplo> {};

// Montar must leave the credits generated, because the test only reads them back. The row count
// and the total cover the whole schedule, while the instalments listed in the example are compared
// field by field.
TEST_P(Exemplos, GeraAsParcelasDoExemplo) {
    const Exemplo& e = GetParam();
    const std::int64_t bem = e.Montar(*this);
    const auto linhas = TOvexServicosDACON::CreditosDaconBem(Ctx(), bem);
    ASSERT_EQ(int(linhas.size()), e.Linhas);
    double total = 0;
    for (const auto& l : linhas)
        total += l.QuotaMensal;
    // Up to 120 quotas are added as doubles, so a tolerance far below one cent absorbs the binary
    // drift without hiding a wrong cent.
    EXPECT_NEAR(total, e.Total, 0.001);
    for (const Linha& esperada : e.Esperadas) {
        const pack::TCreditoDacon* achada = nullptr;
        // Instalment numbers start again at 1 in each branch, so a row is identified by number and
        // branch together.
        for (const auto& l : linhas)
            if (l.Parcela == esperada.Parcela && l.CodigoEstab == esperada.Estab) achada = &l;
        ASSERT_NE(achada, nullptr) << "parcela " << esperada.Parcela << " filial " << esperada.Estab;
        EXPECT_EQ(achada->Periodo, esperada.Periodo) << esperada.Parcela;
        EXPECT_DOUBLE_EQ(achada->QuotaMensal, esperada.Quota) << esperada.Parcela;
        EXPECT_DOUBLE_EQ(achada->ValorPis, esperada.Pis) << esperada.Parcela;
        EXPECT_DOUBLE_EQ(achada->ValorCofins, esperada.Cofins) << esperada.Parcela;
        EXPECT_EQ(achada->CstPis.AsInteger(), 50);
        EXPECT_EQ(achada->CstCofins.AsInteger(), 51);
    }
}

// In D2, 1,000 / 12 gives 83.33, and the last month takes the rest: 1,000 - 11 x 83.33 = 83.37.
// Its PIS rounds from 1.3756 to 1.38, against 1.37 in the other months, so the tax follows each
// quota. In D7, 510 x 1.65 % is exactly 8.415 and has to round up to 8.42. Rule 5 yields a single
// instalment, rule 8 six, and rule 9 takes the month count from the configured dates, January to
// October giving 10.
INSTANTIATE_TEST_SUITE_P(
    Dacon, Exemplos,
    ::testing::Values(
        Exemplo{"D1_48Meses",
                D1,
                48,
                {{1, 1, D(1, 3, 2024), 1000, 16.5, 76}, {48, 1, D(1, 2, 2028), 1000, 16.5, 76}},
                48000},
        Exemplo{"D2_12MesesComResto",
                [](Base& f) { return Fixa(f, 2, 1000, D(1, 1, 2024), D(31, 12, 2024)); },
                12,
                {{1, 1, D(1, 1, 2024), 83.33, 1.37, 6.33}, {12, 1, D(1, 12, 2024), 83.37, 1.38, 6.34}},
                1000},
        Exemplo{"D3_Depreciacao",
                [](Base& f) {
                    const auto bem = f.NovoBem(1200, D(5, 1, 2024));
                    f.Alocar(bem, 1, 1200, D(5, 1, 2024));
                    f.Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
                    // The charges are written before the credits. 1,200 at 10 % a year is 10.00 a
                    // month for 120 months, and the credit quotas must show the same 10.00, with
                    // PIS 0.165 rounded up to 0.17.
                    f.Regerar(bem);
                    CfgDacon(f, bem, 6, 1200, D(5, 1, 2024), D(31, 12, 2033));
                    TOvexServicosDACON::GerarCreditosDaconBem(f.Ctx(), bem, Date());
                    return bem;
                },
                120,
                {{1, 1, D(1, 1, 2024), 10, 0.17, 0.76}, {120, 1, D(1, 12, 2033), 10, 0.17, 0.76}},
                1200},
        Exemplo{"D4_DuasFiliais",
                [](Base& f) {
                    const auto bem = f.NovoBem(48000, D(15, 3, 2024));
                    // The monthly 1,000 is shared in proportion to the allocated value: 28,800 /
                    // 48,000 gives 600 and 19,200 / 48,000 gives 400. Each branch has its own 48
                    // rows, hence 96 in all.
                    f.Alocar(bem, 1, 28800, D(15, 3, 2024));
                    f.Alocar(bem, 2, 19200, D(15, 3, 2024));
                    CfgDacon(f, bem, 4, 48000, D(15, 3, 2024), D(29, 2, 2028));
                    TOvexServicosDACON::GerarCreditosDaconBem(f.Ctx(), bem, Date());
                    return bem;
                },
                96,
                {{1, 1, D(1, 3, 2024), 600, 9.9, 45.6}, {1, 2, D(1, 3, 2024), 400, 6.6, 30.4}},
                48000},
        Exemplo{"D5_VendidoEmJunho",
                [](Base& f) {
                    const auto bem = D1(f);
                    // Closing the allocation on 20/06/2024 leaves credits for March, April and May
                    // only; the month of the exit earns none.
                    f.Db().ExecutarSQLDireto(
                        "update PATBEMCONTACONTABIL set DATAFINAL = :D where CODIGOBEM = :B",
                        {{"D", D(20, 6, 2024)}, {"B", bem}});
                    // All 48 rows already exist from D1, so this call has to delete those from
                    // June on while keeping the three earlier ones.
                    TOvexServicosDACON::RegerarCreditosDaconBem(f.Ctx(), bem, D(20, 6, 2024));
                    return bem;
                },
                3,
                {{3, 1, D(1, 5, 2024), 1000, 16.5, 76}},
                3000},
        Exemplo{"D6_AglutinadoEmMarco",
                [](Base& f) {
                    const auto bem = D1(f);
                    f.InserirLinha("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", 1},
                                                      {"CODIGOBEM", bem},
                                                      {"CODIGOBEMAGLUTINADO", bem + 100},
                                                      {"DATAAGLUTINACAO", D(15, 3, 2025)}});
                    // The shorter end date cuts the schedule but must not raise the quota: it
                    // stays at 1,000 for the 12 months from March 2024 to February 2025, giving
                    // 12,000, instead of spreading the 48,000 over 12 months at 4,000 each.
                    f.Db().ExecutarSQLDireto("update PATCFGDACON set DATAFINAL = :D where CODIGOBEM = :B",
                                             {{"D", D(28, 2, 2025)}, {"B", bem}});
                    TOvexServicosDACON::RegerarCreditosDaconBem(f.Ctx(), bem, Date());
                    return bem;
                },
                12,
                {{12, 1, D(1, 2, 2025), 1000, 16.5, 76}},
                12000},
        Exemplo{"Integral",
                [](Base& f) { return Fixa(f, 5, 900, D(10, 5, 2024), D(31, 5, 2024)); },
                1,
                {{1, 1, D(1, 5, 2024), 900, 14.85, 68.4}},
                900},
        Exemplo{"SeisMeses",
                [](Base& f) { return Fixa(f, 8, 600, D(1, 1, 2024), D(30, 6, 2024)); },
                6,
                {{6, 1, D(1, 6, 2024), 100, 1.65, 7.6}},
                600},
        Exemplo{"OutraPeriodicidade",
                [](Base& f) { return Fixa(f, 9, 1000, D(1, 1, 2024), D(31, 10, 2024)); },
                10,
                {{10, 1, D(1, 10, 2024), 100, 1.65, 7.6}},
                1000},
        Exemplo{"D7_MeioCentavo",
                [](Base& f) { return Fixa(f, 2, 6120, D(1, 1, 2024), D(31, 12, 2024)); },
                12,
                {{1, 1, D(1, 1, 2024), 510, 8.42, 38.76}, {12, 1, D(1, 12, 2024), 510, 8.42, 38.76}},
                6120}),
    [](const ::testing::TestParamInfo<Exemplo>& info) { return std::string(info.param.Nome); });

class CreditosDacon : public Base {};

TEST_F(CreditosDacon, RegraNaoUtilizaOuPeriodoVazioNaoGeraNadaEApagaOQueHavia) {
    const auto bem = D1(*this);
    // The 48 rows of D1 are still in the table here, so the empty result must come with their
    // removal, which the second check reads back.
    Db().ExecutarSQLDireto("update PATCFGDACON set TIPODACONCREDITO = 1 where CODIGOBEM = :B", {{"B", bem}});
    EXPECT_TRUE(TOvexServicosDACON::RegerarCreditosDaconBem(Ctx(), bem, Date()).empty());
    EXPECT_TRUE(TOvexServicosDACON::CreditosDaconBem(Ctx(), bem).empty());

    // Rule 4 would generate again, but the end now lies before the start of 15/03/2024, so no
    // month fits. The last call covers asset code 0, which must give an empty result as well.
    Db().ExecutarSQLDireto("update PATCFGDACON set TIPODACONCREDITO = 4, DATAFINAL = :D where CODIGOBEM = :B",
                           {{"D", D(1, 1, 2024)}, {"B", bem}});
    EXPECT_TRUE(TOvexServicosDACON::GerarCreditosDaconBem(Ctx(), bem, Date()).empty());
    EXPECT_TRUE(TOvexServicosDACON::GerarCreditosDaconBem(Ctx(), 0, Date()).empty());
}

TEST_F(CreditosDacon, RegerarMantemOsCstDigitadosLimparEGerarVoltaAosDaConfiguracao) {
    const auto bem = D1(*this);
    // Instalments 2 and 10 are April and December 2024. Both lie inside the range regenerated from
    // 01/04/2024, so their rows are rewritten and the typed 73 has to be carried over.
    Db().ExecutarSQLDireto(
        "update PATCREDITODACON set CDSITUATRIBUTPIS = 73 where CODIGOBEM = :B and PARCELA in (2, 10)",
        {{"B", bem}});
    TOvexServicosDACON::RegerarCreditosDaconBem(Ctx(), bem, D(1, 4, 2024));
    auto linhas = TOvexServicosDACON::CreditosDaconBem(Ctx(), bem);
    ASSERT_EQ(linhas.size(), 48u);
    // Rows come back in instalment order, so index 1 is instalment 2 and index 9 is instalment 10.
    // Instalment 3 shows that the typed code does not spread to its neighbours.
    EXPECT_EQ(linhas[1].CstPis.AsInteger(), 73);
    EXPECT_EQ(linhas[9].CstPis.AsInteger(), 73);
    EXPECT_EQ(linhas[2].CstPis.AsInteger(), 50);

    // Once the rows are gone there is nothing to carry codes over from, so the new ones take 50
    // from the configuration. The return value is the number of rows removed.
    EXPECT_EQ(TOvexServicosDACON::LimparCreditosDaconBem(Ctx(), bem, Date()), 48);
    TOvexServicosDACON::GerarCreditosDaconBem(Ctx(), bem, Date());
    linhas = TOvexServicosDACON::CreditosDaconBem(Ctx(), bem);
    EXPECT_EQ(linhas[1].CstPis.AsInteger(), 50);
}

TEST_F(CreditosDacon, ExcluirOBemLevaConfiguracaoEParcelas) {
    const auto bem = D1(*this);
    // Only the allocation and the asset are deleted by hand; the credit configuration and the
    // instalments must disappear along with the asset.
    Db().ExecutarSQLDireto("delete from PATBEMCONTACONTABIL where CODIGOBEM = :B", {{"B", bem}});
    Db().ExecutarSQLDireto("delete from PATBEM where CODIGOBEM = :B", {{"B", bem}});
    EXPECT_TRUE(Db().PegarValorCampo("PATCFGDACON", "CODIGOBEM", "CODIGOBEM = :B", {{"B", bem}}).IsNull());
    EXPECT_TRUE(TOvexServicosDACON::CreditosDaconBem(Ctx(), bem).empty());
}

TEST_F(CreditosDacon, RegerarDeUmMesDeixaOsAnterioresComoEstao) {
    const auto bem = D1(*this);
    // Doubling the base makes the quota 96,000 / 48 = 2,000. Regenerating from 17/01/2025 rewrites
    // January as a whole, even though the date falls mid-month, and leaves the earlier rows at
    // 1,000.
    Db().ExecutarSQLDireto("update PATCFGDACON set BASECALCULO = 96000 where CODIGOBEM = :B", {{"B", bem}});
    TOvexServicosDACON::RegerarCreditosDaconBem(Ctx(), bem, D(17, 1, 2025));
    const auto linhas = TOvexServicosDACON::CreditosDaconBem(Ctx(), bem);
    ASSERT_EQ(linhas.size(), 48u);
    EXPECT_DOUBLE_EQ(linhas[9].QuotaMensal, 1000);  // December 2024
    EXPECT_DOUBLE_EQ(linhas[10].QuotaMensal, 2000); // January 2025
}

TEST_F(CreditosDacon, DataFinalPorRegra) {
    const auto bem = NovoBem(1200, D(1, 1, 2024));
    struct Caso {
        int Regra;
        Date Inicio, Fim;
    };
    // No depreciation is configured yet. Rules 2, 3, 4 and 8 run 12, 24, 48 and 6 months with the
    // start month counted whole, so 12 months from 15/03/2024 end on 28/02/2025. Rules 5 and 1 end
    // with the start month. Rule 6 finds no rate, adds zero months and lands on the day before the
    // start. Rule 9 has no computed end, hence the empty date.
    const Caso sem[] = {{2, D(15, 3, 2024), D(28, 2, 2025)}, {3, D(15, 3, 2024), D(28, 2, 2026)},
                        {4, D(15, 3, 2024), D(29, 2, 2028)}, {8, D(15, 3, 2024), D(31, 8, 2024)},
                        {5, D(10, 5, 2024), D(31, 5, 2024)}, {1, D(10, 5, 2024), D(31, 5, 2024)},
                        {6, D(1, 7, 2024), D(30, 6, 2024)},  {9, D(1, 7, 2024), Date()}};
    for (const Caso& c : sem)
        EXPECT_EQ(TOvexServicosDACON::DataFinalCredito(Ctx(), c.Regra, bem, c.Inicio), c.Fim) << c.Regra;

    const auto cfg = Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    EXPECT_EQ(TOvexServicosDACON::DataFinalCredito(Ctx(), 6, bem, D(1, 7, 2024)), D(30, 6, 2034));
    EXPECT_EQ(TOvexServicosDACON::DataFinalCredito(Ctx(), 7, bem, D(1, 7, 2024)), D(30, 6, 2034));
    // The life is cut to whole years before it is turned into months: 100 / 3 = 33.33 gives 33 x
    // 12 = 396, not 400, and 100 / 8 = 12.5 gives 12 x 12 = 144, not 150.
    for (const auto& [taxa, meses] : {std::pair{3.0, 396}, {8.0, 144}, {25.0, 48}}) {
        Db().ExecutarSQLDireto("update PATCFGBEM set PERCENTUALENCARGO = :T where CODIGOCFGBEM = :C",
                               {{"T", taxa}, {"C", cfg}});
        EXPECT_EQ(TOvexServicosDACON::IncrementoMesesDataFinal(Ctx(), 6, bem), meses) << taxa;
    }
}

TEST_F(CreditosDacon, TrocaDeCstNoPeriodoContaCadaLinhaUmaVez) {
    const auto a = D1(*this);
    const auto b = D1(*this);
    // Now both codes of this asset are 50, so each of its rows matches twice. With Alterar 2 the
    // April to June change must still count 3 rows, not 6.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTCOFINS = 50 where CODIGOBEM = :B",
                           {{"B", a}});
    pack::TRecAtualizacaoCST rec;
    rec.CodigoEmpresa = 1;
    rec.DataInicial = D(1, 4, 2024);
    rec.DataFinal = D(30, 6, 2024);
    rec.CstAtual = 50;
    rec.CstNova = 53;
    rec.Alterar = 2;
    rec.Bens = std::to_string(a);
    EXPECT_EQ(TOvexServicosDACON::AtualizarCSTPisCofins(Ctx(), rec), 3);
    auto linhas = TOvexServicosDACON::CreditosDaconBem(Ctx(), a);
    EXPECT_EQ(linhas[0].CstPis.AsInteger(), 50);
    EXPECT_EQ(linhas[1].CstPis.AsInteger(), 53);
    EXPECT_EQ(linhas[1].CstCofins.AsInteger(), 53);
    EXPECT_EQ(linhas[4].CstPis.AsInteger(), 50);
    // The other asset also has PIS 50 in the period, but it is not listed in Bens and so keeps it.
    EXPECT_EQ(TOvexServicosDACON::CreditosDaconBem(Ctx(), b)[1].CstPis.AsInteger(), 50);

    rec.Bens.clear();
    rec.Alterar = 1; // COFINS only, every asset of the company
    // The first asset has no COFINS 51 left, so the 3 rows counted all belong to the second one,
    // whose PIS must stay as it was.
    rec.CstAtual = 51;
    EXPECT_EQ(TOvexServicosDACON::AtualizarCSTPisCofins(Ctx(), rec), 3);
    EXPECT_EQ(TOvexServicosDACON::CreditosDaconBem(Ctx(), b)[1].CstCofins.AsInteger(), 53);
    EXPECT_EQ(TOvexServicosDACON::CreditosDaconBem(Ctx(), b)[1].CstPis.AsInteger(), 50);
}

} // namespace
} // namespace ovex::test
