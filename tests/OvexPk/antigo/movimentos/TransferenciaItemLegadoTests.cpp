// The transfer of a legacy item between ledger accounts and its cancellation: each kind taken back
// to exactly the rows before, the charge to date against the calculator's own months, a failure
// at the last item, the refusals, and the job mode's confirmation.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/JobRunner.h"
#include "kestro/process/Periodos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Runs the transfer between accounts, the write-off and both cancellations through Executar and
// reads the outcome back from the tables. The transfer writes off the source, item 1, and creates
// new items that point to it, one per part plus one for what is left; Criados and Partilhas read
// those items and their shares. Answers, grid rows and the dialog to cancel are set before the
// call, since they are used while it runs. Reversals and refusals are judged by comparing two Foto
// snapshots.
class TransferenciaItemLegado : public MovimentoLegadoFixture {
public:
    // Gives the preparar functions, which get the fixture by reference, a way to queue an answer,
    // as the "tudo como parcial, Não" case does.
    kestro::ui::ScriptedUserInterface& Pessoa() { return Ui; }
    // The items the transfer made, in code order: branch, account, quantity, value, accumulated charge.
    std::vector<kestro::Values> Criados() {
        // The tests address the columns by position: 2 account, 3 quantity, 4 value, 5 accumulated
        // charge, 6 DACON base, 7 item number, 8 credit start, 9 entry kind. A new column belongs
        // at the end of the select, or these indexes shift.
        std::vector<kestro::Values> itens;
        auto ds = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CODIGOESTAB, CONTACTB, QUANTIDADE, VALORPATRIMONIO, "
                                   "VALORENCARGOACUM, DACONBASECALCULO, NUMEROITEM, DATAINICIALCRED, TIPOENTRADA from "
                                   "PATRIMONIOOBJCTB where CODIGOPATRIMONIOOBJCTBORI = 1 order by 1");
        for (std::size_t r = 0; r < std::size_t(ds->RecordCount()); ++r) itens.push_back(ds->Row(r));
        return itens;
    }
    // The shares of one item dated on the transfer, summed: quantity and value.
    std::pair<long long, double> Partilhas(const char* tabela, long long item) {
        // coalesce turns the sum over no rows into 0 instead of null. The day is fixed, so the
        // helper suits only transfers made on 15/03/2024.
        const kestro::Values s = Db().PegarValoresCampo(
            tabela, "coalesce(sum(QUANTIDADE), 0), coalesce(sum(VALORPATRIMONIO), 0)",
            "CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = '2024-03-15'", {{"I", Value(item)}});
        return {s[0].AsInteger(), s[1].AsFloat()};
    }
};

// One kind of transfer. params are added to those common to the three kinds, and rows in grade
// mean that the grid of accounts opens as one more dialog.
struct Kind {
    const char* nome;
    Params params;
    std::vector<LinhaGrade> grade;
    std::vector<std::pair<long long, int>> contasQuantidades; // the items made, in code order
};

