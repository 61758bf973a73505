// The company read once, asset by asset: every asset's data as its own reads give it, and the books
// summed by the engine ending on the same days as the rows one by one would.
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/DadosBem.h"
#include "pack/encargos/MotorEncargos.h"

#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <gtest/gtest.h>

#include <map>

namespace ovex::test {
namespace {

using kestro::Date;
using pack::DadosBem;
using pack::Livro;

class LeitorDadosBens : public EncargosFixture {
protected:
    // A company with what changes an asset's charges: transfers, a loss, a sale after the last
    // charge, fair value, units produced, a merge, an asset with nothing.
    std::vector<std::int64_t> Empresa() {
        std::vector<std::int64_t> bens;
        // Fiscal over two branches: transferred in March 2024.
        const auto transferido = NovoBem(1200, D(5, 1, 2024), 10);
        const auto origem = Alocar(transferido, 1, 1200, D(5, 1, 2024), {{"QUANTIDADE", 10}});
        Configurar(transferido, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 20}});
        Configurar(transferido, 2, D(5, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 24}});
        TransferirParaFilial2(transferido, origem, D(15, 3, 2024));
        bens.push_back(transferido);
        // A partial loss mid-life, and a sale after the corporate book stopped charging.
        const auto perda = NovoBem(1200, D(5, 1, 2024), 10);
        const auto alocacao = Alocar(perda, 1, 1200, D(5, 1, 2024), {{"QUANTIDADE", 10}});
        Configurar(perda, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        Configurar(perda, 2, D(5, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 12}});
        BaixarAlocacao(perda, alocacao, D(20, 6, 2024), 120, 2);
        BaixarAlocacao(perda, alocacao, D(10, 3, 2025), 100, 3);
        bens.push_back(perda);
        // Fair value beside the corporate book: left out of the summed read.
        const auto justo = NovoBem(1000, D(1, 2, 2023));
        Alocar(justo, 1, 1000, D(1, 2, 2023));
        Configurar(justo, 2, D(1, 2, 2023), {{"VALORSOCIETARIO", 1000}, {"VALORRESIDUAL", 100}, {"VIDAUTIL", 36}});
        Configurar(justo, 2, D(1, 2, 2023),
                   {{"VALORSOCIETARIO", 900}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 24}, {"TIPOCONFIGURACAO", 2}});
        bens.push_back(justo);
        // Units produced, with the months' figures.
        const auto unidades = NovoBem(500, D(1, 1, 2024));
        Alocar(unidades, 1, 500, D(1, 1, 2024));
        const auto cfg = Configurar(unidades, 4, D(1, 1, 2024),
                                    {{"VALORSOCIETARIO", 500}, {"VALORRESIDUAL", 0}, {"PRODUCAOTOTALUNIDADES", 100}});
        for (int mes = 1; mes <= 5; ++mes)
            InserirLinha("PATCFGBEMUNIDADEPRODUZIDA",
                         {{"CODIGOCFGBEMUNIDADEPRODUZIDA", Db().PegarProximaSequence("GEN_CODIGOCFGUNIDADEPRODUZIDA")},
                          {"CODIGOCFGBEM", cfg},
                          {"DATACFG", D(1, mes, 2024)},
                          {"UNIDADESPRODUZIDAS", 20}});
        bens.push_back(unidades);
        // Merged into another asset in mid-2024: charged no more from then.
        const auto aglutinado = NovoBem(600, D(1, 1, 2024));
        Alocar(aglutinado, 1, 600, D(1, 1, 2024));
        Configurar(aglutinado, 1, D(1, 1, 2024), {{"PERCENTUALENCARGO", 10}});
        const auto novo = NovoBem(600, D(1, 7, 2024));
        InserirLinha("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", 1},
                                        {"CODIGOBEM", aglutinado},
                                        {"CODIGOBEMAGLUTINADO", novo},
                                        {"DATAAGLUTINACAO", D(1, 7, 2024)}});
        bens.push_back(aglutinado);
        bens.push_back(novo); // nothing of its own
        for (auto bem : bens) Regerar(bem);
        return bens;
    }

    static void Iguais(const DadosBem& a, const DadosBem& b) {
        EXPECT_EQ(a.Empresa, b.Empresa);
        EXPECT_EQ(a.Aquisicao, b.Aquisicao);
        EXPECT_EQ(a.Valor, b.Valor);
        EXPECT_EQ(a.Situacao, b.Situacao);
        ASSERT_EQ(a.Alocacoes.size(), b.Alocacoes.size());
        for (std::size_t i = 0; i < a.Alocacoes.size(); ++i) {
            EXPECT_EQ(a.Alocacoes[i].Codigo, b.Alocacoes[i].Codigo);
            EXPECT_EQ(a.Alocacoes[i].Pos, b.Alocacoes[i].Pos);
            EXPECT_EQ(a.Alocacoes[i].Inicio, b.Alocacoes[i].Inicio);
            EXPECT_EQ(a.Alocacoes[i].Fim, b.Alocacoes[i].Fim);
            EXPECT_EQ(a.Alocacoes[i].Valor, b.Alocacoes[i].Valor);
            EXPECT_EQ(a.Alocacoes[i].Origem, b.Alocacoes[i].Origem);
        }
        ASSERT_EQ(a.Configuracoes.size(), b.Configuracoes.size());
        for (std::size_t i = 0; i < a.Configuracoes.size(); ++i)
            EXPECT_EQ(a.Configuracoes[i]->CodigoCfgBem(), b.Configuracoes[i]->CodigoCfgBem());
        auto movimentos = [](const std::vector<pack::Movimento>& m) {
            std::vector<std::tuple<std::int64_t, std::int64_t, int, std::int64_t, int>> out;
            for (const auto& x : m) out.emplace_back(x.Codigo, x.Alocacao, x.Data.Days(), x.Valor, x.Tipo);
            return out;
        };
        EXPECT_EQ(movimentos(a.Baixas), movimentos(b.Baixas));
        EXPECT_EQ(movimentos(a.Transferencias), movimentos(b.Transferencias));
        EXPECT_EQ(a.Aglutinacao, b.Aglutinacao);
        ASSERT_EQ(a.Mantidas.size(), b.Mantidas.size());
        for (std::size_t i = 0; i < a.Mantidas.size(); ++i) {
            const auto& x = a.Mantidas[i];
            const auto& y = b.Mantidas[i];
            EXPECT_EQ(std::tie(x.Pos, x.DataInicial, x.DataFinal, x.Valor, x.TipoEncargo, x.TipoDepreciacao,
                               x.TipoConfiguracao),
                      std::tie(y.Pos, y.DataInicial, y.DataFinal, y.Valor, y.TipoEncargo, y.TipoDepreciacao,
                               y.TipoConfiguracao))
                << i;
        }
    }
};

