// The legacy item write-off: its refusals (nothing written), the total write-off of the menu and of
// the merge and transfer callers, the partial write-off that splits the item, and the charge to
// date that the item carried on takes along.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;
using Params = std::vector<std::pair<std::string, std::string>>;

// The members are public because the refusal cases prepare their data in lambdas that receive a
// BaixaItemLegado reference, and protected members could not be reached that way from the test
// class derived from this one.
class BaixaItemLegado : public LegadoFixture {
public:
    // Each call builds a new process, so no parameter carries over from an earlier run. The pairs
    // are applied in order after the company, so a repeated alias is set again by the later pair.
    kestro::TnPtr<kestro::TnDMPowerParam> Processo(const Params& params) {
        auto p = kestro::CriarProcessoNovo(Ctx(), "TOvexDPBaixarPatObjCtb");
        p->SetParam("pCodigoEmpresa", "1");
        for (const auto& [alias, valor] : params) p->SetParam(alias, valor);
        return p;
    }
    // The refusal's text, "" when the write-off went through.
    std::string Baixar(const Params& params) {
        auto p = Processo(params);
        try {
            p->Executar();
        } catch (const std::exception& e) {
            return e.what();
        }
        // Reached only when Executar did not throw, so a refused run adds no messages. Successful
        // runs accumulate in Mensagens, and a test that runs several must clear it between them.
        for (const auto& linha : p->GetMsgLista().Linhas()) Mensagens.push_back(linha.Texto);
        return "";
    }
    // Writes one share row to either the cost-centre or the location table; coluna names the key
    // column that differs between them. The quantity and value are not compared with the item's,
    // which lets a case seed a share smaller than the item.
    void Partilha(const char* tabela, const char* coluna, std::int64_t item, std::int64_t lugar, kestro::Date data,
                  int quantidade, double valor) {
        Inserir(tabela, {{"CODIGOEMPRESA", 1},
                         {"CODIGOPATRIMONIOOBJCTB", Value(static_cast<long long>(item))},
                         {coluna, Value(static_cast<long long>(lugar))},
                         {"DATALCTOPAT", data},
                         {"QUANTIDADE", quantidade},
                         {"VALORPATRIMONIO", valor},
                         {"CODIGOUSUARIO", 1},
                         {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // Seeds an earlier partial write-off as SEQ 1 of an item taken to have 3 units worth 100.00,
    // so it fits only items inserted with those figures. The item's own BAIXADO flag is left
    // alone: the item still counts as open, and the process has to find out from this row how much
    // remains.
    void BaixaAnterior(std::int64_t item, kestro::Date data, int quantidade, double valor) {
        Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(static_cast<long long>(item))},
                                       {"SEQ", 1}, {"CODIGOESTAB", 1}, {"CONTACTB", Value(1231LL)}, {"TIPOBAIXA", 1},
                                       {"DATABAIXA", data}, {"QUANTIDADE", 3}, {"VALORPATRIMONIO", 100.0},
                                       {"QUANTIDADEBAIXA", quantidade}, {"VALORBAIXA", valor}, {"CODIGOUSUARIO", 1},
                                       {"DATAHORAUSUARIO", kestro::DateTime(data)}, {"ORIGEMDADO", 2}, {"BAIXA", 2}});
    }
    // Every column of a table's rows for the item, as text, for a whole-row comparison.
    kestro::Values Linha(const std::string& tabela, const std::string& colunas, std::int64_t item) {
        // The column list is pasted into the query and the item is bound as a parameter. Results
        // are read by position, so the indexes in the tests follow the order of that list.
        return Db().PegarValoresCampo(tabela, colunas, "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I",
                                      {{"I", Value(static_cast<long long>(item))}});
    }
    std::vector<std::string> Mensagens;
};

// One refusal case. An empty preparar means the plain item is enough; params are added to the item
// and type common to all cases; mensagem need only be part of the refusal's text.
struct Recusa {
    const char* nome;
    std::function<void(BaixaItemLegado&)> preparar;
    Params params;
    const char* mensagem;
};

TEST_F(BaixaItemLegado, RefusalsWriteNothing) {
    // The figures sit at the edge of each rule where there is one: the item enters on 16/03 and is
    // written off on 15/03; it has 3 units and 4 are asked for; it is worth 100.00 and 100,01 is
    // asked for. A previous write-off on the very same day, 10/05, is also enough to refuse.
    const std::vector<Recusa> casos = {
        {"antes do lançamento", {}, {{"pDataBaixa", "15/03/2024"}},
         "A data de baixa não pode ser menor do que a data de lançamento do item!"},
        {"item já baixado",
         [](BaixaItemLegado& f) { f.Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1'"); },
         {{"pDataBaixa", "20/05/2024"}}, "Este item já possui baixa!"},
        {"mês apurado", [](BaixaItemLegado& f) { f.Apurar(D(2024, 5, 1), D(2024, 5, 31)); },
         {{"pDataBaixa", "10/04/2024"}}, "Já foi efetuada a apuração nesse período"},
        {"nada disponível", [](BaixaItemLegado& f) { f.BaixaAnterior(1, D(2024, 4, 1), 3, 100.0); },
         {{"pDataBaixa", "10/05/2024"}}, "Este item já foi baixado completamente! Número do lançamento: 1"},
        {"baixa posterior", [](BaixaItemLegado& f) { f.BaixaAnterior(1, D(2024, 5, 10), 1, 10.0); },
         {{"pDataBaixa", "10/05/2024"}}, "Este item contém uma baixa posterior ou igual a esta data!"},
        {"fora do exercício", {}, {{"pDataBaixa", "02/01/2025"}}, "Data de baixa fora do exercício social da empresa!"},
        {"quantidade zero", {}, {{"pBaixa", "2"}, {"pDataBaixa", "10/05/2024"}, {"pQuantidade", "0"}},
         "A quantidade deve ser maior que zero!"},
        {"quantidade demais", {}, {{"pBaixa", "2"}, {"pDataBaixa", "10/05/2024"}, {"pQuantidade", "4"}},
         "Quantidade máxima permitida (Total - Baixados) = 3"},
        {"valor zero", {}, {{"pBaixa", "3"}, {"pDataBaixa", "10/05/2024"}, {"pValorPatrimonio", "0"}},
         "O Valor do Item deve ser maior que zero!"},
        {"valor demais", {}, {{"pBaixa", "3"}, {"pDataBaixa", "10/05/2024"}, {"pValorPatrimonio", "100,01"}},
         "Valor máximo permitido (Total - Baixados) = 100,00"},
        {"centro de custo posterior",
         [](BaixaItemLegado& f) {
             f.UsarCentroCustoELocal();
             // The share is dated 01/06, after the write-off of 10/05, so the item has already
             // moved to a cost centre later than the date being written.
             f.Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(2024, 6, 1), 3, 100.0);
         },
         {{"pDataBaixa", "10/05/2024"}}, "transferência de centro de custo com data posterior"},
        {"local físico posterior",
         [](BaixaItemLegado& f) {
             f.UsarCentroCustoELocal();
             // The same conflict on the location side; the cost-centre table stays empty, so only
             // the location can cause the refusal.
             f.Partilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 1, 8, D(2024, 6, 1), 3, 100.0);
         },
         {{"pDataBaixa", "10/05/2024"}}, "transferência de local físico com data posterior"},
        {"distribuição do resto cancelada",
         [](BaixaItemLegado& f) {
             f.UsarCentroCustoELocal();
             // Two shares of the same date, 2 units at 60.00 and 1 at 40.00, add up to the item.
             // With more than one, the 2 units left over have no single share to follow, and the
             // run ends as cancelled by the user instead of picking one.
             f.Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(2024, 3, 16), 2, 60.0);
             f.Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 7, D(2024, 3, 16), 1, 40.0);
         },
         {{"pBaixa", "2"}, {"pDataBaixa", "10/05/2024"}, {"pQuantidade", "1"}}, "Processo cancelado pelo usuário!"},
        {"partilha menor que a baixa",
         [](BaixaItemLegado& f) {
             f.UsarCentroCustoELocal();
             // The only share is worth 20.00 while 30 is to be written off, so taking the loss out
             // of it would leave a negative value.
             f.Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(2024, 3, 16), 1, 20.0);
         },
         {{"pBaixa", "3"}, {"pDataBaixa", "10/05/2024"}, {"pValorPatrimonio", "30"}}, "não comporta a baixa"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts from the same single item. Rows that refer to the item are removed
        // before the item itself, and the closed periods go too: a leftover from one case could
        // trigger a different refusal in the next.
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCCUSTO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJLFISICO");
        Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCTB");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJ");
        InserirItem(1, 1, D(2024, 3, 16), 3, 100.0, {{"CONTACTB", Value(1232LL)}});
        if (c.preparar) c.preparar(*this);
        // The reference counts are taken after preparar, which may itself have written rows: one
        // earlier write-off, or two shares. What is checked is that the refused run adds nothing
        // to them.
        const long long baixas = Contar("PATRIMONIOOBJBAIXA"), partilhas = Contar("PATRIMONIOOBJCCUSTO");
        // Read beforehand because one case sets BAIXADO to '1' itself, so the expected flag is not
        // the same for all cases.
        const Value baixado = Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1");
        Params params{{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        EXPECT_THAT(Baixar(params), HasSubstr(c.mensagem));
        EXPECT_EQ(Contar("PATRIMONIOOBJBAIXA"), baixas);
        // Still one item, so a refused partial write-off leaves no split item behind.
        EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
        EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO"), partilhas);
        EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1").AsString(), baixado.AsString());
    }
}

