// The legacy consultations on one fixture: the items active at a date and the write-offs of a
// period with their share of the charge (also as the posting reads them, without a form), the
// transfer trees by account, cost centre and location with their paths, and the merges with their
// merged items. Every row is read as a line of text, so a table of cases shows what a person sees.
#include "OvexPk/antigo/consultas/ConsultasLegadoDados.h"
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/GerenteArvore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ovex::test {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using testing::ElementsAre;
using testing::ElementsAreArray;

class ConsultasLegado : public LegadoFixture {
protected:
    void SetUp() override {
        LegadoFixture::SetUp();
        InserirDadosConsultasLegado(Db());
    }

public:
    kestro::TnPtr<kestro::TnDMPowerParam> Rodar(const char* classe, const Params& params, bool comForm = false) {
        auto p = kestro::CriarProcessoNovo(Ctx(), classe);
        p->SetParam("pCodigoEmpresa", "1");
        for (const auto& [alias, valor] : params) p->SetParam(alias, valor);
        if (comForm) p->CriarForm();
        p->Executar();
        return p;
    }
    // The rows of a list, each as its fields' values joined by " | ".
    static std::vector<std::string> Linhas(kestro::TnClientDataSet& ds, const std::vector<std::string>& campos) {
        std::vector<std::string> linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::vector<std::string> celulas;
            for (const std::string& c : campos) {
                const kestro::Value v = ds.FieldByName(c).Value();
                celulas.push_back(v.IsNull() ? "-" : v.Type() == kestro::ValueType::Float
                                                         ? kestro::FormatarValorBr(v.AsFloat(), 2)
                                                         : v.AsString());
            }
            linhas.push_back(kestro::Join(celulas, " | "));
        }
        ds.First(); // a master read through stands on its first row again, as after a run
        return linhas;
    }
    static kestro::TnDMPowerParamConsulta& Consulta(kestro::TnDMPowerParam& p) {
        return dynamic_cast<kestro::TnDMPowerParamConsulta&>(p);
    }
    static kestro::TnClientDataSet& Lista(kestro::TnDMPowerParam& p, const char* nome = "nClientDataSet") {
        kestro::TnClientDataSet* ds = Consulta(p).DataSetPorNome(nome);
        if (!ds) throw std::logic_error(nome);
        return *ds;
    }
    static kestro::TnTreeView& Arvore(kestro::TnDMPowerParam& p) {
        kestro::TnTreeView* arvore = Consulta(p).ArvorePorNome("tvTransferencia");
        if (!arvore) throw std::logic_error("tvTransferencia");
        return *arvore;
    }
    static std::string Marcador(kestro::TnDMPowerParam& p) { return Consulta(p).Aba("tabItens")->Cabecalho().Destaque(); }
    static bool Visivel(kestro::TnDMPowerParam& p, const char* grade) { return Consulta(p).Grade(grade)->Visivel(); }
    // Each node of the tree as its path from the root.
    static std::vector<std::string> Caminhos(kestro::TnDMPowerParam& p) {
        kestro::TnTreeView& arvore = Arvore(p);
        std::vector<std::string> caminhos;
        for (int no : arvore.EmOrdem()) {
            std::string c;
            for (int n = no; n >= 0; n = arvore.No(n).Pai)
                c = std::to_string(arvore.No(n).Dado) + (c.empty() ? "" : ">" + c);
            caminhos.push_back(c);
        }
        return caminhos;
    }
};

const std::vector<std::string> CamposItem = {"CodigoPatrimonioObjCtb", "ValorPatrimonio", "Quantidade", "Encargos",
                                             "ValorResidual"};
const std::vector<std::string> CamposBaixa = {"CodigoPatrimonioObjCtb", "Baixa", "TipoBaixa", "DataBaixa",
                                              "ValorPatrimonio", "Quantidade", "Encargos", "ValorResidual",
                                              "BaixaParcial", "SumariaBaixa"};

