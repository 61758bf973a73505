// The period consultations and the asset consultation on one company with every movement kind:
// their rows and totals, the rows they leave out, their refusals, and the entries of a month read
// from the stored links and generated again by the posting service.
#include "OvexPk/consultas/ConsultasFixture.h"

#include "pack/movimentos/ServicosBaixa.h"

#include "kestro/app/Context.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

// Puts the loaded plug-ins on top of the fixture's data and adds the way to test a refusal, which
// Consultar cannot do because it reports a failed run as a test failure.
class Consultas : public ConsultasFixture {
protected:
    void SetUp() override {
        // The rows are in place before the plug-ins are loaded; a fatal failure in either step
        // keeps the test's body from running.
        ConsultasFixture::SetUp();
        CarregarPlugins();
    }
    static std::string S(std::int64_t x) { return std::to_string(x); }
    // The message of the run's error line ("" when it ran).
    std::string Recusa(const std::string& classe, const std::vector<std::pair<std::string, std::string>>& params) {
        FConsulta = kestro::CriarProcessoNovo(Ctx(), classe);
        for (const auto& [alias, valor] : params) FConsulta->SetParam(alias, valor);
        // A run that succeeds gives "", so comparing with the expected text fails when a refusal
        // did not happen.
        if (FConsulta->ExecutarPeloFramework()) return "";
        std::string texto;
        FConsulta->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) {
            // Each error node overwrites the one before, so the last error is the one returned. A
            // run that fails without an error node also gives "".
            if (n.Tipo() == kestro::ntMsgErro) texto = n.Texto();
        });
        return texto;
    }
};