TEST_F(BaixaItemLegado, TheWholeAvailableQuantityAsAPartialOneAsksAndNoCancels) {
    InserirItem(1, 1, D(2024, 3, 16), 3, 100.0, {{"CONTACTB", Value(1232LL)}});
    // Asks for a partial write-off (pBaixa 2) of 3 units when exactly 3 are available, which would
    // leave an item with nothing in it.
    const Params pedido{{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "2"}, {"pBaixa", "2"},
                        {"pDataBaixa", "10/05/2024"}, {"pQuantidade", "3"}};
    // The answer is set before the run because the question is asked inside Executar. After "Não"
    // nothing has been written, so the same request can be repeated below.
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Baixar(pedido), "Processo cancelado pelo usuário!");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Quantidade disponível: 3! Deseja continuar?"));
    EXPECT_EQ(Contar("PATRIMONIOOBJBAIXA"), 0);

    // "Sim": a total loss of everything, no new item, the credit end left as it was.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_EQ(Baixar(pedido), "");
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
    const kestro::Values b = Linha("PATRIMONIOOBJBAIXA", "TIPOBAIXA, BAIXA, QUANTIDADEBAIXA, VALORBAIXA", 1);
    EXPECT_EQ(b[0].AsInteger(), 2);
    // BAIXA is 1, total, although the request said 2: the confirmed partial is stored as a total
    // one, with all 3 units and the full 100.00.
    EXPECT_EQ(b[1].AsInteger(), 1);
    EXPECT_EQ(b[2].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(b[3].AsFloat(), 100.0);
    EXPECT_TRUE(Ler("PATRIMONIOOBJCTB", "DATAFINALCRED", "CODIGOPATRIMONIOOBJCTB = 1").IsNull());
}

