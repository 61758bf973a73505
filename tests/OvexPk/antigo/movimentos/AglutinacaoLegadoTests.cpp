// The merge of legacy items and its cancellation: a merge over three shapes of origins (whole,
// partially written off, with shares) taken back to exactly the rows before, a failure at the
// last origin's write-off, the refusals of both with nothing written, and what a merge blocks in
// the other cancellations.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParamTab.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Holds one stock of legacy items for the tests below: 2, 3 and 4 are the origins that can be
// merged, while 1, 5 and 6 are turned away. A test lists origins with Incluir, saves with Gravar,
// undoes with the cancellation process and compares Foto before and after. The expected numbers
// further down rest on these rows: with six items present the next one made is 7, and what 2, 3
// and 4 still have adds up to 1,400.00. Another item or amount here shifts them.
class AglutinacaoLegado : public MovimentoLegadoFixture {
public:
    void SetUp() override {
        MovimentoLegadoFixture::SetUp();
        // The chart of accounts' lookup, which the account picker shows.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN));
        // Comes before the items, since item 4 gets rows in the cost-centre and location tables
        // and the panel names a place in both.
        UsarCentroCustoELocal();
        // Whole, in 1232, its credit ending apart from its object's.
        InserirItem(2, 2, D(2024, 2, 1), 5, 500.0, {{"CONTACTB", Value(1232LL)}, {"DATAFINALCRED", D(2025, 6, 30)}});
        // Partially written off (a loss typed in the write-off register), in 1231: 300.00 left.
        InserirItem(3, 3, D(2024, 2, 1), 4, 400.0);
        // 1 of the 4 units and 100.00 of the 400.00 are gone, while the item's own row still says
        // 4 and 400.00. A merge has to work out the 3 units and 300.00 from this table. TIPOBAIXA
        // 2 also keeps this row apart from the write-offs of type 4 that a merge makes.
        Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(3LL)}, {"SEQ", 1},
                                       {"CODIGOESTAB", 1}, {"CONTACTB", Value(1231LL)}, {"TIPOBAIXA", 2},
                                       {"DATABAIXA", D(2024, 2, 10)}, {"QUANTIDADE", 4}, {"VALORPATRIMONIO", 400.0},
                                       {"QUANTIDADEBAIXA", 1}, {"VALORBAIXA", 100.0}, {"CODIGOUSUARIO", 1},
                                       {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 2, 10))}, {"ORIGEMDADO", 2},
                                       {"BAIXA", 2}});
        // Shared over two cost centres and a location, in 1232.
        InserirItem(4, 4, D(2024, 2, 1), 6, 600.0, {{"CONTACTB", Value(1232LL)}});
        // The cost-centre shares add up to the whole item, 4 + 2 units and 400.00 + 200.00, and
        // the location's one share does so by itself.
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 4, 5, D(2024, 2, 1), 4, 400.0);
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 4, 7, D(2024, 2, 1), 2, 200.0);
        Partilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 4, 8, D(2024, 2, 1), 6, 600.0);
        // What an account's addition leaves out: charges calculated, written off, posted on the day.
        InserirItem(1, 1, D(2024, 1, 5), 1, 50.0, {{"CONTACTB", Value(1232LL)}});
        // One row with 1.00 of charges is enough to bar item 1.
        Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                     {"CONTACTB", Value(1232LL)}, {"DATAINICIAL", D(2024, 1, 5)},
                                     {"DATAFINAL", D(2024, 1, 31)}, {"VALORENCARGO", 1.0}, {"VALORPATRIMONIO", 50.0},
                                     {"QUANTIDADE", 1}, {"CODIGOESTAB", 1}});
        // Marked by the flag alone, with no write-off row put in beside it, so its refusal rests
        // on BAIXADO.
        InserirItem(5, 5, D(2024, 1, 5), 1, 70.0, {{"CONTACTB", Value(1232LL)}, {"BAIXADO", "1"}});
        InserirItem(6, 6, D(2024, 3, 15), 1, 90.0, {{"CONTACTB", Value(1232LL)}});
        // The account picker answers with the account of Conta.
        AoMostrar = [this](kestro::TnDMClientDataSet& d) {
            Dialogos.push_back(d.ClassName());
            if (d.ClassName() == "TRuloDCPlanoEspec") {
                // Leaving the cursor on the account stands for the person's choice. An account
                // missing from the picker's rows fails here, nearer the cause than a wrong list
                // later on.
                EXPECT_TRUE(d.nClientDataSet().Locate("CONTACTB", Value(Conta)));
                return;
            }
            DistribuirDialogo(d);
        };
    }
    // One helper serves both share tables, as they differ in the name of the place's column. The
    // date is part of what a share says: a row dated later records a move, which is how a test
    // makes an item "transferred" without running the transfer.
    void Partilha(const char* tabela, const char* coluna, long long item, long long lugar, kestro::Date data, int q,
                  double v) {
        Inserir(tabela, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(item)}, {coluna, Value(lugar)},
                         {"DATALCTOPAT", data}, {"QUANTIDADE", q}, {"VALORPATRIMONIO", v}, {"CODIGOUSUARIO", 1},
                         {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // The merge's panel as a person fills it for 15/03/2024.
    kestro::TnPtr<kestro::TnDMPowerParam> Aglutinador(const Params& outros = {}) {
        // These values make a merge that is accepted, so a test changes one of them and knows what
        // the refusal is about. Branch 1, account 1231, cost centre 5 and location 8 are also
        // where the merged item is expected to appear.
        Params params{{"pCodigoEstab", "1"},         {"pDataLctoPat", "15/03/2024"},
                      {"pContaCtb", "1231"},         {"pCodigoCentroCusto", "5"},
                      {"pCodigoLocalFisico", "8"},   {"pDACONCredito", "2"},
                      {"pDataGarantia", "15/03/2026"}, {"pDescricao", "Conjunto de oficina"}};
        // Appended, not replaced: an alias given again, such as pDataLctoPat for a second merge,
        // is in the list twice with the caller's value last. The override therefore depends on the
        // parameters being applied in order.
        params.insert(params.end(), outros.begin(), outros.end());
        return Processo("TOvexDPAglutinarPatObjCtb", params);
    }
    static kestro::TnDMPowerParamTab& Tab(kestro::TnDMPowerParam& p) { return dynamic_cast<kestro::TnDMPowerParamTab&>(p); }
    // Sets the code and then runs the action that reads it. A refused item comes out as an
    // exception from here, unlike Gravar, which leaves its refusal in the message tree.
    static void Incluir(kestro::TnDMPowerParam& p, const std::string& item) {
        p.SetParam("pItemIncluir", item);
        p.ExecutarAction("actIncluirItem");
    }
    // The first number counts listed items, not units: item 3 alone, with 3 units left, gives "1
    // 300,00". Without the data set it answers with a text, so the comparison fails legibly
    // instead of following a null pointer.
    static std::string Resumo(kestro::TnDMPowerParam& p) {
        kestro::TnClientDataSet* r = p.DataSetPorNome("cdsResumo");
        if (!r) return "(sem resumo)";
        r->First();
        return r->FieldByName("Quantidade").AsString() + " " + kestro::FormatarValorBr(r->FieldByName("Somatorio").AsFloat());
    }
    // Flattens the tree in the order it is walked and drops the depth, which lets the callers take
    // the last line as the outcome.
    static std::vector<std::string> Mensagens(kestro::TnDMPowerParam& p) {
        std::vector<std::string> linhas;
        p.GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { linhas.push_back(n.Texto()); });
        return linhas;
    }
    // The list, then "Gravar": the error line, "" when it saved.
    std::string Gravar(kestro::TnDMPowerParam& p) {
        // Cleared first, or a message from an earlier action could be taken for this save's
        // refusal. After a save that works the tree is left as it is, and the success line can
        // still be read from it.
        p.GetMsgTree().Clear();
        if (Tab(p).Gravar()) return "";
        const std::vector<std::string> linhas = Mensagens(p);
        return linhas.empty() ? "(sem mensagem)" : linhas.back();
    }
    // A public way to the scripted answers for the lambdas of Recusa, which reach the fixture
    // through a reference and not through this.
    kestro::ui::ScriptedUserInterface& Pessoa() { return Ui; }
    // Items 1, 2, 4, 5 and 6 are in this account; item 3 is in 1231, so adding the account does
    // not bring it in.
    std::int64_t Conta = 1232;
};

