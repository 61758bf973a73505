// The services around the engine: end dates, corporate value, accumulated charge, status.
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/ControleContaCtb.h"
#include "pack/encargos/OvexServicos.h"

#include "kestro/db/Database.h"

namespace ovex::test {
namespace {

using kestro::Date;
using pack::TOvexServicos;

class Servicos : public EncargosFixture {
protected:
    kestro::Value Coluna(const std::string& tabela, const std::string& coluna, const std::string& chave,
                         std::int64_t codigo) {
        // The names are pasted into the query text and just the code is bound, as C.
        return Db().PegarValorCampo(tabela, coluna, chave + " = :C", {{"C", codigo}});
    }
};

// End dates are chained per kind of configuration. The first row of kind 1 ends on 30/06/2025, the
// day before its successor starts. A row with no successor of its own kind loses even a typed end:
// 2030 on the second row, 2026 on the one of kind 2.
TEST_F(Servicos, DataFinalDasConfiguracoesSegueASucessoraDoMesmoTipo) {
    const auto bem = NovoBem(1200, D(1, 1, 2024));
    const auto primeira = Configurar(bem, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    const auto segunda = Configurar(bem, 1, D(1, 7, 2025), {{"PERCENTUALENCARGO", 20}, {"DATAFINAL", D(1, 1, 2030)}});
    const auto societaria = Configurar(bem, 2, D(1, 1, 2024), {{"VIDAUTIL", 60}, {"DATAFINAL", D(1, 1, 2026)}});
    TOvexServicos::AtualizarDataFinalCFGs(Ctx(), bem);
    EXPECT_EQ(Coluna("PATCFGBEM", "DATAFINAL", "CODIGOCFGBEM", primeira).AsDate(), D(30, 6, 2025));
    EXPECT_TRUE(Coluna("PATCFGBEM", "DATAFINAL", "CODIGOCFGBEM", segunda).IsNull());
    EXPECT_TRUE(Coluna("PATCFGBEM", "DATAFINAL", "CODIGOCFGBEM", societaria).IsNull());
}

// The first allocation gets 1000 × 1000 / 3000 = 333.33 and the last gets what is left, 666.67, so
// the parts still add up to 1000.
TEST_F(Servicos, ValorSocietarioRepartidoComORestoNaUltimaAlocacao) {
    const auto bem = NovoBem(3000, D(1, 1, 2024));
    const auto a = Alocar(bem, 1, 1000, D(1, 1, 2024));
    const auto b = Alocar(bem, 2, 2000, D(1, 1, 2024));
    TOvexServicos::AtualizarValorSocietarioAlocacoes(Ctx(), bem, 1000);
    EXPECT_DOUBLE_EQ(Coluna("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEMCONTACONTABIL", a).AsFloat(), 333.33);
    EXPECT_DOUBLE_EQ(Coluna("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEMCONTACONTABIL", b).AsFloat(), 666.67);
}

TEST_F(Servicos, EncargoAcumuladoDeUmaConfiguracaoAvulsa) {
    const auto bem = NovoBem(1200, D(10, 1, 2020));
    // 12000 over 60 months is 200 a month; 53 months count up to 15/06/2024 (48 to the end of
    // 2023, 5 in 2024), hence 10600.
    const pack::TConfiguracaoLinhaReta linhaReta(0, bem, 60, D(10, 1, 2020), D(14, 6, 2024), 12000, 0, 0, 0, 1);
    const pack::TConfiguracaoSaldoDecrescente aberta(0, bem, 60, D(10, 1, 2020), Date(), D(10, 1, 2020), 12000, 0,
                                                     0, 0, 1);
    // This configuration carries a yearly rate but no value, so the base is the asset's 1200: 10%
    // a year is 10 a month, 530 in 53 months.
    const pack::TConfiguracaoFiscal fiscal(0, bem, 10, D(10, 1, 2020), D(14, 6, 2024), 0, 0);
    EXPECT_DOUBLE_EQ(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(Ctx(), linhaReta, D(15, 6, 2024)), 10600);
    EXPECT_DOUBLE_EQ(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(Ctx(), fiscal, D(15, 6, 2024)), 530);
    // An open end gives the same months: the date bounds them.
    const pack::TConfiguracaoLinhaReta linhaRetaAberta(0, bem, 60, D(10, 1, 2020), Date(), 12000, 0, 0, 0, 1);
    EXPECT_DOUBLE_EQ(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(Ctx(), linhaRetaAberta, D(15, 6, 2024)),
                     10600);
    // A declining balance charges more in the early months, so it is ahead of the straight line
    // after 53 of 60 months.
    EXPECT_GT(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(Ctx(), aberta, D(15, 6, 2024)), 10600);
    // 2000 of 100000 units a month is 2% of 10000, or 200; six months give 1200.
    const pack::TConfiguracaoUnidadeProduzida unidades(0, bem, 100000, 2000, D(1, 1, 2024), Date(), 10000, 0,
                                                       nullptr, 0, 0, 1);
    EXPECT_DOUBLE_EQ(TOvexServicos::PegarEncargoAcumuladoParaConfiguracao(Ctx(), unidades, D(1, 7, 2024)), 1200);
}

TEST_F(Servicos, TotalmenteDepreciadoPelosLivrosConcluidosAteAData) {
    const auto x = NovoBem(1200, D(5, 1, 2024));
    Alocar(x, 1, 1200, D(5, 1, 2024));
    Configurar(x, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    const auto y = NovoBem(1200, D(5, 1, 2024));
    Alocar(y, 1, 1200, D(5, 1, 2024));
    Configurar(y, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Configurar(y, 2, D(5, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 36}});
    const auto vendido = NovoBem(1200, D(5, 1, 2024));
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 2 where CODIGOBEM = :C", {{"C", vendido}});
    for (auto bem : {x, y}) Regerar(bem);

    struct Caso {
        Date Data;
        std::int64_t Bem;
        int Situacao;
        Date DataSituacao; // zero = empty
    };
    // The call names no asset, and the cases share the same rows. The third goes from 2033 back to
    // 2026 and must find y at 5, so the situation has to follow the date given, not the previous
    // run. At 10% a year the charges of kind 1 end in December 2033; the 36 months of kind 2 end
    // in December 2026.
    for (auto c : {Caso{D(30, 11, 2033), x, 0, Date()}, Caso{D(31, 12, 2033), x, 6, D(31, 12, 2033)},
                   Caso{D(31, 12, 2026), y, 5, D(31, 12, 2026)}, Caso{D(31, 12, 2033), y, 6, D(31, 12, 2033)}}) {
        TOvexServicos::AtualizarTotalmenteDepreciados(Ctx(), 1, c.Data);
        EXPECT_EQ(Coluna("PATBEM", "SITUACAO", "CODIGOBEM", c.Bem).AsInt(), c.Situacao) << c.Data.FormatBr();
        const auto dataSituacao = Coluna("PATBEM", "DATASITUACAO", "CODIGOBEM", c.Bem);
        if (c.DataSituacao == Date())
            EXPECT_TRUE(dataSituacao.IsNull());
        else
            EXPECT_EQ(dataSituacao.AsDate(), c.DataSituacao);
    }
    // DATASITUACAO has moved on to 2033 with situation 6, but the end of the 36 months must stay
    // where it was.
    EXPECT_EQ(Coluna("PATBEM", "DATAFINALDEPRSOCIETARIA", "CODIGOBEM", y).AsDate(), D(31, 12, 2026));
    EXPECT_EQ(Coluna("PATBEM", "SITUACAO", "CODIGOBEM", vendido).AsInt(), 2);
}

TEST_F(Servicos, ControleContaCtbLeAsTaxasDoPlano) {
    InserirLinha("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1010}, {"TAXAENCARGO", 10}, {"LIMITEENCARGO", 80}});
    auto& contas = pack::ControleContaCtb(Ctx());
    EXPECT_DOUBLE_EQ(contas.AsFloat(1, 1010, "TaxaEncargo"), 10);
    // Field names are matched without regard to case. Below, an account with no row inserted here
    // reads as 0, while an unsupported field name throws.
    EXPECT_EQ(contas.AsInteger(1, 1010, "tipoencargo"), 1);
    EXPECT_DOUBLE_EQ(contas.AsFloat(1, 1010, "LimiteEncargo"), 80);
    EXPECT_DOUBLE_EQ(contas.AsFloat(1, 2020, "TaxaEncargo"), 0);
    EXPECT_THROW(contas.AsFloat(1, 1010, "DESCRCONTA"), kestro::Exception);
}

} // namespace
} // namespace ovex::test
