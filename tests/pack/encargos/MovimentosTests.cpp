// Charges across transfers, write-offs, changes of estimate, and what a failure leaves.
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/encargos/RepositorioConfiguracao.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

namespace ovex::test {
namespace {

using kestro::Date;
using pack::TOvexServicos;

// Builds assets in the test database, changes their history and compares the charge rows read back
// with fixed figures. The usual path is to write the asset, its allocation and configuration,
// apply the transfer, write-off or new estimate, call Regerar, then read with Encargos. Regerar
// comes after the tables change, because the rows asserted are the ones it writes. The failure
// tests raise the rate after a first run, so rows that survive a refused, failed or rolled-back
// regeneration can be told from new ones. The last test checks quota rounding without a fixture.
class Movimentos : public EncargosFixture {
protected:
    // E4: fiscal 10 % on 1,200.00 from 05/01/2024, one allocation.
    std::int64_t BemFiscal(std::int64_t& alocacao) {
        const auto bem = NovoBem(1200, D(5, 1, 2024), 10);
        alocacao = Alocar(bem, 1, 1200, D(5, 1, 2024), {{"QUANTIDADE", 10}});
        Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        return bem;
    }
};

TEST_F(Movimentos, TransferenciaLevaOAcumuladoEOMesVaiParaODestino) {
    std::int64_t origem = 0;
    const auto bem = BemFiscal(origem);
    TransferirParaFilial2(bem, origem, D(15, 3, 2024));
    Regerar(bem);
    const auto filial1 = Encargos(bem, 1);
    // January and February stay on branch 1 at 1,200 x 10 % / 12 = 10.00; the third row carries
    // the accumulated 20.00 out, and the broken month of March has no charge here.
    ASSERT_EQ(filial1.size(), 3u);
    EXPECT_DOUBLE_EQ(filial1[0].Valor, 10);
    EXPECT_DOUBLE_EQ(filial1[1].Valor, 10);
    // The key is generated, so it is copied from the row itself; the other fields are what is
    // compared.
    EXPECT_EQ(filial1[2], (Encargo{filial1[2].Codigo, 1, D(15, 3, 2024), D(15, 3, 2024), 20, 4, 1, 1}));
    const auto filial2 = Encargos(bem, 2);
    // One arrival row plus 118 months, 10 in 2024 and 108 up to 2033: with the two charged on
    // branch 1 the life is still 120 months.
    ASSERT_EQ(filial2.size(), 119u);
    EXPECT_EQ(filial2[0], (Encargo{filial2[0].Codigo, 2, D(15, 3, 2024), D(15, 3, 2024), 20, 5, 1, 1}));
    // March starts on the transfer day but keeps its full 10.00: the period is cut, the quota is
    // not prorated.
    EXPECT_EQ(filial2[1].DataInicial, D(15, 3, 2024));
    EXPECT_EQ(filial2[1].DataFinal, D(31, 3, 2024));
    for (std::size_t i = 1; i < filial2.size(); ++i) EXPECT_DOUBLE_EQ(filial2[i].Valor, 10);
    EXPECT_EQ(filial2.back().DataFinal, D(31, 12, 2033));
}

TEST_F(Movimentos, VendaLevaOAcumuladoEOMesSoQuandoCaiNoUltimoDia) {
    // A sale on 20/06 leaves June uncharged, 5 x 10.00 = 50.00 written off; on 30/06, the month's
    // last day, June is charged first and 60.00 goes out.
    for (auto [dia, meses, baixado] : {std::tuple{D(20, 6, 2024), 5u, 50.0}, std::tuple{D(30, 6, 2024), 6u, 60.0}}) {
        std::int64_t alocacao = 0;
        const auto bem = BemFiscal(alocacao);
        // The allocation ends on the day of the sale and none follows it, so the write-off row
        // must be the last one.
        Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = :F where CODIGOBEMCONTACONTABIL = :C",
                               {{"F", dia}, {"C", alocacao}});
        BaixarAlocacao(bem, alocacao, dia, 1200, 3);
        Regerar(bem);
        const auto linhas = Encargos(bem);
        ASSERT_EQ(linhas.size(), meses + 1) << dia.FormatBr();
        EXPECT_EQ(Soma(Encargos(bem, 0, 1)), 10.0 * meses);
        EXPECT_EQ(linhas.back(), (Encargo{linhas.back().Codigo, 1, dia, dia, baixado, 3, 1, 1}));
    }
}

TEST_F(Movimentos, PerdaParcialBaixaAParteEORestanteSegueComQuotaMenor) {
    std::int64_t alocacao = 0;
    const auto bem = BemFiscal(alocacao);
    Db().ExecutarSQLDireto("update PATBEMCONTACONTABIL set DATAFINAL = :F where CODIGOBEMCONTACONTABIL = :C",
                           {{"F", D(20, 6, 2024)}, {"C", alocacao}});
    // The 6 units left continue in an allocation tied to the old one by CODIGOORIGEM. It starts
    // the day after the old one ends, so the two never overlap.
    Alocar(bem, 1, 720, D(21, 6, 2024), {{"CODIGOORIGEM", alocacao}, {"QUANTIDADE", 6}});
    BaixarAlocacao(bem, alocacao, D(20, 6, 2024), 480, 2);
    Regerar(bem);
    const auto linhas = Encargos(bem);
    // January to May, the loss row, then June 2024 to December 2033 (7 + 108 = 115). June is
    // charged once, on the remainder.
    ASSERT_EQ(linhas.size(), 5u + 1u + 115u);
    // The loss takes 480 of 1,200, or 40 %, and the same share of the accumulated 50.00: 20.00.
    EXPECT_EQ(linhas[5], (Encargo{linhas[5].Codigo, 1, D(20, 6, 2024), D(20, 6, 2024), 20, 2, 1, 1}));
    EXPECT_EQ(linhas[6].DataFinal, D(30, 6, 2024));
    // 720 x 10 % / 12 = 6.00.
    for (std::size_t i = 6; i < linhas.size(); ++i) EXPECT_DOUBLE_EQ(linhas[i].Valor, 6.0);
    EXPECT_EQ(linhas.back().DataFinal, D(31, 12, 2033));
}

TEST_F(Movimentos, CustoAtribuidoMudaOResidualEAVidaRestanteEOCancelamentoVolta) {
    const auto bem = NovoBem(12000, D(1, 1, 2024));
    Alocar(bem, 1, 12000, D(1, 1, 2024));
    Configurar(bem, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60}});
    Regerar(bem);
    const auto nova = Configurar(bem, 2, D(1, 1, 2025),
                                 {{"VALORSOCIETARIO", 12000}, {"VALORRESIDUAL", 1600}, {"VIDAUTIL", 24}});
    // Run whenever a configuration is added or removed, and before Regerar, so that the charges
    // are computed on configuration end dates that fit the new set.
    TOvexServicos::AtualizarDataFinalCFGs(Ctx(), bem);
    Regerar(bem, D(1, 1, 2025));
    auto linhas = Encargos(bem);
    ASSERT_EQ(linhas.size(), 36u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(linhas[i].Valor, 200);
    // What is left to charge is 12,000 - 1,600 residual - 2,400 already charged = 8,000 over 24
    // months, or 333.333 each. Dividing the balance by the months left gives 333.33 until month 9,
    // where 5,333.36 / 16 = 333.335 rounds up. Eight months at 333.34 and sixteen at 333.33 add up
    // to exactly 8,000.00.
    for (int m = 1; m <= 24; ++m)
        EXPECT_DOUBLE_EQ(linhas[std::size_t(11 + m)].Valor, m < 9 ? 333.33 : (m - 9) % 2 == 0 ? 333.34 : 333.33)
            << m;
    EXPECT_DOUBLE_EQ(Soma(linhas), 10400);
    EXPECT_EQ(linhas.back().DataFinal, D(31, 12, 2026));
    EXPECT_DOUBLE_EQ(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(
                         Ctx(), *pack::TOvexRepositorioConfiguracao(Ctx()).ConfiguracaoPeloCodigo(nova), D(1, 1, 2025)),
                     2400);

    Db().ExecutarSQLDireto("delete from PATCFGBEM where CODIGOCFGBEM = :C", {{"C", nova}});
    // With the newer configuration gone, the first one must run its full 60 months again, so its
    // end date is worked out anew before the rows are.
    TOvexServicos::AtualizarDataFinalCFGs(Ctx(), bem);
    Regerar(bem, D(1, 1, 2025));
    linhas = Encargos(bem);
    ASSERT_EQ(linhas.size(), 60u);
    for (const auto& l : linhas) EXPECT_DOUBLE_EQ(l.Valor, 200);
}