TEST_F(BaixaItemLegado, ATotalWriteOffTakesWhatIsLeftAndEndsTheCredit) {
    InserirItem(1, 1, D(2024, 3, 16), 3, 100.0);
    // The earlier write-off took 1 unit and 33.33, leaving 3 - 1 = 2 units and 100.00 - 33.33 =
    // 66.67 for the total one to take.
    BaixaAnterior(1, D(2024, 4, 2), 1, 33.33);
    const std::string sumaria(120, 'x');
    EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"}, {"pBaixa", "1"},
                      {"pDataBaixa", "10/05/2024"}, {"pSumariaBaixa", sumaria}}),
              "");
    // The latest row is the one just written: read it by its sequence.
    auto r = Db().ExecutarSQL("select TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, SUMARIABAIXA, CODIGOUSUARIO, "
                              "ORIGEMDADO, QUANTIDADEBAIXA, VALORBAIXA, BAIXA, CODIGOESTAB, CONTACTB from "
                              "PATRIMONIOOBJBAIXA where SEQ = 2");
    ASSERT_FALSE(r->IsEmpty());
    r->First();
    EXPECT_EQ(r->Field(0).AsInteger(), 1);
    EXPECT_EQ(r->Field(1).AsDate(), D(2024, 5, 10));
    // QUANTIDADE and VALORPATRIMONIO in the row hold what was still available before this
    // write-off, not the 3 units and 100.00 the item came in with. In a total write-off they
    // therefore equal QUANTIDADEBAIXA and VALORBAIXA.
    EXPECT_EQ(r->Field(2).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(r->Field(3).AsFloat(), 66.67);
    // The summary is cut to its first 100 characters; the 120 given do not cause a refusal.
    EXPECT_EQ(r->Field(4).AsString(), std::string(100, 'x'));
    // The user is 3 and the origin below is 1, while the seeded row has 1 and 2, so these values
    // cannot have been copied from the earlier write-off.
    EXPECT_EQ(r->Field(5).AsInteger(), 3);
    EXPECT_EQ(r->Field(6).AsInteger(), 1);
    EXPECT_EQ(r->Field(7).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(r->Field(8).AsFloat(), 66.67);
    EXPECT_EQ(r->Field(9).AsInteger(), 1);
    EXPECT_EQ(r->Field(10).AsInteger(), 1);
    EXPECT_EQ(r->Field(11).AsInteger(), 1231);
    const kestro::Values item = Linha("PATRIMONIOOBJCTB", "BAIXADO, DATAFINALCRED", 1);
    EXPECT_EQ(item[0].AsString(), "1");
    EXPECT_EQ(item[1].AsDate(), D(2024, 5, 10));
    EXPECT_THAT(Mensagens, testing::ElementsAre("Item número lançamento: 1 - Baixado com sucesso!"));
}

TEST_F(BaixaItemLegado, MergeAndTransferCallersWriteOffEverything) {
    // Each tuple is the item, the pTipoBaixa passed in and the TIPOBAIXA expected in the table.
    // The two codes differ: parameter 6 is stored as 4, and 5 as 3.
    for (auto [item, tipo, tabela] : {std::tuple{1, "6", 4}, std::tuple{2, "5", 3}}) {
        InserirItem(item, item, D(2024, 3, 16), 4, 80.0);
        // No pBaixa is given, and the quantity of 1 and value of 5 are deliberately at odds with
        // the item. They have no effect: all 4 units and 80.00 are written off as a total.
        EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", std::to_string(item)}, {"pTipoBaixa", tipo},
                          {"pDataBaixa", "10/05/2024"}, {"pQuantidade", "1"}, {"pValorPatrimonio", "5"},
                          {"pSumariaBaixa", "Baixa realizada por aglutinação."}}),
                  "");
        const kestro::Values b = Linha("PATRIMONIOOBJBAIXA", "TIPOBAIXA, QUANTIDADEBAIXA, VALORBAIXA, BAIXA", item);
        EXPECT_EQ(b[0].AsInteger(), tabela);
        EXPECT_EQ(b[1].AsInteger(), 4);
        EXPECT_DOUBLE_EQ(b[2].AsFloat(), 80.0);
        EXPECT_EQ(b[3].AsInteger(), 1);
        EXPECT_EQ(Linha("PATRIMONIOOBJCTB", "DATAFINALCRED", item)[0].AsDate(), D(2024, 5, 10));
    }
}