// Item 3 is listed by its code and the account's addition brings the rest, so both ways of filling
// the list feed the same merge.
TEST_F(AglutinacaoLegado, AMergeOfThreeShapesAndItsCancellationGiveBackTheRowsBefore) {
    // Taken before anything is listed: it is the state that the cancellation has to give back at
    // the end.
    const std::string antes = Foto();
    auto p = Aglutinador({{"pNumeroNF", "4512"}});
    p->Executar();
    Incluir(*p, "3");
    EXPECT_EQ(Resumo(*p), "1 300,00");
    // Answers are queued ahead, because the question is asked and answered inside the action that
    // follows.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(p->ExecutarAction("actAdicionarObjetos"));
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Deseja realmente adicionar todos os itens da conta contábil 1232?"));
    // The account's items that can be merged, each with what it still has; the one listed stays once.
    kestro::TnClientDataSet& lista = dynamic_cast<kestro::TnDMPowerParamGrid&>(*p).nClientDataSet();
    // Item 3 was there, and 2 and 4 come from account 1232. Items 1, 5 and 6 are in that account
    // too and are passed over without an error, though listing them one by one is refused.
    ASSERT_EQ(lista.RecordCount(), 3);
    EXPECT_EQ(Resumo(*p), "3 1.400,00");
    EXPECT_TRUE(Tab(*p).TemAlteracao());

    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Gravar(*p), "");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Todos os patrimonios listados serão baixados completamente!"));
    EXPECT_EQ(Mensagens(*p).back(), "Aglutinação realizada com sucesso! Item criado: 7 - Conjunto de oficina");
    // A save that works empties the list and its summary, so the same origins cannot be sent twice
    // by pressing the button again.
    EXPECT_EQ(lista.RecordCount(), 0);
    EXPECT_EQ(Resumo(*p), "0 0,00");
    const kestro::Values novo = Db().PegarValoresCampo(
        "PATRIMONIOOBJCTB", "TIPOENTRADA, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, NUMEROITEM, CONTACTB, NUMERONF, "
                            "CODIGOPESSOA, BAIXADO, DATALCTOPAT, CODIGOPATRIMONIOOBJCTBORI",
        "CODIGOPATRIMONIOOBJCTB = 7");
    EXPECT_EQ(novo[0].AsInteger(), 4);
    // One unit, although the origins still had 5 + 3 + 6 = 14: the merge makes a single object out
    // of them.
    EXPECT_EQ(novo[1].AsInteger(), 1);
    // The sum of what the origins still had: 500 + (400 - 100) + 600.
    EXPECT_DOUBLE_EQ(novo[2].AsFloat(), 1400.0);
    EXPECT_DOUBLE_EQ(novo[3].AsFloat(), 10.0);
    EXPECT_EQ(novo[4].AsInteger(), 4);
    EXPECT_EQ(novo[5].AsInteger(), 1231);
    EXPECT_EQ(novo[6].AsInteger(), 4512);
    EXPECT_TRUE(novo[7].IsNull());
    EXPECT_EQ(novo[8].AsString(), "0");
    EXPECT_EQ(novo[9].AsDate(), D(2024, 3, 15));
    // With three origins this one-value column stays null; the links are the rows of
    // PATRIMONIOOBJGRUPO checked below, one for each origin.
    EXPECT_TRUE(novo[10].IsNull());
    EXPECT_EQ(Ler("PATRIMONIOOBJ", "DESCRPATRIMONIO", "CODIGOPATRIMONIOOBJ = (select CODIGOPATRIMONIOOBJ from "
                                                      "PATRIMONIOOBJCTB where CODIGOPATRIMONIOOBJCTB = 7)")
                  .AsString(),
              "Conjunto de oficina");
    EXPECT_TRUE(Ler("PATRIMONIOOBJ", "NUMEROCHAP", "DESCRPATRIMONIO = 'Conjunto de oficina'").IsNull());
    // The new item has one share with the whole 1,400.00 in the panel's cost centre. Item 4's
    // split between centres 5 and 7 is not carried over.
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCCUSTO", "VALORPATRIMONIO", "CODIGOPATRIMONIOOBJCTB = 7 and CODIGOCENTROCUSTO = 5")
                         .AsFloat(),
                     1400.0);
    EXPECT_EQ(Contar("PATRIMONIOOBJLFISICO", "CODIGOPATRIMONIOOBJCTB = 7 and CODIGOLOCALFISICO = 8"), 1);
    EXPECT_EQ(Contar("PATRIMONIOOBJGRUPO", "CODIGOPATRIMONIOOBJCTB = 7 and CODIGOPATRIMONIOOBJCTBORI in (2, 3, 4)"), 3);
    // Each origin written off as merged on the day before, for what it had left.
    auto baixas = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, TIPOBAIXA, DATABAIXA, QUANTIDADEBAIXA, VALORBAIXA "
                                   "from PATRIMONIOOBJBAIXA where TIPOBAIXA = 4 order by 1");
    ASSERT_EQ(baixas->RecordCount(), 3);
    // In the order of the item codes, 2, 3 and 4. Item 3 gives 3 units and 300.00, and its typed
    // loss is left out because the query asks for type 4 alone.
    const std::pair<int, double> esperadas[] = {{5, 500.0}, {3, 300.0}, {6, 600.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        // The merge is on 15/03, so the origins leave on 14/03 and the new item enters the next
        // day, with no day on which both count.
        EXPECT_EQ(baixas->Row(i)[2].AsDate(), D(2024, 3, 14));
        EXPECT_EQ(baixas->Row(i)[3].AsInteger(), esperadas[i].first);
        EXPECT_DOUBLE_EQ(baixas->Row(i)[4].AsFloat(), esperadas[i].second);
    }
    // The flag has to follow for item 3 as well: its two write-offs, 1 + 3 units, together reach
    // the 4 it was entered with.
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB in (2, 3, 4) and BAIXADO = '1'"), 3);

    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // The cancellation goes by the code of the merged item, not by that of an origin.
    ASSERT_EQ(Executar("TOvexDPCancAglutinarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "7"}}), "");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Deseja realmente realizar o cancelamento da aglutinação do item: "
                                             "Conjunto de oficina"));
    EXPECT_THAT(Linhas, testing::ElementsAre("Aglutinação do item: 7 cancelada com sucesso!"));
    // Item 3 has to return to "partially written off", with its typed loss kept, and item 4 to its
    // old shares. Comparing the whole picture also shows up leftovers that a check of single
    // columns would miss.
    EXPECT_EQ(Foto(), antes);
    // A queued answer still waiting would mean that one of the three questions was not asked.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// The last origin's write-off refuses (its shares moved on the merge's day, after its write-off's
// date): the new item, the earlier origins' write-offs and the group rows all go back.
TEST_F(AglutinacaoLegado, AFailureAtTheLastOriginsWriteOffLeavesNothing) {
    // Dated 15/03, after the write-off's 14/03 but not after the merge's own day. Item 4 can
    // therefore be listed, and the refusal comes only when its turn to be written off arrives.
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 4, 7, D(2024, 3, 15), 6, 600.0);
    // Taken after the extra share, which belongs to the starting state and has to survive the
    // rollback.
    const std::string antes = Foto();
    auto p = Aglutinador();
    for (const char* item : {"2", "3", "4"}) Incluir(*p, item);
    // The "Sim" is needed to get past the question; without it the save would stop before writing
    // and the test would prove nothing about undoing.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_EQ(Gravar(*p), "Operação cancelada! Não foi possível efetuar a operação!\r\nEste item contém uma "
                          "transferência de centro de custo com data posterior a data da baixa! As baixas e "
                          "transferências  devem ser sempre feitas sequêncialmente em ordem cronológica! Número do "
                          "lançamento: 4");
    EXPECT_EQ(Foto(), antes);
    // The list keeps its rows for the person to mend the cause.
    EXPECT_EQ(Resumo(*p), "3 1.400,00");
    EXPECT_TRUE(Tab(*p).TemAlteracao());
}