TEST_F(ConsultasLegado, ActiveItemsAtTheEndOfThePeriod) {
    struct Caso {
        const char* fim;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos = {
        // Before any write-off: item 1 with what it carried and January's charge; the items made
        // later are not there yet.
        {"31/01/2024",
         {"1 | 1.000,00 | 10 | 210,00 | 790,00", "10 | 500,00 | 5 | 0,00 | 500,00", "20 | 800,00 | 4 | 0,00 | 800,00",
          "30 | 100,00 | 1 | 0,00 | 100,00", "31 | 200,00 | 4 | 0,00 | 200,00", "33 | 50,00 | 1 | 0,00 | 50,00",
          "34 | 70,00 | 1 | 0,00 | 70,00"}},
        // A write-off dated on the end date makes the item inactive at it.
        {"15/02/2024",
         {"10 | 500,00 | 5 | 0,00 | 500,00", "13 | 750,00 | 8 | 0,00 | 750,00", "20 | 800,00 | 4 | 0,00 | 800,00",
          "30 | 100,00 | 1 | 0,00 | 100,00", "31 | 200,00 | 4 | 0,00 | 200,00", "33 | 50,00 | 1 | 0,00 | 50,00",
          "34 | 70,00 | 1 | 0,00 | 70,00"}},
        {"31/05/2024",
         {"12 | 300,00 | 3 | 0,00 | 300,00", "13 | 750,00 | 8 | 0,00 | 750,00", "14 | 200,00 | 2 | 0,00 | 200,00",
          "20 | 800,00 | 4 | 0,00 | 800,00", "32 | 300,00 | 5 | 0,00 | 300,00", "35 | 120,00 | 2 | 0,00 | 120,00"}},
    };
    for (const Caso& c : casos) {
        auto p = Rodar("TOvexDPConsultaItem", {{"pItem", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", c.fim}});
        EXPECT_THAT(Linhas(Lista(*p), CamposItem), ElementsAreArray(c.linhas)) << c.fim;
    }
}

// One row per write-off, each with its own type and date, the written-off value as its value and
// the share of the charge the item held up to that date; the partial one is marked.
TEST_F(ConsultasLegado, WrittenOffItemsGiveOneRowPerWriteOffWithItsShareOfTheCharge) {
    auto p = Rodar("TOvexDPConsultaItem", {{"pItem", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"},
                                           {"pContaCtb", "1231"}});
    // 25 % of 200.00 + 20.00 held on 15/02; then all that was left, 200.00 + 35.00 - 55.00.
    EXPECT_THAT(Linhas(Lista(*p), CamposBaixa),
                ElementsAre("1 | 1 | 2 | 15/02/2024 | 250,00 | 2 | 55,00 | 195,00 | 1 | Perda parcial",
                            "1 | 2 | 1 | 20/04/2024 | 750,00 | 8 | 180,00 | 570,00 | 0 | Venda do restante",
                            "10 | 1 | 3 | 10/03/2024 | 500,00 | 5 | 0,00 | 500,00 | 0 | Transferência"));
    EXPECT_EQ(Marcador(*p), "");

    // The earlier write-off outside the period still took its share before the sale.
    auto q = Rodar("TOvexDPConsultaItem", {{"pItem", "2"}, {"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/04/2024"},
                                           {"pCodigoEstab", "1"}, {"pContaCtb", "1231"}});
    EXPECT_THAT(Linhas(Lista(*q), CamposBaixa),
                ElementsAre("1 | 2 | 1 | 20/04/2024 | 750,00 | 8 | 180,00 | 570,00 | 0 | Venda do restante"));
    // Without a form only the list is filled, and run again it holds the new run's rows only.
    EXPECT_EQ(Lista(*q, "cdsBaixa").RecordCount(), 0);
    q->SetParam("pContaCtb", "1232");
    q->Executar();
    EXPECT_THAT(Linhas(Lista(*q), {"CodigoPatrimonioObjCtb", "Baixa", "Encargos"}), ElementsAre("11 | 1 | 0,00"));
}

TEST_F(ConsultasLegado, FiltersNarrowTheList) {
    struct Caso {
        Params params;
        std::vector<std::string> itens;
    };
    const std::vector<Caso> casos = {
        {{{"pDescricao", "torno"}}, {"13"}},
        {{{"pDescricao", "mecânico"}}, {"13"}},
        {{{"pValorPatMin", "200"}, {"pValorPatMax", "750"}}, {"12", "13", "14", "32"}},
        {{{"pChapeira", "CH001"}}, {"13"}},
        {{{"pContaCtb", "1232"}}, {"14", "35"}},
        {{{"pNotaFiscal", "4512-4514"}}, {"12", "13", "14"}},
    };
    for (const Caso& c : casos) {
        Params params = {{"pItem", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/05/2024"}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        auto p = Rodar("TOvexDPConsultaItem", params);
        EXPECT_THAT(Linhas(Lista(*p), {"CodigoPatrimonioObjCtb"}), ElementsAreArray(c.itens))
            << testing::PrintToString(c.params);
    }
}

// With its form, the panels below: the write-offs and the latest shares of the items listed; a
// company without cost centres neither shows nor loads their panel.
TEST_F(ConsultasLegado, PanelsBelowTheListAndTheMarker) {
    Db().ExecutarSQLDireto("insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, "
                           "DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, DATAHORAUSUARIO) values (1, 1, 7, "
                           "'2024-01-10', 5, 500, 1, '2024-01-10 00:00:00')");
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCCUSTO set QUANTIDADE = 5, VALORPATRIMONIO = 500, DATALCTOPAT = "
                           "'2024-01-10' where CODIGOPATRIMONIOOBJCTB = 1 and CODIGOCENTROCUSTO = 5");
    auto p = Rodar("TOvexDPConsultaItem",
                   {{"pItem", "2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}, {"pContaCtb", "1231"}},
                   true);
    EXPECT_THAT(Linhas(Lista(*p, "cdsBaixa"), {"CodigoPatrimonioObjCtb", "Baixa", "TipoBaixa", "ValorBaixa"}),
                ElementsAre("1 | 1 | 2 | 250,00", "1 | 2 | 1 | 750,00", "10 | 1 | 3 | 500,00"));
    EXPECT_THAT(Linhas(Lista(*p, "cdsCCusto"), {"CodigoPatrimonioObjCtb", "CentroCusto", "DataLctoPat", "Quantidade"}),
                ElementsAre("1 | 5-Usinagem | 10/01/2024 | 5", "1 | 7-Montagem | 10/01/2024 | 5"));
    EXPECT_THAT(Linhas(Lista(*p, "cdsLFisico"), {"CodigoPatrimonioObjCtb", "LocalFisico"}),
                ElementsAre("1 | 8-Galpão"));
    EXPECT_TRUE(Visivel(*p, "dbgCCusto"));
    // The marker shows while the current row is a partial write-off.
    kestro::TnClientDataSet& lista = Lista(*p);
    lista.First();
    EXPECT_EQ(Marcador(*p), "Baixa Parcial");
    lista.Next();
    EXPECT_EQ(Marcador(*p), "");

    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '0' where CODIGOEMPRESA = 1");
    p->Executar();
    EXPECT_FALSE(Visivel(*p, "dbgCCusto"));
    EXPECT_TRUE(Visivel(*p, "dbgLFisico"));
    EXPECT_EQ(Lista(*p, "cdsCCusto").RecordCount(), 0);
    EXPECT_EQ(Lista(*p, "cdsLFisico").RecordCount(), 1);
}

TEST_F(ConsultasLegado, TransferTreeByAccount) {
    // A > B and A > D made on 10/03, B > C on 20/04; the row split off by a partial write-off is no transfer.
    auto p = Rodar("TOvexDPConsultaTransCCtb", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}});
    EXPECT_THAT(Caminhos(*p), ElementsAre("10", "10>11", "10>11>12", "10>14"));
    kestro::TnTreeView& arvore = Arvore(*p);
    EXPECT_EQ(arvore.No(arvore.Primeiro()).Texto, "10 - 10 - 0 - Furadeira de bancada");
    // The grid shows the selected node's row only; the origin loaded by the chain has its row too.
    kestro::TnClientDataSet& grade = Lista(*p);
    EXPECT_THAT(Linhas(grade, {"CodigoPatrimonioObjCtb", "ContaCtb", "DataLctoPat"}),
                ElementsAre("10 | 1231-Máquinas | 10/05/2023"));
    arvore.Selecionar(arvore.No(arvore.Primeiro()).Filhos.at(0));
    EXPECT_THAT(Linhas(grade, {"CodigoPatrimonioObjCtb", "ContaCtb", "ValorPatrimonio"}),
                ElementsAre("11 | 1232-Terrenos | 300,00"));

    // Only the transfer into C in the period: the chain above it is still shown.
    auto q = Rodar("TOvexDPConsultaTransCCtb", {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/04/2024"}});
    EXPECT_THAT(Caminhos(*q), ElementsAre("10", "10>11", "10>11>12"));
    // Filtered by the destination's account.
    auto r = Rodar("TOvexDPConsultaTransCCtb",
                   {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}, {"pContaCtb", "1232"}});
    EXPECT_THAT(Caminhos(*r), ElementsAre("10", "10>11", "10>14"));
    // No transfer in the period: said, and the tree stays empty.
    auto s = Rodar("TOvexDPConsultaTransCCtb", {{"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}});
    EXPECT_TRUE(Caminhos(*s).empty());
    std::vector<std::string> textos;
    s->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { textos.push_back(n.Texto()); });
    EXPECT_THAT(textos, ElementsAre("Não existem transferências no período selecionado."));
}

// Centres and locations are looked up by their own codes: the chain 5 > 7 > 9 of item 20's shares.
TEST_F(ConsultasLegado, TransferTreesByCostCentreAndLocation) {
    auto p = Rodar("TOvexDPConsultaTransCCusto", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}});
    EXPECT_THAT(Caminhos(*p), ElementsAre("5", "5>7", "5>7>9"));
    kestro::TnTreeView& arvore = Arvore(*p);
    // A root centre is shown by its latest share.
    EXPECT_EQ(arvore.No(arvore.Primeiro()).Texto, "5 - 1 - 0 - TORNO MECÂNICO");
    EXPECT_THAT(Linhas(Lista(*p), {"CodigoPatrimonioObjCtb", "ContaCtb", "CodigoItem"}),
                ElementsAre("5 | 5-Usinagem | 1"));
    arvore.Selecionar(arvore.No(arvore.Primeiro()).Filhos.at(0));
    EXPECT_THAT(Linhas(Lista(*p), {"CodigoPatrimonioObjCtb", "ContaCtb", "CodigoItem", "DataLctoPat"}),
                ElementsAre("7 | 7-Montagem | 20 | 05/03/2024"));
    auto l = Rodar("TOvexDPConsultaTransLFisico",
                   {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}, {"pCODIGOLOCALFISICO", "10"},
                    {"pCodigoEstab", "1"}});
    EXPECT_THAT(Caminhos(*l), ElementsAre("8", "8>10"));
    auto vazio = Rodar("TOvexDPConsultaTransLFisico",
                       {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}, {"pCODIGOLOCALFISICO", "8"}});
    EXPECT_TRUE(Caminhos(*vazio).empty());

    // Moved back into the first centre: a circle of transfers ends where it started.
    Db().ExecutarSQLDireto("insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, "
                           "CODIGOCENTROCUSTOORIG, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                           "DATAHORAUSUARIO) values (1, 20, 5, 9, '2024-04-28', 4, 800, 1, '2024-01-01 00:00:00')");
    auto c = Rodar("TOvexDPConsultaTransCCusto", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}});
    const std::vector<std::string> caminhos = Caminhos(*c);
    ASSERT_EQ(caminhos.size(), 3u) << testing::PrintToString(caminhos);
    EXPECT_EQ(caminhos[0].find('>'), std::string::npos);
}

TEST_F(ConsultasLegado, TreePopupOpensAndClosesWithoutMovingTheGrid) {
    auto p = Rodar("TOvexDPConsultaTransCCtb", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/04/2024"}});
    kestro::TnTreeView& arvore = Arvore(*p);
    ASSERT_TRUE(arvore.ClicarMenu("miEncolherTodos"));
    for (const kestro::TnNoTree& n : arvore.Nos()) EXPECT_FALSE(n.Expandido);
    EXPECT_THAT(Linhas(Lista(*p), {"CodigoPatrimonioObjCtb"}), ElementsAre("10"));
    arvore.Selecionar(-1);
    ASSERT_TRUE(arvore.ClicarMenu("miExpandir"));
    for (const kestro::TnNoTree& n : arvore.Nos()) EXPECT_FALSE(n.Expandido);
    arvore.Selecionar(arvore.No(arvore.Primeiro()).Filhos.at(0));
    ASSERT_TRUE(arvore.ClicarMenu("miExpandir"));
    EXPECT_FALSE(arvore.No(arvore.Primeiro()).Expandido);
    EXPECT_TRUE(arvore.No(arvore.No(arvore.Primeiro()).Filhos.at(0)).Expandido);
}

TEST_F(ConsultasLegado, MergesWithTheirMergedItemsWhateverTheirDates) {
    const std::vector<std::string> campos = {"CodigoPatrimonioObjCtb", "ContaCtb", "DataLctoPat", "ValorPatrimonio"};
    auto p = Rodar("TOvexDPConsultaAglutinado", {{"pDataInicial", "01/05/2024"}, {"pDataFinal", "31/05/2024"}});
    kestro::TnClientDataSet& mestre = Lista(*p);
    kestro::TnClientDataSet& detalhe = Lista(*p, "cdsDetalhe");
    EXPECT_THAT(Linhas(mestre, campos),
                ElementsAre("32 | 1231-Máquinas | 15/05/2024 | 300,00", "35 | 1232-Terrenos | 20/05/2024 | 120,00"));
    mestre.First();
    EXPECT_THAT(Linhas(detalhe, campos),
                ElementsAre("30 | 1231-Máquinas | 01/02/2022 | 100,00", "31 | 1231-Máquinas | 01/06/2022 | 200,00"));
    mestre.Next();
    EXPECT_THAT(Linhas(detalhe, {"CodigoPatrimonioObjCtb"}), ElementsAre("33", "34"));

    // The filter picks the merges; their merged items come with them.
    auto q = Rodar("TOvexDPConsultaAglutinado",
                   {{"pDataInicial", "01/05/2024"}, {"pDataFinal", "31/05/2024"}, {"pContaCtb", "1232"}});
    EXPECT_THAT(Linhas(Lista(*q), {"CodigoPatrimonioObjCtb"}), ElementsAre("35"));
    EXPECT_THAT(Linhas(Lista(*q, "cdsDetalhe"), {"CodigoPatrimonioObjCtb"}), ElementsAre("33", "34"));
    // A merge outside the period is not listed, its merged items neither.
    auto r = Rodar("TOvexDPConsultaAglutinado", {{"pDataInicial", "01/01/2022"}, {"pDataFinal", "31/12/2022"}});
    EXPECT_EQ(Lista(*r).RecordCount(), 0);
    EXPECT_EQ(Lista(*r, "cdsDetalhe").RecordCount(), 0);
}

} // namespace
} // namespace ovex::test