TEST_F(BaixaItemLegado, APartialWriteOffByQuantitySplitsTheItemToTheCent) {
    UsarCentroCustoELocal();
    // The value of a unit is rounded before it is multiplied: 100.00 / 3 = 33.33, so two units
    // take 66.66, not the 66.67 that rounding two thirds of 100.00 would give. What remains is
    // found by subtraction, 100.00 - 66.66 = 33.34, and the cent stays with the new item.
    for (auto [q, v, resto] : {std::tuple{1, 33.33, 66.67}, std::tuple{2, 66.66, 33.34}}) {
        SCOPED_TRACE(q);
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCCUSTO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJLFISICO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCTB");
        InserirItem(1, 1, D(2024, 3, 16), 3, 100.0,
                    {{"CONTACTB", Value(1232LL)}, {"NUMEROITEM", Value(41LL)}});
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(2024, 3, 16), 3, 100.0);
        // Baixar appends to the list, so without this the second round would also see the first
        // round's two messages.
        Mensagens.clear();
        EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"}, {"pBaixa", "2"},
                          {"pDataBaixa", "10/05/2024"}, {"pQuantidade", std::to_string(q)}}),
                  "");
        const kestro::Values b = Linha("PATRIMONIOOBJBAIXA",
                                       "TIPOBAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, BAIXA", 1);
        EXPECT_EQ(b[0].AsInteger(), 1);
        // QUANTIDADE and VALORPATRIMONIO record the whole item before the write-off; the part that
        // left is in the two columns after them.
        EXPECT_EQ(b[1].AsInteger(), 3);
        EXPECT_DOUBLE_EQ(b[2].AsFloat(), 100.0);
        EXPECT_EQ(b[3].AsInteger(), q);
        EXPECT_DOUBLE_EQ(b[4].AsFloat(), v);
        EXPECT_EQ(b[5].AsInteger(), 2);
        // The source is closed even though only part of it was lost. What remains lives on in the
        // new item, so a further write-off has to be made on that one.
        EXPECT_EQ(Linha("PATRIMONIOOBJCTB", "BAIXADO", 1)[0].AsString(), "1");

        // The remainder becomes item 2 in both rounds, since the table is emptied each time. It is
        // dated on the write-off day and not on the original entry, starts open, points back to
        // item 1 and keeps its object and item number.
        const kestro::Values n = Linha("PATRIMONIOOBJCTB",
                                       "QUANTIDADE, VALORPATRIMONIO, DATALCTOPAT, TIPOENTRADA, CODIGOPATRIMONIOOBJCTBORI, "
                                       "BAIXADO, ORIGEMDADO, NUMEROITEM, CODIGOPATRIMONIOOBJ, VALORENCARGOACUM",
                                       2);
        EXPECT_EQ(n[0].AsInteger(), 3 - q);
        EXPECT_DOUBLE_EQ(n[1].AsFloat(), resto);
        EXPECT_EQ(n[2].AsDate(), D(2024, 5, 10));
        EXPECT_EQ(n[3].AsInteger(), 2);
        EXPECT_EQ(n[4].AsInteger(), 1);
        EXPECT_EQ(n[5].AsString(), "0");
        EXPECT_EQ(n[6].AsInteger(), 1);
        EXPECT_EQ(n[7].AsInteger(), 41);
        EXPECT_EQ(n[8].AsInteger(), 1);
        EXPECT_DOUBLE_EQ(n[9].AsFloat(), 0.0);
        // The single latest cost-centre share goes on for the new item less what left; no location.
        const kestro::Values s = Linha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO", 2);
        EXPECT_EQ(s[0].AsInteger(), 5);
        EXPECT_EQ(s[1].AsDate(), D(2024, 5, 10));
        EXPECT_EQ(s[2].AsInteger(), 3 - q);
        EXPECT_DOUBLE_EQ(s[3].AsFloat(), resto);
        EXPECT_EQ(Contar("PATRIMONIOOBJLFISICO"), 0);
        EXPECT_THAT(Mensagens, testing::ElementsAre("Item número lançamento: 1 - Baixado com sucesso!",
                                                    "Item número lançamento: 2 - Criado com sucesso!"));
    }
}

