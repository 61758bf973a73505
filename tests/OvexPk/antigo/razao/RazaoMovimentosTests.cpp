// The legacy ledgers over what the movements and the calculation really write: an item with an
// imported partial write-off and a move between cost centres, transferred in part to another
// account and branch, the rest moved to another cost centre, the item the transfer made then
// sold, the months charged by the calculation itself. Whatever the rows, each ledger must add up: a block's lines explain its closing, the
// next period opens where one closed, the breakdown by account is the ledger, and the ledgers
// close on what stands in the tables.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"
#include "OvexPk/antigo/razao/SomasRazao.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace ovex::test {
namespace {

using Chave = TnChaveBloco;
using Bloco = TnSomasBloco;

class RazaoMovimentos : public MovimentoLegadoFixture {
protected:
    void Apurar(const char* de, const char* ate) {
        Ui.AnswerButton(kestro::ui::Botao::Sim);
        auto p = Processo("TOvexDPApurarEncargos", {{"pCompetInicial", de}, {"pCompetFinal", ate}});
        ASSERT_TRUE(p->ExecutarPeloFramework());
    }
    kestro::TnPtr<kestro::TnDMPowerParam> Razao(const char* classe, const char* de, const char* ate) {
        Params params{{"pDataInicial", de}, {"pDataFinal", ate}};
        if (std::string(classe).find("Ctb") == std::string::npos) params.push_back({"pRelacConta", "1"});
        auto p = Processo(classe, params);
        EXPECT_TRUE(p->ExecutarPeloFramework()) << classe;
        return p;
    }
    // What stands in the tables at the end: the items not written off, net of their partial
    // write-offs, and their accumulated charge with the charge rows of a table.
    std::pair<long long, long long> EmPe(const char* tabelaEnc) {
        const auto ds = Db().ExecutarSQL(
            "select sum(P.VALORPATRIMONIO - coalesce((select sum(B.VALORBAIXA) from PATRIMONIOOBJBAIXA B where "
            "B.CODIGOEMPRESA = P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB), 0)), "
            "sum(P.VALORENCARGOACUM + coalesce((select sum(E.VALORENCARGO) from " + std::string(tabelaEnc) +
            " E where E.CODIGOEMPRESA = P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB), 0)) "
            "from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and P.BAIXADO = '0'");
        const kestro::Values& v = ds->Row(0);
        return {pack::Centavos(v[0].AsFloat()), pack::Centavos(v[1].AsFloat())};
    }
};

TEST_F(RazaoMovimentos, OsRazoesFechamSobreOQueOsMovimentosGravaram) {
    ItemComHistorico();
    // Part of the item moves to account 1233 of branch 2 on 15/03; the rest stays as a new item.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "2"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "2"},
                                                  {"pContaCtb", "1233"}, {"pQuantidade", "3"},
                                                  {"pValorPatrimonio", "300"}}),
              "");
    Apurar("03/2024", "04/2024");
    // The rest left in branch 1 moves wholly to cost centre 7 on 10/05.
    const long long resto = Db().PegarValorCampo("PATRIMONIOOBJCTB", "min(CODIGOPATRIMONIOOBJCTB)",
                                                 "CODIGOEMPRESA = 1 and CONTACTB = 1231 and TIPOENTRADA = 3").AsInteger();
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCCusto", {{"pCodigoPatrimonioObjCtb", std::to_string(resto)},
                                                     {"pDataTransf", "10/05/2024"}, {"pTipoTransf", "1"},
                                                     {"pCodigoCentroCusto", "7"}}),
              "");
    Apurar("05/2024", "06/2024");
    const long long movido = Db().PegarValorCampo("PATRIMONIOOBJCTB", "min(CODIGOPATRIMONIOOBJCTB)",
                                                  "CODIGOEMPRESA = 1 and CONTACTB = 1233").AsInteger();
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", std::to_string(movido)},
                                                  {"pTipoBaixa", "1"}, {"pBaixa", "1"}, {"pDataBaixa", "10/07/2024"},
                                                  {"pSumariaBaixa", "Venda"}}),
              "");
    Apurar("07/2024", "08/2024");
    // The rows are the movements' and the calculation's own.
    ASSERT_EQ(Db().PegarValorCampo("PATRIMONIOOBJCTB", "count(*)", "CODIGOEMPRESA = 1 and TIPOENTRADA = 3").AsInteger(), 2);
    ASSERT_EQ(Db().PegarValorCampo("PATRIMONIOOBJBAIXA", "count(*)", "CODIGOEMPRESA = 1 and TIPOBAIXA = 3").AsInteger(), 1);
    ASSERT_EQ(Db().PegarValorCampo("PATRIMONIOOBJCCUSTO", "count(*)", "CODIGOEMPRESA = 1 and DATALCTOPAT = '2024-05-10'")
                  .AsInteger(),
              1);
    for (const char* tabela : {"PATRIMONIOENCCTB", "PATRIMONIOENCCCUSTO", "PATRIMONIOENCLFISICO"})
        ASSERT_GT(Db().PegarValorCampo(tabela, "count(*)", "CODIGOEMPRESA = 1 and DATAINICIAL >= '2024-08-01'").AsInteger(), 0)
            << tabela;

    for (auto [classe, tabela] : {std::pair{"TOvexDPGerarRazaoContaCtb", "PATRIMONIOENCCTB"},
                                  std::pair{"TOvexDPGerarRazaoCentroCusto", "PATRIMONIOENCCCUSTO"},
                                  std::pair{"TOvexDPGerarRazaoLocalFisico", "PATRIMONIOENCLFISICO"}}) {
        SCOPED_TRACE(classe);
        std::vector<std::map<Chave, Bloco>> periodos;
        for (auto [de, ate] : {std::pair{"01/01/2024", "14/03/2024"}, std::pair{"15/03/2024", "09/05/2024"},
                               std::pair{"10/05/2024", "09/07/2024"}, std::pair{"10/07/2024", "31/08/2024"}}) {
            auto p = Razao(classe, de, ate);
            periodos.push_back(SomarBlocos(*p->DataSetPorNome("nClientDataSet"), false));
            for (const auto& [chave, b] : periodos.back()) {
                EXPECT_EQ(b.ValorAnterior + b.ValorMov, b.ValorAtual) << de << " " << std::get<1>(chave);
                EXPECT_EQ(b.EncargoAnterior + b.EncargoMov, b.EncargoAtual) << de << " " << std::get<1>(chave);
            }
            // The breakdown by account adds up to its block.
            std::map<Chave, Bloco> somas;
            for (const auto& [chave, b] : SomarBlocos(*p->DataSetPorNome("cdsRelacConta"), true)) {
                EXPECT_EQ(b.ValorAnterior + b.ValorMov, b.ValorAtual);
                EXPECT_EQ(b.EncargoAnterior + b.EncargoMov, b.EncargoAtual);
                Bloco& s = somas[{std::get<0>(chave), std::get<1>(chave), 0}];
                s.ValorAtual += b.ValorAtual, s.EncargoAtual += b.EncargoAtual;
                s.ValorMov += b.ValorMov, s.EncargoMov += b.EncargoMov;
            }
            if (std::string(classe).find("Ctb") == std::string::npos)
                for (const auto& [chave, b] : periodos.back()) {
                    EXPECT_EQ(somas[chave].ValorAtual, b.ValorAtual);
                    EXPECT_EQ(somas[chave].EncargoAtual, b.EncargoAtual);
                    EXPECT_EQ(somas[chave].ValorMov, b.ValorMov);
                    EXPECT_EQ(somas[chave].EncargoMov, b.EncargoMov);
                }
        }
        for (std::size_t k = 1; k < periodos.size(); ++k)
            for (const auto& [chave, antes] : periodos[k - 1]) {
                ASSERT_TRUE(periodos[k].count(chave)) << std::get<0>(chave) << " " << std::get<1>(chave);
                EXPECT_EQ(antes.ValorAtual, periodos[k].at(chave).ValorAnterior);
                EXPECT_EQ(antes.EncargoAtual, periodos[k].at(chave).EncargoAnterior);
            }
        // The last closing is what stands in the tables.
        long long valor = 0, encargo = 0;
        for (const auto& [chave, b] : periodos.back()) valor += b.ValorAtual, encargo += b.EncargoAtual;
        EXPECT_EQ(valor, EmPe(tabela).first);
        EXPECT_EQ(encargo, EmPe(tabela).second);
    }
}

} // namespace
} // namespace ovex::test