TEST_F(TransferenciaItemLegado, EachKindAndItsCancellationGiveBackTheRowsBefore) {
    // The 9 units available are split as 9, as 3 + 6, and as 4 + 2 + 3. In the last case the rows
    // are typed with account 1234 first but the items are made in account order, 1233 before 1234,
    // and the rest of 9 - 2 - 4 = 3 units comes last in the source's account, with 900,00 - 250,00
    // - 380,55 = 269,45.
    const std::vector<Kind> casos = {
        {"total", {{"pTipoTransf", "1"}, {"pCodigoEstab", "2"}, {"pContaCtb", "1231"}}, {}, {{1231, 9}}},
        {"parcial",
         {{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"}, {"pQuantidade", "3"},
          {"pValorPatrimonio", "300"}},
         {},
         {{1233, 3}, {1231, 6}}},
        {"múltiplos",
         {{"pTipoTransf", "3"}, {"pCodigoEstab", "1"}},
         {{1234, 2, 250.0}, {1233, 4, 380.55}},
         {{1233, 4}, {1234, 2}, {1231, 3}}},
    };
    for (const Kind& c : casos) {
        SCOPED_TRACE(c.nome);
        // The item is rebuilt for each kind, so a cancellation that leaves something behind cannot
        // change the figures of the next case.
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCCUSTO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJLFISICO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCCTB");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA");
        Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCTB");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJ");
        ItemComHistorico();
        const std::string antes = Foto();
        // The rows the dialog handler types into the grid of accounts; empty for the kinds that
        // have no grid.
        LinhasCtb = c.grade;
        Dialogos.clear();
        Params params{{"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "15/03/2024"}, {"pNumeroNF", "981"}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", params), "");

        const std::vector<kestro::Values> itens = Criados();
        ASSERT_EQ(itens.size(), c.contasQuantidades.size());
        // Summed as whole cents, so that adding values such as 380,55 brings in no floating-point
        // error.
        long long q = 0, centavos = 0;
        // The lower bound on the accumulated charge shares the 200,00 from before the year by
        // value: a part of 300,00 gets at least 200 * 300 / 900 = 66,67, with one cent allowed for
        // rounding. The charge earned since comes on top, hence a bound and not an exact figure.
        for (std::size_t i = 0; i < itens.size(); ++i) {
            EXPECT_EQ(itens[i][2].AsInteger(), c.contasQuantidades[i].first);
            EXPECT_EQ(itens[i][3].AsInteger(), c.contasQuantidades[i].second);
            EXPECT_EQ(itens[i][9].AsInteger(), 3);
            q += itens[i][3].AsInteger();
            centavos += kestro::EmCentavos(itens[i][4].AsFloat());
            // Its shares over both dimensions add up to it.
            for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO"}) {
                const auto [sq, sv] = Partilhas(t, itens[i][0].AsInteger());
                EXPECT_EQ(sq, itens[i][3].AsInteger()) << t;
                EXPECT_EQ(kestro::EmCentavos(sv), kestro::EmCentavos(itens[i][4].AsFloat())) << t;
            }
            // Its part of the charge before the year, plus what it earned up to the transfer.
            EXPECT_GE(kestro::EmCentavos(itens[i][5].AsFloat()),
                      kestro::EmCentavos(200.0 * itens[i][4].AsFloat() / 900.0) - 1);
        }
        // Only what was available moves, to the cent.
        EXPECT_EQ(q, 9);
        EXPECT_EQ(centavos, 90000);
        // The DACON base is divided among the items as well and has to add up to the same 900,00.
        double base = 0;
        for (const auto& i : itens) base += i[6].AsFloat();
        EXPECT_EQ(kestro::EmCentavos(base), 90000);
        // Two distribution dialogs per item made, centres and locations, plus the grid: 2 for the
        // total, 4 for the partial and 3 * 2 + 1 = 7 for the multiple.
        EXPECT_EQ(Dialogos.size(), itens.size() * 2 + (c.grade.empty() ? 0 : 1));
        // The item's history already has a write-off, so the one made by the transfer is the
        // second. It takes all that was left, 9 units and 900,00, also when only a part changes
        // account.
        const kestro::Values baixa = Db().PegarValoresCampo(
            "PATRIMONIOOBJBAIXA", "TIPOBAIXA, DATABAIXA, QUANTIDADEBAIXA, VALORBAIXA", "SEQ = 2");
        EXPECT_EQ(baixa[0].AsInteger(), 3);
        EXPECT_EQ(baixa[1].AsDate(), D(2024, 3, 15));
        EXPECT_EQ(baixa[2].AsInteger(), 9);
        EXPECT_DOUBLE_EQ(baixa[3].AsFloat(), 900.0);
        EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1").AsString(), "1");
        ASSERT_FALSE(Linhas.empty());
        EXPECT_EQ(Linhas[0], "Item baixado e transferido: 1 - Objeto 1");

        Ui.AnswerButton(kestro::ui::Botao::Sim);
        // No date is given: the cancellation finds the transfer from the source item alone.
        ASSERT_EQ(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}), "");
        EXPECT_THAT(Linhas, testing::Contains("A transferência do item número lançamento: 1 foi cancelada com sucesso!"));
        EXPECT_EQ(Foto(), antes);
    }
}