TEST_F(BaixaItemLegado, APartialWriteOffByValueCarriesTheShareOfChargeBaseAndCredit) {
    // The accumulated charge, the contribution base and the credit dates are filled in so that the
    // split has something to divide; the partial write-off by quantity above leaves them out.
    InserirItem(1, 1, D(2024, 3, 16), 5, 100.0,
                {{"CONTACTB", Value(1232LL)}, {"VALORENCARGOACUM", 30.0}, {"DACONBASECALCULO", 50.0},
                 {"DATAINICIALCRED", D(2024, 3, 16)}, {"DATAFINALCRED", D(2025, 3, 15)}});
    // 40,00 of 100.00 leaves, so 60 % of each divided amount should go to the new item.
    EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "2"}, {"pBaixa", "3"},
                      {"pDataBaixa", "10/05/2024"}, {"pValorPatrimonio", "40,00"}}),
              "");
    const kestro::Values b = Linha("PATRIMONIOOBJBAIXA", "TIPOBAIXA, QUANTIDADEBAIXA, VALORBAIXA, BAIXA", 1);
    EXPECT_EQ(b[0].AsInteger(), 2);
    // A write-off by value takes no units: the row stores 0, and the new item below keeps all 5
    // with only its value reduced.
    EXPECT_EQ(b[1].AsInteger(), 0);
    EXPECT_DOUBLE_EQ(b[2].AsFloat(), 40.0);
    EXPECT_EQ(b[3].AsInteger(), 2);
    const kestro::Values n = Linha("PATRIMONIOOBJCTB",
                                   "QUANTIDADE, VALORPATRIMONIO, VALORENCARGOACUM, DACONBASECALCULO, DATAINICIALCRED, "
                                   "DATAFINALCRED",
                                   2);
    EXPECT_EQ(n[0].AsInteger(), 5);
    EXPECT_DOUBLE_EQ(n[1].AsFloat(), 60.0);
    EXPECT_DOUBLE_EQ(n[2].AsFloat(), 18.0); // 30.00 x (1 - 40/100)
    EXPECT_DOUBLE_EQ(n[3].AsFloat(), 30.0); // 50.00 - 40 x 50/100
    // The new item's credit begins on the write-off date and runs to the original end, while the
    // source's is cut short on that same day, so the period is handed over from one to the other.
    EXPECT_EQ(n[4].AsDate(), D(2024, 5, 10));
    EXPECT_EQ(n[5].AsDate(), D(2025, 3, 15));
    // Only a write-off by value ends the source's credit on its date.
    EXPECT_EQ(Linha("PATRIMONIOOBJCTB", "DATAFINALCRED", 1)[0].AsDate(), D(2024, 5, 10));
}