TEST_F(Movimentos, ReavaliacaoDoValorJustoRecomecaESomaOValorNovo) {
    const auto bem = NovoBem(6000, D(1, 1, 2024));
    Alocar(bem, 1, 6000, D(1, 1, 2024));
    Configurar(bem, 2,  D(1, 1, 2024),
               {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 6000}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 60},
                {"DATAFINAL", D(14, 7, 2024)}});
    Regerar(bem);
    Configurar(bem, 2, D(15, 7, 2024),
               {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 9000}, {"VALORRESIDUAL", 600}, {"VIDAUTIL", 48}});
    // Regenerating from the first of July, not from the 15th, lets the new configuration take the
    // whole month.
    Regerar(bem, D(1, 7, 2024));
    const auto linhas = Encargos(bem);
    ASSERT_EQ(linhas.size(), 6u + 48u);
    for (std::size_t i = 6; i < linhas.size(); ++i) {
        // (9,000 - 600) / 48 = 175.00. The residual of 600 already stands for the six charges of
        // 100.00; deducting them again would give 162.50.
        EXPECT_DOUBLE_EQ(linhas[i].Valor, 175);
        EXPECT_EQ(linhas[i].TipoConfiguracao, 2);
    }
    EXPECT_EQ(linhas.back().DataFinal, D(30, 6, 2028));
    EXPECT_DOUBLE_EQ(Soma(linhas), 9000);
}