// One refusal at saving time. A case spoils either the panel, through params, or the data around
// it, through preparar, and starts otherwise from a merge that would be accepted.
struct Recusa {
    // More than a label: the loop compares it to tell the one case whose preparation changes the
    // rows of Foto, so renaming that case means changing both places.
    const char* nome;
    Params params;                                       // the panel's
    // May be empty, and is then skipped.
    std::function<void(AglutinacaoLegado&)> preparar;    // before the list is saved
    const char* mensagem;
};

// Covers two moments of refusal: an item as it is listed, which throws, and the list as it is
// saved, which answers through Gravar.
TEST_F(AglutinacaoLegado, MergeRefusalsWriteNothing) {
    const std::string antes = Foto();
    // Each row as it comes.
    {
        auto p = Aglutinador();
        for (const auto& [item, mensagem] :
             std::vector<std::pair<const char*, const char*>>{{"99", "O item 99 não existe nesta empresa!"},
                                                              {"5", "O item 5 já foi baixado completamente"},
                                                              {"1", "Item possui encargos, portanto não pode ser "
                                                                    "aglutinado! Excluido da lista."},
                                                              {"6", "O item 6 foi lançado em 15/03/2024"}}) {
            SCOPED_TRACE(item);
            EXPECT_THAT([&] { Incluir(*p, item); }, testing::ThrowsMessage<kestro::Exception>(HasSubstr(mensagem)));
        }
        Incluir(*p, "3");
        EXPECT_THAT([&] { Incluir(*p, "3"); },
                    testing::ThrowsMessage<kestro::Exception>(HasSubstr("O item 3 já está na lista!")));
        // The five refused inclusions left no trace: the list still has item 3 once, with its
        // 300.00.
        EXPECT_EQ(Resumo(*p), "1 300,00");
        // Nothing listed: nothing to save.
        p->ExecutarAction("actDeletarObjeto");
        EXPECT_EQ(Resumo(*p), "0 0,00");
        EXPECT_EQ(Gravar(*p), "Inclua na aba \"Aglutinar Item\" os itens a aglutinar!");
    }
    // No answer is queued except in the last case, since the others are expected to stop before
    // the question is put.
    const std::vector<Recusa> casos = {
        {"fora do exercício", {{"pDataLctoPat", "02/01/2025"}}, {}, "Data de aglutinação fora do exercício social"},
        {"janela do usuário", {},
         [](AglutinacaoLegado& f) {
             // The user's window opens on 01/04/2024, after the merge's 15/03/2024.
             f.Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01'");
         },
         "Data de aglutinação inválida pois este usuário é limitado no módulo Patrimônio."},
        {"conta sintética", {{"pContaCtb", "1200"}}, {}, "A conta contábil não deve ser sintética!"},
        {"conta não patrimonial", {{"pContaCtb", "3000"}}, {}, "A conta contábil deve ser uma conta patrimonial!"},
        {"centro sintético", {{"pCodigoCentroCusto", "6"}}, {}, "O Centro de Custo não pode ser Sintético!"},
        {"local sintético", {{"pCodigoLocalFisico", "9"}}, {}, "O Local Físico não pode ser Sintético!"},
        {"item baixado depois de listado", {},
         [](AglutinacaoLegado& f) { f.Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1' where "
                                                             "CODIGOPATRIMONIOOBJCTB = 2"); },
         "O item 2 já foi baixado completamente"},
        {"Não à pergunta", {}, [](AglutinacaoLegado& f) { f.Pessoa().AnswerButton(kestro::ui::Botao::Nao); },
         "Processo cancelado pelo usuário!"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so what the one before prepared is undone here: the user's
        // window and item 2's flag. Without this, the cases after "janela do usuário" would meet
        // that refusal instead of their own.
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null");
        Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '0' where CODIGOPATRIMONIOOBJCTB = 2");
        auto p = Aglutinador();
        Incluir(*p, "2");
        Incluir(*p, "3");
        // Set after the items are listed, so the listing passes with the usual values and it is
        // the save that meets the wrong one.
        for (const auto& [alias, valor] : c.params) p->SetParam(alias, valor);
        // Runs with the list already filled. Marking item 2 as written off at this point shows
        // that saving checks the items again and does not trust what was true when they were
        // listed.
        if (c.preparar) c.preparar(*this);
        EXPECT_THAT(Gravar(*p), HasSubstr(c.mensagem));
        // This case's own preparation changes item 2's flag, so its picture cannot equal the first
        // one even when the save writes nothing.
        if (std::string(c.nome) != "item baixado depois de listado") {
            EXPECT_EQ(Foto(), antes);
        }
    }
    // The "Não" of the last case was used, so that refusal did come from the question.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// A merge cancellation is refused while the merged item has moved on, or its month was
// calculated; once each is taken back it goes. A cancellation of the transfer that made an origin
// is refused while the merge stands.
TEST_F(AglutinacaoLegado, CancellationRefusalsAndWhatAMergeBlocks) {
    // Item 2 goes to branch 2 first; the item that transfer made (7) is merged with 3 and 4
    // into 8.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "2"}, {"pDataTransf", "05/03/2024"},
                                                  {"pCodigoEstab", "2"}, {"pContaCtb", "1232"}}),
              "");
    // Includes the transfer, so undoing the merge must give back item 7 in branch 2, not the state
    // before it moved.
    const std::string antes = Foto();
    auto p = Aglutinador();
    // 7 takes the place of 2, which went out with the transfer. It is in branch 2 while the panel
    // says branch 1: an origin may come from another branch.
    for (const char* item : {"7", "3", "4"}) Incluir(*p, item);
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Gravar(*p), "");
    // The merge standing, with nothing done to it. The obstacles below are set up and taken away
    // one at a time, and the state has to come back to this.
    const std::string aglutinado = Foto();
    const char* cancelar = "TOvexDPCancAglutinarPatObjCtb";
    const Params oito{{"pCodigoPatrimonioObjCtb", "8"}};

    // Asked for item 2 but refused because of 7, which the cancellation would have to delete while
    // the merge still depends on it.
    EXPECT_THAT(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "2"}}),
                HasSubstr("O item 7 a ser excluído foi aglutinado. Cancele a aglutinação dele"));
    // Item 4's write-off of 14/03 belongs to the merge. Taking it back alone would leave the item
    // in use twice, by itself and inside 8.
    EXPECT_THAT(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "4"}, {"pDataBaixa", "14/03/2024"}}),
                HasSubstr("Esta baixa foi feita pela aglutinação do item"));
    // 3 exists but is an origin, not a product of a merge; 99 does not exist. The two get
    // different messages.
    for (const char* item : {"3", "99"}) {
        SCOPED_TRACE(item);
        EXPECT_THAT(Executar(cancelar, {{"pCodigoPatrimonioObjCtb", item}}),
                    HasSubstr(std::string(item) == "3" ? "Este item não é aglutinado! Processo cancelado!"
                                                       : "Código do item inexistente!"));
    }
    // Its charges calculated.
    Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(8LL)},
                                 {"CONTACTB", Value(1231LL)}, {"DATAINICIAL", D(2024, 3, 15)},
                                 {"DATAFINAL", D(2024, 3, 31)}, {"VALORENCARGO", 5.0}, {"VALORPATRIMONIO", 1400.0},
                                 {"QUANTIDADE", 1}, {"CODIGOESTAB", 1}});
    EXPECT_THAT(Executar(cancelar, oito), HasSubstr("Já foi efetuada a apuração para este item."));
    // Removed before the next obstacle, or the same refusal would answer again and hide the one
    // being tested.
    Db().ExecutarSQLDireto("delete from PATRIMONIOENCCTB where CODIGOPATRIMONIOOBJCTB = 8");
    // The month of the origins' write-offs calculated.
    Apurar(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_THAT(Executar(cancelar, oito), HasSubstr("Já foi efetuada a apuração nesse período."));
    Db().ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    // Its cost-centre share moved later.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCCusto", {{"pCodigoPatrimonioObjCtb", "8"}, {"pDataTransf", "20/03/2024"},
                                                     {"pCodigoCentroCusto", "7"}}),
              "");
    EXPECT_THAT(Executar(cancelar, oito), HasSubstr("foi transferido de centro de custo depois desta data"));
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // Undone through its own cancellation, not by deleting rows, so it also shows that an item
    // made by a merge can be moved and moved back.
    ASSERT_EQ(Executar("TOvexDPCancTransfPatObjCCusto", {{"pCodigoPatrimonioObjCtb", "8"}, {"pDataLctoPat", "20/03/2024"}}),
              "");
    // Written off.
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "8"}, {"pTipoBaixa", "1"},
                                                  {"pDataBaixa", "20/03/2024"}}),
              "");
    EXPECT_THAT(Executar(cancelar, oito), HasSubstr("O item 8 a ser excluído já foi baixado."));
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Executar("TOvexDPCancBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "8"}, {"pDataBaixa", "20/03/2024"}}),
              "");
    // An origin of a later merge.
    auto segunda = Aglutinador({{"pDataLctoPat", "25/03/2024"}});
    // A merge with a single origin is accepted. Its date is ten days later because an item entered
    // on the merge's own day cannot be listed, as item 6 shows, and 8 was entered on 15/03.
    Incluir(*segunda, "8");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Gravar(*segunda), "");
    // Being merged also marks 8 as written off, yet the refusal names the merge, which is what the
    // person has to cancel first.
    EXPECT_THAT(Executar(cancelar, oito), HasSubstr("O item 8 a ser excluído foi aglutinado."));
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Executar(cancelar, {{"pCodigoPatrimonioObjCtb", "9"}}), "");
    // One comparison for the whole chain: cost-centre move, write-off and second merge, each taken
    // back, leave nothing behind in 8 or its origins.
    EXPECT_EQ(Foto(), aglutinado);
    // "Não" keeps it; "Sim" takes it back, and then the transfer can go too.
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    // The question comes after the checks, so reaching it means that none of the obstacles is
    // left.
    EXPECT_EQ(Executar(cancelar, oito), "Processo cancelado pelo usuário!");
    EXPECT_EQ(Foto(), aglutinado);
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Executar(cancelar, oito), "");
    EXPECT_EQ(Foto(), antes);
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // The same call that was refused at the start now passes, since item 7 is no longer in a
    // merge. The order is fixed: the later movement goes first.
    EXPECT_EQ(Executar("TOvexDPCancTransfPatObjCtb", {{"pCodigoPatrimonioObjCtb", "2"}}), "");
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// Makes the merge in the window, then drops the window to show what a job may do: not merge at
// all, and cancel only when the confirmation comes as a parameter.
TEST_F(AglutinacaoLegado, TheMergeCancellationFromJobModeNeedsPConfirmar) {
    auto p = Aglutinador();
    Incluir(*p, "2");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Gravar(*p), "");
    const std::string aglutinado = Foto();
    // No interface and no presenter: with nobody to answer a question or to see a dialog, the
    // processes run as a job would.
    Ctx().SetUI(nullptr);
    Ctx().SetApresentador({});
    std::ostringstream out, err;
    // The merge itself is made in the window only.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPAglutinarPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pDataLctoPat", "15/03/2024"},
                                   {"pContaCtb", "1231"}, {"pCodigoCentroCusto", "5"}, {"pCodigoLocalFisico", "8"},
                                   {"pDataGarantia", "15/03/2026"}},
                                  out, err),
              1);
    EXPECT_THAT(out.str(), HasSubstr("A aglutinação só pode ser feita na janela do programa"));
    // Emptied so that the next check reads the text of its own run alone.
    out.str("");
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancAglutinarPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "7"}}, out, err),
              1);
    EXPECT_THAT(out.str(), HasSubstr("pConfirmar=Sim"));
    // Compared after both failed runs: neither the merge nor the unconfirmed cancellation wrote
    // anything.
    EXPECT_EQ(Foto(), aglutinado);
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancAglutinarPatObjCtb",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "7"}, {"pConfirmar", "Sim"}},
                                  out, err),
              0)
        << out.str() << err.str();
    // The group rows go with the merge, and below item 2 is open again.
    EXPECT_EQ(Contar("PATRIMONIOOBJGRUPO"), 0);
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 2").AsString(), "0");
    // Puts the scripted interface back, so the fixture does not end with a null one.
    Ctx().SetUI(&Ui);
}

} // namespace
} // namespace ovex::test