// The Part's own figures, in an account that calculates no charge: the parts carry the
// accumulated charge by their value and add up to it.
TEST_F(TransferenciaItemLegado, APartialTransferSplitsTheAccumulatedChargeByValue) {
    // No history is inserted, so the whole 10 units and 1.000,00 are available and no distribution
    // dialogs are needed.
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0, {{"CONTACTB", Value(1232LL)}, {"VALORENCARGOACUM", 200.0}});
    // The part has 3 of 10 units but 250,00 of 1.000,00. A split of the 200,00 by quantity would
    // give it 60,00; the 50,00 expected below shows that the value decides, and the rest gets
    // 150,00.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "2"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "1"},
                                                  {"pContaCtb", "1234"}, {"pQuantidade", "3"},
                                                  {"pValorPatrimonio", "250"}}),
              "");
    const std::vector<kestro::Values> itens = Criados();
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_DOUBLE_EQ(itens[0][4].AsFloat(), 250.0);
    EXPECT_DOUBLE_EQ(itens[0][5].AsFloat(), 50.0);
    EXPECT_EQ(itens[0][7].AsInteger(), 1); // the first item of account 1234
    EXPECT_DOUBLE_EQ(itens[1][4].AsFloat(), 750.0);
    EXPECT_DOUBLE_EQ(itens[1][5].AsFloat(), 150.0);
    EXPECT_EQ(itens[1][7].AsInteger(), 1); // the rest keeps the source's number
    // A source without a credit start gives none to its parts.
    EXPECT_TRUE(itens[0][8].IsNull());
    EXPECT_THAT(Linhas, testing::ElementsAre("Item baixado e transferido: 1 - Objeto 1", "  Item criado:2 - Objeto 1",
                                             "    Conta Contábil: 1234 - Máquinas 1234", "    Quantidade: 3",
                                             "    Valor do Item: 250,00", "  Item criado:3 - Objeto 1",
                                             "    Conta Contábil: 1232 - ", "    Quantidade: 7",
                                             "    Valor do Item: 750,00"));
}

// The charge to date of a part, as the item calculator gives it month by month from the source's
// date (10 % a year on 1,200.00 is 10.00 a month; the months of 2023 lie before the fiscal year
// and give nothing; May counts 15/31), never more than the part's value has left to charge, the
// months already charged counting.
struct Encargo {
    const char* nome;
    // The charge the item brings along before the transfer; the parts share it by value and the
    // months are added to it.
    double acumulado;
    // The source's account decides whether months are charged at all: 1231 does, 1232 does not.
    long long conta;
    kestro::Date aquisicao;
    Params params;
    std::vector<double> esperados; // VALORENCARGOACUM of the items made, in code order
};