// Fully depreciated in the fiscal book in December (100 % a year from January), in the corporate
// book in June (six months on a straight line); nothing else completes.
TEST_F(Consultas, BensTotalmenteDepreciadosPorLivroEPeriodo) {
    // One run of the consultation and the exact rows it must give. Forma picks the book: 1 fiscal,
    // 2 corporate, 3 fair value. An empty Filiais means all branches.
    struct Caso {
        const char* Nome;
        const char* Forma;
        const char* Inicial;
        const char* Final;
        const char* Empresas;
        const char* Filiais;
        std::vector<std::string> Linhas;
    };
    // TipoItemGrid tells the rows apart: 2 is an asset and 3 the grand total. The total leaves
    // branch, asset, date, account and company empty, which is why its expected text starts with
    // bare separators.
    const std::vector<std::string> campos{"CodigoEstabelecimento", "CodigoBem", "DataOcorrencia", "ContaContabil",
                                          "Valor", "TipoItemGrid", "CodigoEmpresa", "Descricao"};
    // The total row is there even when no asset matches, with value 0. In June the fiscal book has
    // charged only 600 of FQuitado's 1,200 and 30 of FLinhaReta's 600, so nobody is listed. The
    // one-day case shows that both ends of the period are included, and the branch 2 case that
    // FQuitado belongs to branch 1.
    const Caso casos[] = {
        {"fiscal em dezembro", "1", "01/12/2024", "31/12/2024", "1", "",
         {"1 | " + S(FQuitado) + " | 31/12/2024 | 1010 | 1200 | 2 | 1 | Torno", " |  |  |  | 1200 | 3 |  |   Total Geral"}},
        {"um dia só, o da conclusão", "1", "31/12/2024", "31/12/2024", "1", "",
         {"1 | " + S(FQuitado) + " | 31/12/2024 | 1010 | 1200 | 2 | 1 | Torno", " |  |  |  | 1200 | 3 |  |   Total Geral"}},
        // Several companies chosen: the row still opens the asset in its own company.
        {"societário em junho, várias empresas", "2", "01/06/2024", "30/06/2024", "1-5", "",
         {"3 | " + S(FLinhaReta) + " | 30/06/2024 | 1020 | 600 | 2 | 1 | Torno", " |  |  |  | 600 | 3 |  |   Total Geral"}},
        {"fiscal em junho: ninguém", "1", "01/06/2024", "30/06/2024", "1", "", {" |  |  |  | 0 | 3 |  |   Total Geral"}},
        {"valor justo", "3", "01/01/2024", "31/12/2025", "1", "", {" |  |  |  | 0 | 3 |  |   Total Geral"}},
        {"outra filial", "1", "01/12/2024", "31/12/2024", "1", "2", {" |  |  |  | 0 | 3 |  |   Total Geral"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        auto& consulta = Consultar("TOvexDPConsultaBensDepreciados", {{"pFormaDepreciacao", c.Forma},
                                                                     {"pDataInicial", c.Inicial},
                                                                     {"pDataFinal", c.Final},
                                                                     {"pCodigoEmpresa", c.Empresas},
                                                                     {"pCodigoEstab", c.Filiais}});
        // The order is compared too, so the total has to come last.
        EXPECT_THAT(Linhas(*consulta.DataSetPorNome("cdsDados"), campos), ElementsAreArray(c.Linhas));
    }
    // The dates are one day apart and inverted, the smallest step that must be refused.
    EXPECT_EQ(Recusa("TOvexDPConsultaBensDepreciados", {{"pDataInicial", "02/01/2024"},
                                                        {"pDataFinal", "01/01/2024"},
                                                        {"pCodigoEmpresa", "1"}}),
              "A data inicial deve ser menor que a data final!");
}

// Incorporated in the period, in one book: the allocation of the acquisition day, one purchase
// document per asset (the asset is counted once), the issuer even when it is unknown.
TEST_F(Consultas, AquisicoesPorPeriodoComUmDocumentoPorBem) {
    // NumeroNF and NOMEPESSOA are read next to the value so that a second purchase document would
    // show up as an extra row, with the place's value counted twice.
    const std::vector<std::string> campos{"CodigoBem", "CodigoEstab", "CodigoContaCTB", "Valor", "NumeroNF",
                                          "NOMEPESSOA", "TipoItemGrid"};
    struct Caso {
        const char* Nome;
        const char* Livro;
        const char* Inicial;
        const char* Final;
        const char* Filiais;
        std::vector<std::string> Linhas;
        const char* Total;
    };
    // FDoisDocs has documents 901 and 902, and 901 is the one shown, on both of its places.
    const std::string docs = " | 901 | Tornearia Kalvara | 2";
    // The fiscal total is 1200 + 600 + 800 + 400 + 1200 + 1200 + 100 + 250,5 = 5750,5. FVendido is
    // listed on branch 1 with its full value, although it was moved in March and partly sold in
    // June, because the place of the acquisition day counts. In the corporate book FDoisDocs gives
    // 2400 x 800 / 1200 = 1600 and 2400 x 400 / 1200 = 800, and with FLinhaReta's 600 the total is
    // 3000.
    const Caso casos[] = {
        {"fiscal de janeiro e fevereiro", "0", "01/01/2024", "29/02/2024", "",
         {S(FQuitado) + " | 1 | 1010 | 1200 |  |  | 2", S(FLinhaReta) + " | 3 | 1020 | 600 |  |  | 2",
          S(FDoisDocs) + " | 1 | 1010 | 800" + docs, S(FDoisDocs) + " | 2 | 1020 | 400" + docs,
          S(FVendido) + " | 1 | 1010 | 1200 |  |  | 2", S(FPerdido) + " | 1 | 1010 | 1200 |  |  | 2",
          S(FItensAglutinados[0]) + " | 1 | 1010 | 100 |  |  | 2",
          S(FItensAglutinados[1]) + " | 1 | 1010 | 250,5 |  |  | 2"},
         "5750,5"},
        // The corporate value split by the places' shares: two places add up to the asset once.
        {"societário", "1", "01/01/2024", "29/02/2024", "",
         {S(FLinhaReta) + " | 3 | 1020 | 600 |  |  | 2", S(FDoisDocs) + " | 1 | 1010 | 1600" + docs,
          S(FDoisDocs) + " | 2 | 1020 | 800" + docs},
         "3000"},
        {"valor justo", "2", "01/01/2024", "29/02/2024", "", {}, "0"},
        {"no dia da incorporação, filial 2", "0", "10/02/2024", "10/02/2024", "2",
         {S(FDoisDocs) + " | 2 | 1020 | 400" + docs}, "400"},
        {"um dia depois", "0", "11/02/2024", "29/02/2024", "", {}, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        auto& consulta = Consultar("TOvexDPConsultaAquisicaoPeriodo", {{"pCodigoEmpresa", "1"},
                                                                      {"pDataInicial", c.Inicial},
                                                                      {"pDataFinal", c.Final},
                                                                      {"pTipoDepreciacao", c.Livro},
                                                                      {"pCodigoEstab", c.Filiais}});
        std::vector<std::string> linhas = Linhas(*consulta.DataSetPorNome("nClientDataSet"), campos);
        // The total row is expected even when no asset is, and back() needs at least one row.
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back(), " |  |  | " + std::string(c.Total) + " |  |  | 3");
        linhas.pop_back();
        // With the total checked and taken off, the assets may come in any order.
        EXPECT_THAT(linhas, UnorderedElementsAreArray(c.Linhas));
    }
    EXPECT_EQ(Recusa("TOvexDPConsultaAquisicaoPeriodo",
                     {{"pCodigoEmpresa", "1"}, {"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}}),
              "A Data Inicial não pode ser maior que a Data Final");
}

// A group's detail values filter the assets; what the person types is a value, never SQL.
TEST_F(Consultas, AquisicoesFiltradasPelosDetalhesDoGrupo) {
    // The group has one text detail, "Cor", with code 1. Two assets bought in January are put in
    // the group with different colours, so each filter can tell them apart.
    Inserir("PATGRUPO", {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPO", 5}, {"TIPO", 2}, {"CLASSIFICACAO", "1.01"},
                         {"DESCRICAO", "Tornos"}});
    Inserir("PATGRUPODETALHE", {{"CODIGODETALHE", 1}, {"CODIGOGRUPO", 5}, {"DESCRICAO", "Cor"}, {"TIPODETALHE", "DICTEXTO"}});
    for (auto [bem, cor] : {std::pair{FQuitado, "Azul"}, std::pair{FVendido, "Verde"}}) {
        Db().ExecutarSQLDireto("update PATBEM set CODIGOGRUPO = 5 where CODIGOBEM = :B", {{"B", bem}});
        Inserir("PATBEMGRUPODETALHE", {{"CODIGOBEM", bem}, {"CODIGODETALHE", 1}, {"VALOR", cor}});
    }
    struct Caso {
        const char* Filtro;
        std::vector<std::string> Bens;
    };
    // An empty filter leaves just the group, so both assets come. A detail can be named by its
    // description, ignoring case, or by its code, as in "1=Verde". The quoted text is compared as
    // a whole colour and matches nothing. Conditions separated by ";" must all hold, and one asset
    // cannot be both blue and green.
    const Caso casos[] = {{"", {S(FQuitado), S(FVendido)}},
                          {"cor=azul", {S(FQuitado)}},
                          {"1=Verde", {S(FVendido)}},
                          {"Cor=Azul' or '1'='1", {}},
                          {"Cor=Azul; Cor=Verde", {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Filtro);
        auto& consulta = Consultar("TOvexDPConsultaAquisicaoPeriodo", {{"pCodigoEmpresa", "1"},
                                                                      {"pDataInicial", "01/01/2024"},
                                                                      {"pDataFinal", "31/12/2024"},
                                                                      {"pGrupo", "5"},
                                                                      {"pFiltroGrupo", c.Filtro}});
        std::vector<std::string> bens = Linhas(*consulta.DataSetPorNome("nClientDataSet"), {"CodigoBem"});
        // The last row is the total, which has no asset number to compare.
        bens.pop_back();
        EXPECT_THAT(bens, UnorderedElementsAreArray(c.Bens));
    }
    // A part without "=" is refused with the offending text in the message, instead of being
    // ignored and listing too much.
    EXPECT_EQ(Recusa("TOvexDPConsultaAquisicaoPeriodo", {{"pCodigoEmpresa", "1"},
                                                         {"pDataInicial", "01/01/2024"},
                                                         {"pDataFinal", "31/12/2024"},
                                                         {"pGrupo", "5"},
                                                         {"pFiltroGrupo", "Cor"}}),
              "Filtro de grupo inválido: \"Cor\". Use Detalhe=valor, separados por \";\".");
}

// Each written-off place with the part written off, its book value, the charge written off with
// it and what is left; the places below by account, cost centre and location, equal rows kept.
TEST_F(Consultas, BaixasPorPeriodoContamAParteBaixada) {
    // This loss is added on top of the fixture's write-offs to get an asset with two places and a
    // corporate book. Quantity 0 writes off both places in full.
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(FDoisDocs, {2, D(15, 8, 2024), 1, 0, 0, "Sinistro"}, 0);
    const std::vector<std::string> campos{"CODIGOBEM", "CODIGOESTAB", "TIPOBAIXA", "QUANTIDADE", "VALORBEM",
                                          "EncargoAcumulado", "ValorResidual", "NumeroNF"};
    struct Caso {
        const char* Nome;
        const char* Forma;
        const char* Inicial;
        const char* Final;
        std::vector<std::string> Linhas;
        const char* Total;
        std::size_t Alocacoes;
    };
    // The month of the write-off is not charged. FVendido has January to May, 5 x 10 = 50, of
    // which 4/10 = 20 goes with the sale. FPerdido has January to June, 60. FDoisDocs has February
    // to July, rounded month by month: 6 x 6,67 = 40,02 and 6 x 3,33 = 19,98. The corporate book
    // gives 6 x 26,67 = 160,02 and 6 x 13,33 = 79,98. The fiscal total is 480 + 1200 + 800 + 400 =
    // 2880.
    const Caso casos[] = {
        {"fiscal de junho a agosto", "1", "01/06/2024", "31/08/2024",
         {S(FVendido) + " | 2 | Venda | 4 | 480 | 20 | 460 | ", S(FPerdido) + " | 1 | Perda | 10 | 1200 | 60 | 1140 | ",
          S(FDoisDocs) + " | 1 | Perda | 2 | 800 | 40,02 | 759,98 | 901",
          S(FDoisDocs) + " | 2 | Perda | 1 | 400 | 19,98 | 380,02 | 901"},
         "Total de baixas no período R$ 2.880,00", 12},
        // The corporate value of what was written off: the place's share of the configuration's.
        {"societário", "2", "01/06/2024", "31/08/2024",
         {S(FDoisDocs) + " | 1 | Perda | 2 | 1600 | 160,02 | 1439,98 | 901",
          S(FDoisDocs) + " | 2 | Perda | 1 | 800 | 79,98 | 720,02 | 901"},
         "Total de baixas no período R$ 2.400,00", 12},
        {"o dia da venda", "1", "20/06/2024", "20/06/2024", {S(FVendido) + " | 2 | Venda | 4 | 480 | 20 | 460 | "},
         "Total de baixas no período R$ 480,00", 3},
        {"março tem só uma transferência", "1", "01/03/2024", "31/03/2024", {}, "Total de baixas no período R$ 0,00", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        auto& consulta = Consultar("TOvexDPConsultaBaixasPeriodo", {{"pCodigoEmpresa", "1"},
                                                                   {"pFormaDepreciacao", c.Forma},
                                                                   {"pDataInicial", c.Inicial},
                                                                   {"pDataFinal", c.Final}});
        EXPECT_THAT(Linhas(*consulta.DataSetPorNome("nClientDataSet"), campos), UnorderedElementsAreArray(c.Linhas));
        EXPECT_THAT(Linhas(*consulta.DataSetPorNome("cdsTotal"), {"Descricao"}), ElementsAre(c.Total));
        // Each written-off place gives three rows, for account, cost centre and location, so four
        // places make 12. The corporate case also expects 12, although only two rows are listed
        // above, so this grid is not narrowed by the book.
        EXPECT_EQ(Linhas(*consulta.DataSetPorNome("nClientDataSetDet"), {"TIPOALOCACAO"}).size(), c.Alocacoes);
    }
    // The sale's place without cost centre or location still gives those rows, with code 0.
    auto& junho = Consultar("TOvexDPConsultaBaixasPeriodo",
                            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "20/06/2024"}, {"pDataFinal", "20/06/2024"}});
    // The quantity is the 4 units sold, not the 10 the place held.
    EXPECT_THAT(Linhas(*junho.DataSetPorNome("nClientDataSetDet"),
                       {"TIPOALOCACAO", "CODIGOALOCACAO", "DESCALOCACAO", "QUANTIDADE"}),
                UnorderedElementsAreArray({"Conta Contábil | 1010 | 1.2.01 - Máquinas | 4", "Centro Custo | 0 |  | 4",
                                           "Local Físico | 0 |  | 4"}));
}

// Two written-off rows alike in every shown column are two rows of the places' grid.
TEST_F(Consultas, BaixasIguaisNaoSeFundem) {
    const auto bem = NovoBem(1200, D(5, 1, 2024), 2);
    // Both places have the same branch, account, value and date, so nothing shown can tell them
    // apart.
    for (int i = 0; i < 2; ++i) Alocar(bem, 1, 600, D(5, 1, 2024));
    Configurar(bem, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Regerar(bem);
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(bem, {3, D(5, 9, 2024), 1, 0, 0, "Venda"}, 0);
    auto& consulta = Consultar("TOvexDPConsultaBaixasPeriodo",
                               {{"pCodigoEmpresa", "1"}, {"pDataInicial", "05/09/2024"}, {"pDataFinal", "05/09/2024"}});
    // Two places times three kinds of row make 6; merging equal rows would leave 3.
    EXPECT_EQ(Linhas(*consulta.DataSetPorNome("nClientDataSetDet"), {"TIPOALOCACAO"}).size(), 6u);
}

// February posted (stored links), March not: the stored entries by their keys, the generated ones
// numbered 1, 2 ... and marked; each entry's assets and management lines its own, keys alike.
TEST_F(Consultas, LancamentosGravadosEGeradosNoMesmoPeriodo) {
    Contabilizar(D(1, 2, 2024));
    // Posting February for branch 1 creates two entries, so the lowest key is the debit and the
    // next one the credit. Keys are read from the database rather than assumed.
    const auto chave = Db().ExecutarSQL("select min(CHAVELCTOCTB) from LCTOCTB")->Field(0).AsInteger();
    // Two equal management lines of a stored entry are both shown.
    for (int i = 0; i < 2; ++i)
        Inserir("LCTOGER", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", chave}, {"CODIGOCENTROCUSTO", 50},
                            {"NATURLCTOCTB", 1}, {"VALORLCTOGER", 63.33}});
    auto& c = Consultar("TOvexDPConsultaLancamentosContabeis", {{"pCodigoEmpresa", "1"},
                                                               {"pCodigoEstab", "1"},
                                                               {"pPeriodoInicial", "02/2024"},
                                                               {"pPeriodoFinal", "03/2024"},
                                                               {"pTipoLancamento", "LF"}});
    kestro::TnClientDataSet& dados = *c.DataSetPorNome("cdsDados");
    // February is 100 + 10 + 10 + 6,67 = 126,67, from FQuitado, FVendido, FPerdido and the first
    // place of FDoisDocs. In March FVendido moves to branch 2 and its 10 leaves branch 1, giving
    // 116,67. A stored entry shows its key as its situation, while a generated one says it is not
    // posted.
    EXPECT_THAT(Linhas(dados, {"DescrisaoSituacao", "ChaveLctoCtb", "ContaCtbDebito", "ContaCtbCredito", "Valor"}),
                ElementsAre(S(chave) + " | " + S(chave) + " | 3311 |  | 126,67",
                            S(chave + 1) + " | " + S(chave + 1) + " |  | 1019 | 126,67",
                            "Não contabilizado | 1 | 3311 |  | 116,67", "Não contabilizado | 2 |  | 1019 | 116,67"));
    // The generated entry 1 and a stored entry 1 would share a key: each shows its own assets.
    kestro::TnClientDataSet& bens = *c.DataSetPorNome("cdsDadoBem");
    kestro::TnClientDataSet& gerenciais = *c.DataSetPorNome("cdsDadoGer");
    // The search uses both fields because the key alone can belong to a stored and to a generated
    // entry. Moving to the row also moves the two detail sets, which are read next.
    ASSERT_TRUE(dados.Locate("Gerado;ChaveLctoCtb", {kestro::Value(1), kestro::Value(1.0)}));
    // The assets add up to the entry: 100 + 6,67 + 10 = 116,67.
    EXPECT_THAT(Linhas(bens, {"CodigoBem", "Valor", "Natureza", "Regra"}),
                ElementsAre(S(FQuitado) + " | 100 | Débito | VLRENC", S(FDoisDocs) + " | 6,67 | Débito | VLRENC",
                            S(FPerdido) + " | 10 | Débito | VLRENC"));
    // The management lines were stored for the February entry, so the generated one must show none
    // of them.
    EXPECT_TRUE(Linhas(gerenciais, {"Valor"}).empty());
    ASSERT_TRUE(dados.Locate("Gerado;ChaveLctoCtb", {kestro::Value(0), kestro::Value(double(chave))}));
    // In February FVendido was still on branch 1, so there is one asset more than in March.
    EXPECT_EQ(Linhas(bens, {"CodigoBem"}).size(), 4u);
    EXPECT_THAT(Linhas(gerenciais, {"Natureza", "CodigoCentroCusto", "Valor"}),
                ElementsAre("Débito | 50 | 63,33", "Débito | 50 | 63,33"));
    EXPECT_EQ(c.Grade("Contabil")->Linhas(), 1);
    EXPECT_EQ(c.Aba("TabContabil")->Celulas().size(), 7u);

    // A rule filter keeps the generated entries of its categories; the stored ones stay whatever it is.
    for (auto [filtro, gerados] : {std::pair{"2", 0}, std::pair{"1", 2}, std::pair{"8", 0}}) {
        // The rule of both posting lines, VLRENC, falls in category 1, so only that filter keeps
        // the two generated entries. The two stored ones are counted each time to show the filter
        // leaves them alone.
        SCOPED_TRACE(filtro);
        auto& f = Consultar("TOvexDPConsultaLancamentosContabeis", {{"pCodigoEmpresa", "1"},
                                                                   {"pCodigoEstab", "1"},
                                                                   {"pPeriodoInicial", "02/2024"},
                                                                   {"pPeriodoFinal", "03/2024"},
                                                                   {"pTipoLancamento", "LF"},
                                                                   {"pFiltroRegras", filtro}});
        const auto linhas = Linhas(*f.DataSetPorNome("cdsDados"), {"Gerado"});
        EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "1"), gerados);
        EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "0"), 2);
    }
    // The order is checked between months here, since the period is given as month and year.
    EXPECT_EQ(Recusa("TOvexDPConsultaLancamentosContabeis", {{"pCodigoEmpresa", "1"},
                                                             {"pPeriodoInicial", "03/2024"},
                                                             {"pPeriodoFinal", "02/2024"},
                                                             {"pTipoLancamento", "LF"}}),
              "O Período Final não pode ser anterior ao Período Inicial.");
}

// The same month read from its stored links and generated again once the links are gone: the
// same entries, assets and totals; the month, still posted, is "Não Relacionado".
TEST_F(Consultas, LancamentosGeradosIguaisAosGravados) {
    Contabilizar(D(1, 2, 2024));
    const std::vector<std::pair<std::string, std::string>> params{{"pCodigoEmpresa", "1"},
                                                                  {"pPeriodoInicial", "02/2024"},
                                                                  {"pPeriodoFinal", "02/2024"},
                                                                  {"pTipoLancamento", "LF"}};
    // The situation is left out of these fields because it is the one thing that must differ
    // between the two runs.
    const std::vector<std::string> entrada{"TipoLancamento", "CodigoEstab", "DataLancamento", "ContaCtbDebito",
                                           "ContaCtbCredito", "Valor", "CodigoHistCtb", "Historico"};
    // Each run replaces the process of the one before, so the results are copied out as text and
    // no data set is kept for the comparison.
    const auto ler = [&](std::vector<std::string>& entradas, std::vector<std::string>& bens, std::string& totais,
                         std::vector<std::string>& situacoes) {
        auto& c = Consultar("TOvexDPConsultaLancamentosContabeis", params);
        entradas = Linhas(*c.DataSetPorNome("cdsDados"), entrada);
        situacoes = Linhas(*c.DataSetPorNome("cdsDados"), {"DescrisaoSituacao"});
        kestro::TnClientDataSet& b = *c.DataSetPorNome("cdsDadoBem");
        // The asset set is limited to the current entry. Without lifting that range only the first
        // entry's assets would be compared.
        b.CancelRange();
        bens = Linhas(b, {"CodigoBem", "TabelaCtb", "Seq", "Valor", "Regra", "Natureza"});
        // The stored and the generated path may list assets in a different order, so both are
        // sorted before comparing.
        std::sort(bens.begin(), bens.end());
        totais = "";
        for (const kestro::TnCelulaConsulta& cel : c.Aba("TabContabil")->Celulas()) totais += cel.Texto() + ";";
    };
    std::vector<std::string> gravadas, bensGravados, situacoesGravadas, geradas, bensGerados, situacoesGeradas;
    std::string totaisGravados, totaisGerados;
    ler(gravadas, bensGravados, totaisGravados, situacoesGravadas);
    // Only the links go. The entries and the record of the posted month stay, so the consultation
    // has to generate the month again while still knowing it was posted.
    Db().ExecutarSQLDireto("delete from PATTABELACTBLCTOCTB");
    ler(geradas, bensGerados, totaisGerados, situacoesGeradas);
    // This guards the comparisons below, which two empty results would also pass. No branch is
    // chosen, yet there are just two entries, because the places on other branches use account
    // 1020, which has no posting lines.
    EXPECT_EQ(gravadas.size(), 2u);
    EXPECT_EQ(geradas, gravadas);
    EXPECT_EQ(bensGerados, bensGravados);
    EXPECT_EQ(totaisGerados, totaisGravados);
    // An unposted month would say "Não contabilizado", as March does in the test above.
    EXPECT_THAT(situacoesGeradas, ElementsAre("Não Relacionado", "Não Relacionado"));
}

// One asset on one page: which pages show, the situation in red, the documents with an unknown
// issuer, a document's values under it, credits, merged assets and the colours of the charges.
TEST_F(Consultas, ConsultaCompletaDoBem) {
    struct Caso {
        const char* Nome;
        std::int64_t Bem;
        std::vector<std::string> Paginas;
        const char* Situacao;
    };
    // The pages that depend on the asset, in the order in which the expected lists are written.
    // TabInformacoes is not among them because it shows for every asset and is checked apart.
    const std::vector<std::string> todas{"TabConfiguracao", "TabCfgFiscal",      "TabLinhaReta", "TabSaldoCrescente",
                                         "TabSaldoDecrescente", "TabUnidades",   "TabAlocacoes", "TabEncargo",
                                         "TabMovimentacao",   "TabTransferencias", "TabBaixa",   "TabAglutinados",
                                         "TabCreditos",       "TabDocumentos"};
    // A page shows when the asset has something for it: the corporate configuration of FDoisDocs
    // brings TabLinhaReta, and its credits and documents bring theirs. FVendido stays "Ativo"
    // because 6 of its 10 units remain. The merged item carries the date of the merge in its
    // situation but has no movement or write-off page.
    const Caso casos[] = {
        {"vendido em parte depois de transferido", FVendido,
         {"TabConfiguracao", "TabCfgFiscal", "TabAlocacoes", "TabEncargo", "TabMovimentacao", "TabTransferencias",
          "TabBaixa"},
         "Ativo"},
        {"perdido", FPerdido,
         {"TabConfiguracao", "TabCfgFiscal", "TabAlocacoes", "TabEncargo", "TabMovimentacao", "TabBaixa"},
         "Perdido em 10/07/2024"},
        {"dois documentos e créditos", FDoisDocs,
         {"TabConfiguracao", "TabCfgFiscal", "TabLinhaReta", "TabAlocacoes", "TabEncargo", "TabCreditos",
          "TabDocumentos"},
         "Ativo"},
        {"aglutinado", FAglutinado, {"TabConfiguracao", "TabCfgFiscal", "TabAlocacoes", "TabEncargo", "TabAglutinados"}, "Ativo"},
        {"item da aglutinação", FItensAglutinados[0],
         {"TabConfiguracao", "TabCfgFiscal", "TabAlocacoes", "TabEncargo"}, "Aglutinado em 15/03/2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        auto& consulta = Consultar("TOvexDPConsultaBen", {{"pCodigoEmpresa", "1"}, {"pCodigoBem", S(c.Bem)}});
        std::vector<std::string> paginas;
        for (const std::string& p : todas)
            if (consulta.AbaVisivel(p)) paginas.push_back(p);
        // The whole list is compared, so a page that shows without reason fails as much as one
        // that is missing.
        EXPECT_EQ(paginas, c.Paginas);
        EXPECT_TRUE(consulta.AbaVisivel("TabInformacoes"));
        EXPECT_EQ(consulta.Aba("TabInformacoes")->Cabecalho().Destaque(), c.Situacao);
        EXPECT_THAT(Linhas(*consulta.DataSetPorNome("cdsBem"), {"CodigoBem"}), ElementsAre(S(c.Bem)));
    }

    auto& vendido = Consultar("TOvexDPConsultaBen", {{"pCodigoEmpresa", "1"}, {"pCodigoBem", S(FVendido)}});
    // One transfer, with the full value, from branch 1 to branch 2; the account is the same on
    // both sides.
    EXPECT_THAT(Linhas(*vendido.DataSetPorNome("cdsTransferencia"),
                       {"EstabOrigem", "AlocacaoOrigem", "EstabDestino", "AlocacaoDestino", "DataTransf", "Valor"}),
                ElementsAre("1 | 1010 | 2 | 1010 | 15/03/2024 | 1200"));
    // A transfer ends the old place the day before, on 14/03, and opens the new one on its own
    // day. A sale keeps the old place through the day of the sale, 20/06, and opens the remainder
    // the day after, with 1200 x 6 / 10 = 720. The current place has no end date.
    EXPECT_THAT(Linhas(*vendido.DataSetPorNome("cdsAlocacoes"), {"CodigoEstab", "DataInicial", "DataFinal", "Valor"}),
                ElementsAre("1 | 05/01/2024 | 14/03/2024 | 1200", "2 | 15/03/2024 | 20/06/2024 | 1200",
                            "2 | 21/06/2024 |  | 720"));
    // Write-offs red, balances carried green, the month's charge black.
    kestro::TnGerenteDBGrid& encargos = vendido.Grade("nDBGridEncargoFiscal")->Gerente();
    const std::vector<std::string> nomes{"TipoEncargo"};
    // The style depends on the kind of charge alone, so a made-up row with that single field is
    // enough and no row of each kind has to exist in the data. Any column would do, and the first
    // is taken.
    const auto cor = [&](int tipo) {
        const kestro::Values valores{kestro::Value(tipo)};
        return encargos.Estilo(kestro::TnLinhaGrade(nomes, valores, 1), encargos.Colunas().front()).CorFonte;
    };
    EXPECT_EQ(cor(4), "#c00000");
    EXPECT_EQ(cor(6), "#007a00");
    EXPECT_EQ(cor(1), "#000000");
    EXPECT_EQ(encargos.TextoLegenda("TipoEncargo", "5"), "Saldo de Tranferência");

    auto& docs = Consultar("TOvexDPConsultaBen", {{"pCodigoEmpresa", "1"}, {"pCodigoBem", S(FDoisDocs)}});
    kestro::TnClientDataSet& documentos = *docs.DataSetPorNome("cdsDocumentoFiscal");
    // Document 902 keeps its row and the person's code, with the name empty.
    EXPECT_THAT(Linhas(documentos, {"CODIGODOCUMENTOFISCAL", "CodigoPessoa", "NomePessoa", "TipoDocumento"}),
                ElementsAre("901 | 901 | Tornearia Kalvara | 0", "902 | 999 |  | 0"));
    kestro::TnClientDataSet& valores = *docs.DataSetPorNome("cdsDocumentoValores");
    // The values follow the current document, which is the first one, 901, after the run.
    EXPECT_THAT(Linhas(valores, {"DESCRICAO", "VALOR"}), ElementsAre("Frete | 50"));
    // Moving to 902 must empty the values; if they stayed, they would be shown under the wrong
    // document.
    documentos.Locate("CODIGODOCUMENTOFISCAL", kestro::Value(902.0));
    EXPECT_TRUE(Linhas(valores, {"VALOR"}).empty());
    const auto creditos = Linhas(*docs.DataSetPorNome("cdsCreditoDACON"), {"TipoDacon", "Parcela", "DataInicial"});
    ASSERT_EQ(creditos.size(), 24u); // twelve instalments on each of its two branches
    // The first instalment starts on the first day of the month, although the asset was bought on
    // the 10th.
    EXPECT_EQ(creditos.front(), "2 | 1 | 01/02/2024");

    auto& aglutinado = Consultar("TOvexDPConsultaBen", {{"pCodigoEmpresa", "1"}, {"pCodigoBem", S(FAglutinado)}});
    // Each merged asset is listed with the value it brought in.
    EXPECT_THAT(Linhas(*aglutinado.DataSetPorNome("cdsAglutinado"), {"CodigoBem", "DataAglutinacao", "Valor"}),
                ElementsAre(S(FItensAglutinados[0]) + " | 15/03/2024 | 100",
                            S(FItensAglutinados[1]) + " | 15/03/2024 | 250,5"));

    // Two different causes give the same message: a number that does not exist in company 1, and
    // an asset that exists but belongs to company 1 when company 2 is asked. Company 2 is
    // registered first, so the refusal can come only from the asset.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    for (const char* empresa : {"1", "2"})
        EXPECT_EQ(Recusa("TOvexDPConsultaBen",
                         {{"pCodigoEmpresa", empresa}, {"pCodigoBem", std::string(empresa) == "1" ? "999999" : S(FVendido)}}),
                  "O bem selecionado não pertence a empresa ou não existe!");
}

// The history by asset number; a branch chosen keeps its conversions; a row without a legacy item
// opens nothing, one with an item opens its register alone, modally.
TEST_F(Consultas, HistoricoDeConversao) {
    auto& todos = Consultar("TOvexDPConsultaHistoricoConversao", {{"pCodigoEmpresa", "1"}});
    EXPECT_THAT(Linhas(*todos.DataSetPorNome("cdsHistorico"), {"CodigoEstab", "CodigoPatrimonioObjCtb", "CodigoBem",
                                                               "DataConversao"}),
                ElementsAre("1 | 7001 | " + S(FQuitado) + " | 31/12/2023", "1 | 7002 | " + S(FLinhaReta) + " | 31/12/2023",
                            "3 | 0 | " + S(FDoisDocs) + " | 31/12/2023"));
    // Records what would be opened, and whether modally, in the order it was asked for.
    std::vector<std::pair<std::string, bool>> apresentados;
    // The presenter stands in for the windows. It notes the class of the module and adds "
    // filtrado" when the module's data set has a range, which is how opening one item differs from
    // opening the whole register. The cast is needed because only a register has that data set.
    // Returning true tells the caller the module was presented.
    Ctx().SetApresentador([&](kestro::TnDataModule& dm, bool modal) {
        kestro::TnClientDataSet* ds = nullptr;
        if (auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(&dm)) ds = &cadastro->nClientDataSet();
        apresentados.emplace_back(dm.ClassName() + (ds && ds->IsRanged() ? " filtrado" : ""), modal);
        return true;
    });
    kestro::TnClientDataSet& historico = *todos.DataSetPorNome("cdsHistorico");
    // The last row is the one whose legacy item is 0, so the action has nothing to open.
    historico.Last();
    FConsulta->ExecutarAction("actAbrirCadastroAntigo");
    EXPECT_TRUE(apresentados.empty());
    // The first row has item 7001, so the old register opens limited to it. The second action
    // opens the current asset register, which comes neither filtered nor modal.
    historico.First();
    FConsulta->ExecutarAction("actAbrirCadastroAntigo");
    FConsulta->ExecutarAction("actAbrirCadastro");
    // The presenter refers to local variables of this test, so it must be removed before they go
    // out of scope.
    Ctx().SetApresentador({});
    EXPECT_THAT(apresentados, ElementsAre(std::pair<std::string, bool>{"TOvexDMPatrimonioObjCtb filtrado", true},
                                          std::pair<std::string, bool>{"TOvexDMPATBEM", false}));

    // This run replaces the process, so the data set taken from the first one is no longer used
    // from here on.
    auto& filial = Consultar("TOvexDPConsultaHistoricoConversao", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "3"}});
    EXPECT_THAT(Linhas(*filial.DataSetPorNome("cdsHistorico"), {"CodigoBem"}), ElementsAre(S(FDoisDocs)));
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    auto& outra = Consultar("TOvexDPConsultaHistoricoConversao", {{"pCodigoEmpresa", "2"}});
    // A company without conversions gives an empty list and not a refusal, since Consultar also
    // checks that the run succeeded.
    EXPECT_TRUE(Linhas(*outra.DataSetPorNome("cdsHistorico"), {"CodigoBem"}).empty());
}