TEST_F(BaixaItemLegado, TheChargeToDateCountsTheFiscalYearsMonthsAndTheWriteOffMonthsDays) {
    // Bought in 2023 at 10 % a year: 10.00 a month from January (the months of 2023 are the
    // accumulated charge's), and 15 of 30 days of April.
    InserirItem(1, 1, D(2023, 3, 16), 10, 1200.0, {{"VALORENCARGOACUM", 95.0}});
    // A month is 1200.00 x 10 % / 12 = 10.00. January to March give 30.00 and 15 of April's 30
    // days give 5.00, which is the 35.00 added below; writing off 600 of 1200 leaves half for the
    // new item.
    EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"}, {"pBaixa", "3"},
                      {"pDataBaixa", "15/04/2024"}, {"pValorPatrimonio", "600"}}),
              "");
    // (95.00 + 35.00) x 0.5
    EXPECT_DOUBLE_EQ(Linha("PATRIMONIOOBJCTB", "VALORENCARGOACUM", 2)[0].AsFloat(), 65.0);
    // Nothing of the calculation was stored.
    EXPECT_EQ(Contar("PATRIMONIOENCCTB"), 0);

    // Bought and written off in April: the 16 days held, once.
    InserirItem(3, 3, D(2024, 4, 1), 10, 1200.0);
    EXPECT_EQ(Baixar({{"pCodigoPatrimonioObjCtb", "3"}, {"pTipoBaixa", "1"}, {"pBaixa", "2"},
                      {"pDataBaixa", "16/04/2024"}, {"pQuantidade", "5"}}),
              "");
    EXPECT_DOUBLE_EQ(Linha("PATRIMONIOOBJCTB", "VALORENCARGOACUM", 4)[0].AsFloat(), 2.67); // 5.33 x 0.5
}

TEST_F(BaixaItemLegado, RunsAsAJobAndARefusedJobWritesNothing) {
    InserirItem(1, 1, D(2024, 3, 16), 3, 100.0);
    std::ostringstream saida, erros;
    // The job gets its parameters directly and not through Processo, so the company must be listed
    // here. The date has to stay the last pair, because the corrected request below changes it
    // through back().
    const Params pedido{{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"},
                        {"pBaixa", "1"}, {"pDataBaixa", "10/03/2024"}};
    // A refusal does not escape as an exception here: the job returns 1 and its text goes to the
    // output stream.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPBaixarPatObjCtb", pedido, saida, erros), 1);
    EXPECT_THAT(saida.str(), HasSubstr("A data de baixa não pode ser menor do que a data de lançamento do item!"));
    EXPECT_EQ(Contar("PATRIMONIOOBJBAIXA"), 0);

    // Emptied so that the success message is looked for only in the second run's output.
    saida.str("");
    Params certo = pedido;
    certo.back().second = "10/05/2024";
    // The same item is used again, which works only because the refused job left it open and
    // without a write-off row. Both streams are printed if the job does not return 0.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPBaixarPatObjCtb", certo, saida, erros), 0)
        << saida.str() << erros.str();
    EXPECT_THAT(saida.str(), HasSubstr("Item número lançamento: 1 - Baixado com sucesso!"));
    EXPECT_EQ(Contar("PATRIMONIOOBJBAIXA"), 1);
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1").AsString(), "1");
}

} // namespace
} // namespace ovex::test