TEST_F(TransferenciaItemLegado, TheChargeToDateOfAPartIsTheCalculatorsMonthsCappedByThePart) {
    // The target is the same account in both parameter sets, so differences between the cases come
    // from the source and the split.
    const Params total{{"pTipoTransf", "1"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1234"}};
    const Params parcial{{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1234"}, {"pQuantidade", "3"},
                         {"pValorPatrimonio", "360"}};
    // Four months of 10,00 and 15/31 of May, 4,84, make 44,84. Added to 100,00 that is 144,84;
    // added to 1.190,00 it would pass the value and stops at 1.200,00. A part of 360,00 is 30 %:
    // 357,00 + 13,45 stops at 360,00, and the rest, 833,00 + 31,39, stops at 840,00. An item
    // entered on the day of the transfer has earned nothing.
    const std::vector<Encargo> casos = {
        {"quatro meses e meio", 100.0, 1231, D(2023, 3, 16), total, {144.84}},
        {"limitado pelo que falta", 1190.0, 1231, D(2023, 3, 16), total, {1200.0}},
        {"limitado pela parte", 1190.0, 1231, D(2023, 3, 16), parcial, {360.0, 840.0}},
        {"parte e resto", 100.0, 1231, D(2023, 3, 16), parcial, {30.0 + 13.45, 70.0 + 31.39}},
        {"no dia do lançamento", 0.0, 1231, D(2024, 5, 15), total, {0.0}},
        {"conta sem encargo", 100.0, 1232, D(2023, 3, 16), total, {100.0}},
    };
    for (const Encargo& c : casos) {
        SCOPED_TRACE(c.nome);
        // These items have no shares, charges or calculated periods, so three tables are enough to
        // start over.
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJCTB");
        Db().ExecutarSQLDireto("delete from PATRIMONIOOBJ");
        InserirItem(1, 1, c.aquisicao, 10, 1200.0,
                    {{"CONTACTB", Value(c.conta)}, {"VALORENCARGOACUM", c.acumulado}});
        // Not the 15/03 of the other tests: the expected figures depend on this day, as it decides
        // how many months count.
        Params params{{"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "15/05/2024"}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", params), "");
        const std::vector<kestro::Values> itens = Criados();
        ASSERT_EQ(itens.size(), c.esperados.size());
        for (std::size_t i = 0; i < itens.size(); ++i)
            EXPECT_DOUBLE_EQ(itens[i][5].AsFloat(), c.esperados[i]) << i;
    }
}

// A failure anywhere takes everything back: the last distribution dialog cancelled (the rest's
// locations, after three items' rows and the source's write-off were written), or an account of
// the grid that calculates no charge.
TEST_F(TransferenciaItemLegado, AFailureAtTheLastCreatedItemLeavesNothing) {
    ItemComHistorico();
    const std::string antes = Foto();
    // The dialogs come in the order centres and locations of the part, then centres and locations
    // of the rest, so the fourth is the last of the transfer.
    CancelarDialogo = 4;
    EXPECT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "2"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "1"},
                                                  {"pContaCtb", "1233"}, {"pQuantidade", "3"},
                                                  {"pValorPatrimonio", "300"}}),
              "Operação cancelada! Não foi possível efetuar a operação!\r\nProcesso cancelado pelo usuário!");
    // Shows that the transfer did get as far as the fourth dialog and did not fail earlier.
    EXPECT_EQ(Dialogos.size(), 4u);
    EXPECT_EQ(Foto(), antes);
    // Nothing is said to be created that the rollback took back.
    EXPECT_TRUE(Linhas.empty()) << testing::PrintToString(Linhas);

    // The grid refuses the account as a single transfer would: its dialog can only be cancelled.
    CancelarDialogo = 0;
    Dialogos.clear();
    // Account 1232 calculates no charge while the source's account does, so the grid does not
    // accept this row.
    LinhasCtb = {{1232, 2, 200.0}};
    // Keeps the dialog handler from confirming, as this grid is expected to end in a cancellation.
    ConfirmarDistribuicao = false;
    // The text lacks the "Operação cancelada!" opening seen above, where the failure came after
    // rows had been written.
    EXPECT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "3"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "1"}}),
              "Processo cancelado pelo usuário!");
    EXPECT_EQ(Foto(), antes);
}

// As with the moves of shares: preparar acts on the fresh item before the snapshot, and mensagem
// is a part of the text expected.
struct Recusa {
    const char* nome;
    std::function<void(TransferenciaItemLegado&)> preparar;
    Params params;
    const char* mensagem;
};