// Without a window the grid goes to the file the job names, its captions as header.
TEST_F(Consultas, JobGravaAGradeEmCsv) {
    // The process number in the folder's name keeps test programs running at the same time from
    // writing over each other.
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() /
                                        ("consultas_job_" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    const std::string arquivo = (pasta / "depreciados.csv").string();
    std::ostringstream out, err;
    // The job returns 0 when it succeeds. Without that there is no file worth reading, so the test
    // stops here and shows the error output.
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPConsultaBensDepreciados",
                                  {{"pFormaDepreciacao", "1"}, {"pDataInicial", "01/12/2024"}, {"pDataFinal", "31/12/2024"},
                                   {"pCodigoEmpresa", "1"}, {"pArquivo", arquivo}},
                                  out, err),
              0)
        << err.str();
    // Binary mode keeps the line ends as they were written, so the "\r\n" can be checked.
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream conteudo;
    conteudo << in.rdbuf();
    // In the file the value has two decimals, 1200,00, where the data set's text gives 1200. The
    // total row is exported as well, with its empty fields kept so the columns still line up.
    EXPECT_EQ(conteudo.str(), "Estabelecimento;Chave do Laçamento;Descrição;Data Aquisição;Data Ocorrência;Conta "
                              "Contábil;Descrição Conta;Valor\r\n"
                              "1;" + S(FQuitado) + ";Torno;05/01/2024;31/12/2024;1010;Máquinas;1200,00\r\n"
                              ";;  Total Geral;;;;;1200,00\r\n");
    // The count is the asset plus the total; the header is not counted.
    EXPECT_NE(out.str().find("2 linha(s) gravada(s) em " + arquivo), std::string::npos) << out.str();
    std::filesystem::remove_all(pasta);
}

} // namespace
} // namespace ovex::test