TEST_F(LeitorDadosBens, CadaBemComoSuasLeiturasEOsLivrosSomadosTerminamNosMesmosDias) {
    const auto bens = Empresa();
    ASSERT_GT(Db().PegarValorCampo("PATENCCONTACONTABIL", "count(*)", "TIPOENCARGO in (2, 3, 4, 5)").AsInteger(), 0);
    kestro::db::TransactionGuard transacao(Db());
    std::map<std::int64_t, DadosBem> completos, somados;
    {
        pack::TLeitorDadosBens leitor(Ctx(), 1), resumo(Ctx(), 1, true);
        while (auto d = leitor.Proximo()) completos.emplace(d->CodigoBem, std::move(*d));
        while (auto d = resumo.Proximo()) somados.emplace(d->CodigoBem, std::move(*d));
    }
    ASSERT_EQ(completos.size(), bens.size());
    ASSERT_EQ(somados.size(), bens.size());
    for (auto bem : bens) {
        SCOPED_TRACE(bem);
        const auto proprio = pack::CarregarDadosBem(Ctx(), bem, D(31, 12, 9999), false);
        ASSERT_TRUE(proprio);
        Iguais(completos.at(bem), *proprio);
        // The summed read holds far fewer rows, and tells each book's end and total as the rows do.
        EXPECT_LE(somados.at(bem).Mantidas.size(), proprio->Mantidas.size());
        pack::TMotorEncargos linhaALinha(*proprio), somado(somados.at(bem));
        for (Livro livro : {Livro::Fiscal, Livro::Societario})
            EXPECT_EQ(linhaALinha.DataConclusao(livro), somado.DataConclusao(livro)) << int(livro);
    }
    // The assets that stopped charging are among them: the comparison is not of empty answers.
    int concluidos = 0;
    for (auto bem : bens) {
        pack::TMotorEncargos motor(completos.at(bem));
        concluidos += motor.DataConclusao(Livro::Fiscal).has_value() + motor.DataConclusao(Livro::Societario).has_value();
    }
    EXPECT_GE(concluidos, 3);
}

} // namespace
} // namespace ovex::test