TEST_F(TransferenciaItemLegado, RefusalsWriteNothing) {
    // A valid total transfer: the account is the source's own, but the branch is another, which is
    // enough to make it a different destination.
    const Params base{{"pTipoTransf", "1"}, {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "2"}, {"pContaCtb", "1231"}};
    // Replaces the value of a parameter already in base and appends one that is not, so a name
    // from base appears once in the result. The item's code is not in base and is therefore
    // appended, after the one the loop puts in front.
    const auto com = [&](Params p) {
        Params r = base;
        for (auto& [alias, valor] : p) {
            bool trocou = false;
            for (auto& [a, v] : r)
                if (a == alias) v = valor, trocou = true;
            if (!trocou) r.emplace_back(alias, valor);
        }
        return r;
    };
    const Params parcial{{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"}};
    // Each case breaks one condition of a transfer that would otherwise pass. Going back to branch
    // 1 makes source and destination the same. The limits are what is left after the write-off in
    // the history: 10 units against 9, and 900,01 against 900,00, one cent too much. Asking for
    // all 9 units as a part is no error but raises a question, and the refusal comes from the
    // "Não".
    const std::vector<Recusa> casos = {
        {"item inexistente", {}, com({{"pCodigoPatrimonioObjCtb", "99"}}), "Item não encontrado"},
        {"item baixado",
         [](TransferenciaItemLegado& f) { f.Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1'"); }, com({}),
         "Este item já foi baixado completamente!"},
        {"antes do lançamento", {}, com({{"pDataTransf", "15/03/2023"}}),
         "A data de transferência não pode ser menor do que a data de lançamento do item!"},
        {"mesma conta e filial", {}, com({{"pCodigoEstab", "1"}}),
         "A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!"},
        {"conta sem encargo", {}, com({{"pContaCtb", "1232"}}),
         "Não é possível transferir este item para uma conta que não calcula encargo!"},
        {"conta não patrimonial", {}, com({{"pContaCtb", "3000"}}), "A conta contábil deve ser uma conta patrimonial!"},
        {"conta sintética", {}, com({{"pContaCtb", "1200"}}), "A conta contábil não deve ser sintética!"},
        {"fora do exercício", {}, com({{"pDataTransf", "02/01/2025"}}),
         "Data de transferência fora do exercício social da empresa!"},
        {"mês apurado", {}, com({{"pDataTransf", "20/02/2024"}}), "Já foi efetuada a apuração nesse período"},
        {"janela do usuário",
         [](TransferenciaItemLegado& f) {
             // The user may enter data from 01/04/2024 on, and the transfer is dated 15/03/2024.
             f.Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01'");
         },
         com({}), "Data de transferência inválida pois este usuário é limitado no módulo Patrimônio."},
        {"baixa no mesmo dia",
         [](TransferenciaItemLegado& f) {
             // Moves the write-off to the very day of the transfer, the edge case of "posterior ou
             // igual".
             f.Db().ExecutarSQLDireto("update PATRIMONIOOBJBAIXA set DATABAIXA = '2024-03-15'");
         },
         com({}), "Este item contém uma baixa posterior ou igual a esta data"},
        {"quantidade zero", {}, com({{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"},
                                     {"pQuantidade", "0"}, {"pValorPatrimonio", "10"}}),
         "A quantidade deve ser maior do que zero!"},
        {"valor negativo", {}, com({{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"},
                                    {"pQuantidade", "1"}, {"pValorPatrimonio", "-5"}}),
         "O Valor do Item deve ser maior do que zero!"},
        {"quantidade demais", {}, com({{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"},
                                       {"pQuantidade", "10"}, {"pValorPatrimonio", "10"}}),
         "Quantidade máxima permitida (Total - Baixados) = 9"},
        {"valor demais", {}, com({{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"},
                                  {"pQuantidade", "1"}, {"pValorPatrimonio", "900,01"}}),
         "Valor máximo permitido (Total - Baixados) = 900,00"},
        {"tudo como parcial, Não",
         [](TransferenciaItemLegado& f) { f.Pessoa().AnswerButton(kestro::ui::Botao::Nao); },
         com({{"pTipoTransf", "2"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1233"}, {"pQuantidade", "9"},
              {"pValorPatrimonio", "100"}}),
         "Processo cancelado pelo usuário!"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOENCCTB", "PATRIMONIOOBJBAIXA",
                              "PERIODOAPURADOPAT", "PATRIMONIOOBJCTB", "PATRIMONIOOBJ"})
            Db().ExecutarSQLDireto(std::string("delete from ") + t);
        // Lifts the limit that the user window case sets, or the cases after it would be refused
        // for that reason.
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null");
        ItemComHistorico();
        if (c.preparar) c.preparar(*this);
        // Taken after preparar, so that the snapshot contains the changes the case itself makes.
        const std::string antes = Foto();
        Params params{{"pCodigoPatrimonioObjCtb", "1"}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        EXPECT_THAT(Executar("TOvexDPTransfPatObjCtb", params), HasSubstr(c.mensagem));
        EXPECT_EQ(Foto(), antes);
    }
    // One answer was queued, by the last case; none left means that its question was asked.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

TEST_F(TransferenciaItemLegado, TheWholeAvailableAsAPartialOneBecomesATotalOnSim) {
    ItemComHistorico();
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // Only the quantity is the whole of what is available; the value typed is half of it. That
    // alone raises the question.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "2"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "1"},
                                                  {"pContaCtb", "1233"}, {"pQuantidade", "9"},
                                                  {"pValorPatrimonio", "450"}}),
              "");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Quantidade disponível: 9 Valor Disponível: 900,00 Continuar?"));
    const std::vector<kestro::Values> itens = Criados();
    // After "Sim" there is no rest to create, and the item gets the full 900,00 instead of the
    // 450,00 typed.
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0][3].AsInteger(), 9);
    EXPECT_DOUBLE_EQ(itens[0][4].AsFloat(), 900.0);
    // The whole item keeps its own credit start.
    EXPECT_EQ(itens[0][8].AsDate(), D(2023, 3, 16));
}

// The write-off's cancellation: a partial one (which split the item and spread the rest over two
// cost centres) gives back the rows before; a transfer's write-off, a wrong date for a partial
// one and a split item that moved on are refused.
TEST_F(TransferenciaItemLegado, CancellingAWriteOffGivesBackTheItemAndRefusesWhatIsNotItsOwn) {
    ItemComHistorico();
    const std::string antes = Foto();
    // The partial loss of 3 units: the rest is spread by the person over both centres as offered.
    AoMostrar = [this](kestro::TnDMClientDataSet& d) {
        Dialogos.push_back(d.ClassName());
        kestro::TnClientDataSet& ds = d.nClientDataSet();
        // The handler below edits exactly two rows, so it stops here if the dialog offers another
        // number.
        ASSERT_EQ(ds.RecordCount(), 2); // the item's shares, offered as they stand
        ds.First();
        // The rest is 9 - 3 = 6 units and 600,00, typed as 4 with 400,00 and 2 with 200,00. Each
        // row needs its own Edit and Post, and the second Post uses up the remainder.
        ds.Edit();
        ds.FieldByName("QUANTIDADE").SetValue(4);
        ds.FieldByName("VALORPATRIMONIO").SetValue(400.0);
        ds.Post();
        ds.Next();
        ds.Edit();
        ds.FieldByName("QUANTIDADE").SetValue(2);
        ds.FieldByName("VALORPATRIMONIO").SetValue(200.0);
        ds.Post(); // nothing left: confirmed
    };
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "2"},
                                                  {"pBaixa", "2"}, {"pDataBaixa", "20/03/2024"}, {"pQuantidade", "3"}}),
              "");
    // The write-off opened one distribution dialog, so Dialogos holds a single name.
    EXPECT_EQ(Dialogos, (std::vector<std::string>{"TOvexDMTransfMult"}));
    // Item 2 is the one split off for the rest, and its shares start on the day of the write-off.
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO", "CODIGOPATRIMONIOOBJCTB = 2 and DATALCTOPAT = '2024-03-20'"), 2);

    // 10/01/2024 is the date of the older write-off in the history. The refusal names the date
    // that has to be given, and it comes before the question, so no answer is queued.
    EXPECT_THAT(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "10/01/2024"}}),
                HasSubstr("A baixa parcial deste item foi feita em 20/03/2024"));
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "20/03/2024"}}),
              "");
    EXPECT_THAT(Linhas, testing::ElementsAre("A baixa parcial do item: 1 foi cancelada com sucesso!",
                                             "A baixa do item número lançamento: 1 foi cancelada com sucesso!"));
    EXPECT_EQ(Foto(), antes);
    // The transfers below open the usual distribution dialogs, which the two-row handler above
    // does not fit.
    AoMostrar = [this](kestro::TnDMClientDataSet& d) { DistribuirDialogo(d); };

    // A transfer's write-off belongs to the transfer's cancellation.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "1"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "2"},
                                                  {"pContaCtb", "1231"}}),
              "");
    // The state to which cancelling the later sale has to return.
    const std::string transferido = Foto();
    EXPECT_THAT(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "15/03/2024"}}),
                HasSubstr("Esta baixa foi feita pela transferência do item entre contas contábeis"));
    EXPECT_EQ(Foto(), transferido);
    // While the item the transfer made is itself written off, the transfer stays.
    const long long criado = Ler("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTBORI = 1").AsInteger();
    // The item made by the transfer is written off in turn, which blocks the transfer's
    // cancellation until that sale is undone.
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", std::to_string(criado)},
                                                  {"pTipoBaixa", "1"}, {"pDataBaixa", "20/03/2024"}}),
              "");
    const std::string vendido = Foto();
    EXPECT_THAT(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}),
                HasSubstr("a ser excluído já foi baixado"));
    EXPECT_EQ(Foto(), vendido);
    // Its own sale is cancelled first (a total one, on its date); then the transfer goes.
    Ui.AnswerButton(kestro::ui::Botao::Sim).AnswerButton(kestro::ui::Botao::Sim);
    // Uses the first of the two answers queued; the transfer's cancellation further down uses the
    // second.
    ASSERT_EQ(Executar("TOvexDPCancBaixarPatObjCtb",
                       {{"pCodigoPatrimonioObjCtb", std::to_string(criado)}, {"pDataBaixa", "20/03/2024"}}),
              "");
    EXPECT_EQ(Foto(), transferido);
    ASSERT_EQ(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}), "");
    // Undoing the sale and then the transfer, in the reverse order of their making, leads back to
    // the item as it was at the start.
    EXPECT_EQ(Foto(), antes);
}