class Atomicidade : public Movimentos {
protected:
    std::int64_t BemComEncargos() {
        std::int64_t alocacao = 0;
        const auto bem = BemFiscal(alocacao);
        Regerar(bem);
        // The next regeneration doubles the quota, so old and new rows differ.
        Db().ExecutarSQLDireto("update PATCFGBEM set PERCENTUALENCARGO = 20 where CODIGOBEM = :B", {{"B", bem}});
        return bem;
    }
};

TEST_F(Atomicidade, MesContabilizadoRecusaAntesDeGravarNada) {
    const auto bem = BemComEncargos();
    const auto antes = Encargos(bem);
    // March is posted, so a run from February would rewrite it and must be refused, while one from
    // April may go on.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 3, 2024), D(31, 3, 2024));
    try {
        Regerar(bem, D(1, 2, 2024));
        FAIL() << "regerou sobre mês contabilizado";
    } catch (const kestro::Exception& e) {
        // The month in the message is the one asked for, February, not the posted March.
        EXPECT_EQ(e.Message(), "Não é possível regerar os encargos do bem: a filial 1 possui períodos contabilizados "
                               "a partir de 02/2024.");
    }
    // Encargo compares keys too, so this also fails if the same figures were deleted and written
    // again.
    EXPECT_EQ(Encargos(bem), antes);
    EXPECT_NO_THROW(Regerar(bem, D(1, 4, 2024))); // after the posted month it goes on
    const auto depois = Encargos(bem);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(depois[i], antes[i]);
    EXPECT_GT(depois[3].Valor, 10.0);
}

TEST_F(Atomicidade, FalhaNoUltimoInsertDeixaOsEncargosAntigos) {
    const auto bem = BemComEncargos();
    const auto antes = Encargos(bem);
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_ENCARGO 'falha forçada'");
    // At 20 % the 1,200.00 is used up in 60 months, so 31/12/2028 is the last row of the new run:
    // the failure comes when the rest has already been written.
    Db().ExecutarDDL("CREATE TRIGGER TG_TESTE_ENCARGO FOR PATENCCONTACONTABIL BEFORE INSERT AS BEGIN "
                     "IF (NEW.DATAFINAL = '2028-12-31') THEN EXCEPTION E_TESTE_ENCARGO; END");
    EXPECT_THROW(Regerar(bem), std::exception);
    EXPECT_EQ(Encargos(bem), antes);
}

TEST_F(Atomicidade, TransacaoDoChamadorQueVoltaNaoDeixaNada) {
    const auto bem = BemComEncargos();
    const auto antes = Encargos(bem);
    // Regerar runs inside the caller's transaction: its rows are visible before the rollback and
    // gone after it, which would not hold if it committed on its own.
    Db().StartTransaction(1);
    Regerar(bem);
    EXPECT_DOUBLE_EQ(Encargos(bem).front().Valor, 20);
    Db().RollBack(1);
    EXPECT_EQ(Encargos(bem), antes);
}

TEST(Quotas, ArredondamNoCentoComoOMotor) {
    struct Caso {
        double Valor, Taxa;
        double Fiscal;
    };
    // Value x rate / 100 / 12, with half a cent rounded up: 0.06 at 100 % gives 0.005 and so 0.01,
    // while 0.05 at 12 % gives 0.0005 and so 0.00.
    for (auto c : {Caso{1200, 10, 10.00}, Caso{1000, 7, 5.83}, Caso{500, 0, 0}, Caso{0.06, 100, 0.01},
                   Caso{0.05, 10 * 1.2, 0.00}, Caso{1.5, 4, 0.01}})
        EXPECT_DOUBLE_EQ(TOvexServicos::CalcularQuotaMensalFiscal(c.Valor, c.Taxa), c.Fiscal) << c.Valor;
    struct CasoLR {
        double Valor;
        int Meses;
        double Quota;
    };
    // Zero or negative months give a quota of 0 instead of a division. 0.25 / 2 = 0.125 rounds up
    // to 0.13.
    for (auto c : {CasoLR{10000, 36, 277.78}, CasoLR{500, 0, 0}, CasoLR{500, -3, 0}, CasoLR{0.05, 10, 0.01},
                   CasoLR{0.25, 2, 0.13}})
        EXPECT_DOUBLE_EQ(TOvexServicos::CalcularQuotaMensalLinhaReta(c.Valor, c.Meses), c.Quota) << c.Valor;
}

} // namespace
} // namespace ovex::test