TEST_F(TransferenciaItemLegado, CancellationRefusals) {
    ItemComHistorico();
    // There is nothing to cancel, so the refusal comes without a question.
    EXPECT_THAT(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}),
                HasSubstr("Não foram encontradas transferências para este Item."));
    EXPECT_THAT(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "12/01/2024"}}),
                HasSubstr("Já foi efetuada a apuração nesse período"));
    // 12/01/2024 lies in a calculated period; with the period gone the same request reaches the
    // search for the write-off.
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // The history's write-off is of 10/01, so none is found on 12/01. This is noticed only after
    // the "Sim", inside the operation, and the message therefore has the opening of a failed
    // operation.
    EXPECT_EQ(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "12/01/2024"}}),
              "Operação cancelada! Não foi possível efetuar a operação!\r\nNão existe baixa nesta data!");
    // The line explaining the failure stays in the list even though the operation was taken back.
    EXPECT_THAT(Linhas, testing::Contains("Não havia baixa para o item número lançamento: 1 nesta data!"));
    // "Não" to the question: nothing changes.
    const std::string antes = Foto();
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    // This time the date is right, so the "Não" alone is what stops the cancellation.
    EXPECT_EQ(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataBaixa", "10/01/2024"}}),
              "Processo cancelado pelo usuário!");
    EXPECT_EQ(Foto(), antes);

    // The transfer's cancellation looks at the user's window and at a calculated month.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoTransf", "1"},
                                                  {"pDataTransf", "15/03/2024"}, {"pCodigoEstab", "2"},
                                                  {"pContaCtb", "1231"}}),
              "");
    const std::string transferido = Foto();
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01'");
    EXPECT_THAT(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}),
                HasSubstr("Data de transferência inválida pois este usuário é limitado no módulo Patrimônio."));
    // Removed so that the next refusal can come only from the calculated period.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null");
    // The period includes March, the month of the transfer.
    Apurar(D(2024, 1, 1), D(2024, 3, 31));
    EXPECT_THAT(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}}),
                HasSubstr("Exclua a apuração para poder cancelar a tranferência"));
    EXPECT_EQ(Foto(), transferido);
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// The item pickers of the panels offer what each can move: the transfer the active items, the
// cancellations the written-off ones.
TEST_F(TransferenciaItemLegado, TheItemPickersOfferWhatEachPanelCanMove) {
    // One active and one written-off item, so a filter that lets both through or neither shows in
    // the row count.
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    InserirItem(2, 2, D(2024, 2, 1), 5, 500.0, {{"BAIXADO", "1"}});
    for (const auto& [classe, esperado] : {std::pair{"TOvexDPTransfPatObjCtb", 1LL}, std::pair{"TOvexDPCancBaixarPatObjCtb", 2LL},
                                           std::pair{"TOvexDPCancTransfPatObjCtb", 2LL}}) {
        SCOPED_TRACE(classe);
        // The process is created only to read the filter that its own item parameter gives to the
        // picker; it is not run.
        auto p = Processo(classe, {});
        // -1 tells a picker that was not shown from one that was shown empty.
        int linhas = -1;
        // The handler counts the rows and selects nothing itself; the value checked below is what
        // the lookup returns by itself.
        AoMostrar = [&](kestro::TnDMClientDataSet& d) { linhas = d.nClientDataSet().RecordCount(); };
        const auto escolhido = kestro::SelecionarLookup(
            Ctx(), {.Classe = "TOvexDCPatrimonioObjCtb",
                    .Filtro = p->npqPowerParam().Param("pCodigoPatrimonioObjCtb").Def().LookupFilter,
                    .Coluna = "CODIGOPATRIMONIOOBJCTB"});
        EXPECT_EQ(linhas, 1);
        ASSERT_TRUE(escolhido.has_value());
        EXPECT_EQ(escolhido->front().AsInteger(), esperado);
    }
}

// Job mode: the cancellation's question is answered only by pConfirmar=Sim; without it the job
// stops with the question and writes nothing. A transfer of a company without shares runs whole.
TEST_F(TransferenciaItemLegado, FromJobModeTheQuestionsNeedPConfirmar) {
    // Without shares the transfer opens no distribution dialog, which nobody could answer in job
    // mode.
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    Ctx().SetUI(nullptr);
    Ctx().SetApresentador({});
    std::ostringstream out, err;
    // pTipoTransf is not given and the total kind is used.
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPTransfPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "15/03/2024"},
                                   {"pCodigoEstab", "2"}, {"pContaCtb", "1231"}},
                                  out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("OK: Item criado:2 - Objeto 1"));
    const std::string transferido = Foto();
    out.str("");
    // The question is printed as an error and the job returns 1, with the transfer left in place.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancTransfPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}}, out, err),
              1);
    EXPECT_THAT(out.str(), HasSubstr("ERRO: Deseja realmente realizar o cancelamento da transferência do item Objeto 1"));
    EXPECT_THAT(out.str(), HasSubstr("pConfirmar=Sim"));
    EXPECT_EQ(Foto(), transferido);
    out.str("");
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancTransfPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}, {"pConfirmar", "Sim"}},
                                  out, err),
              0)
        << out.str() << err.str();
    // The created item is gone and only the source remains.
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB"), 1);
    out.str("");
    // The parameter that answers the question is listed with those of the process, so a person can
    // find it before running the job.
    ASSERT_EQ(kestro::ImprimirParametrosJob(Ctx(), "TOvexDPCancBaixarPatObjCtb", out, err), 0);
    EXPECT_THAT(out.str(), HasSubstr("pConfirmar=VALOR"));
    // Gives the context its scripted interface back after the job runs.
    Ctx().SetUI(&Ui);
}

} // namespace
} // namespace ovex::test
