// The item purge over the legacy fixture's company, with items of 2025 beside its calculated and
// posted 2024: which items each filter selects, which of them stay and why, what goes with an
// item, and the question that guards the run.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using kestro::ui::Botao;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// Runs the purge process TOvexDPLimparPatrimonioObjPat over nine seeded items of 2025 that differ
// in value, account, user, origin and history, then checks the rows and messages left behind.
// Limpar adds a test's filters to the default ones, starts the run and keeps the process in
// FLimpar, where the tests read its messages; Restantes reads the surviving items from the table.
// A run that passes its parameter checks asks for confirmation, so the answer has to be queued in
// FUi before Limpar is called. The same seed serves the table of filter cases and the single tests
// on dependents, refusals, the job and rollback.
class LimparItensBase : public SaldosFixture {
protected:
    void SetUp() override {
        SaldosFixture::SetUp();
        const kestro::Date d = D(10, 1, 2025);
        Item(1, 20, 20, 1231, 1, d, 100, 0);
        // Object 21 has type 2, which is why the run with pTipo=1 leaves item 21 in place while it
        // deletes its neighbours of the same date.
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", 21}, {"TIPOPATRIMONIO", 2},
                                  {"DATALCTOPAT", d}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 200.0},
                                  {"DESCRPATRIMONIO", "Reavaliação"}});
        Item(1, 21, 21, 1231, 1, d, 200, 0);
        Item(1, 22, 22, 1231, 1, D(15, 1, 2025), 300, 0);
        Item(1, 23, 23, 1231, 1, D(15, 1, 2025), 400, 0);
        // The write-offs take 300 of 300 from item 22 and 100 of 400 from item 23. With
        // pSituacao=1 item 22 is therefore left out of the selection, and with pSituacao=2 it is
        // the only one deleted.
        Baixa(22, 1, D(20, 1, 2025), 2, 1, 300, 300);
        Baixa(23, 1, D(20, 1, 2025), 2, 2, 400, 100);
        Item(1, 24, 24, 1231, 1, D(1, 2, 2025), 500, 0);
        // Item 25 sits on item 24's object and names 24 as its origin, but has its own account and
        // a value of 50. A value or account filter can thus select one of the pair without the
        // other.
        Item(1, 25, 24, 1232, 1, D(10, 2, 2025), 50, 0, {{"CODIGOPATRIMONIOOBJCTBORI", 24}, {"TIPOENTRADA", 3}});
        Item(1, 26, 26, 1231, 1, D(15, 2, 2025), 600, 0);
        // Nothing in this entry names item 26 except the origin key, which ends in its number. It
        // is what makes the purge refuse the item as already posted.
        Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 900}, {"CODIGOESTAB", 1},
                            {"DATALCTOCTB", D(28, 2, 2025)}, {"CONTACTBDEB", 3611}, {"CONTACTBCRED", 1231},
                            {"VALORLCTOCTB", 600.0}, {"CHAVEORIGEM", "PAT20250228V0000000026"},
                            {"CODIGOORIGLCTOCTB", "IM"}});
        Item(1, 27, 27, 1231, 1, D(20, 2, 2025), 700, 0);
        // A charge for February 2025 is enough to keep item 27, whatever filter selects it.
        Encargos(1, 27, 1231, D(1, 2, 2025), D(28, 2, 2025), 5);
        Item(1, 28, 28, 1232, 2, D(1, 3, 2025), 800, 0, {{"CODIGOUSUARIO", 2}});
        // Item 20 gets a row in three dependent tables: the cost-centre split, the percentage and
        // LCTOBEM. The first two must disappear with the item, while the LCTOBEM row only loses
        // its link.
        Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 20, 5, D(10, 1, 2025), 100);
        Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 20},
                                      {"DATAINICIAL", D(1, 2, 2025)}, {"DATAFINAL", D(31, 12, 2025)},
                                      {"PERCENTUAL", 15.0}});
        Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOBEM", 1}, {"CODIGOPATRIMONIOOBJCTB", 20}});
        // An object that lost its items before the run.
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", 40}, {"TIPOPATRIMONIO", 1},
                                  {"DATALCTOPAT", d}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 1.0},
                                  {"DESCRPATRIMONIO", "Sem itens"}});
    }
    // The extra parameters go after the defaults, so a case that sets pTipo or pSituacao passes
    // that name twice and relies on the later value taking effect. The result is the run's
    // success, which is also true when the user answers no.
    bool Limpar(const std::vector<std::pair<std::string, std::string>>& extra) {
        FLimpar = &Processo("TOvexDPLimparPatrimonioObjPat");
        // The panel's initial values, as the window shows them.
        std::vector<std::pair<std::string, std::string>> params{{"pCodigoEmpresa", "1"}, {"pTipo", "0"}, {"pSituacao", "0"}};
        params.insert(params.end(), extra.begin(), extra.end());
        return Rodar(*FLimpar, params);
    }
    // Sorted by item number, because the expected lists are compared element by element and in
    // order.
    std::vector<std::string> Restantes() {
        std::vector<std::string> itens;
        const auto ds = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 "
                                         "order by 1");
        for (int r = 0; r < ds->RecordCount(); ++r) itens.push_back(ds->Row(std::size_t(r))[0].AsString());
        return itens;
    }
    // Null until the first Limpar, and pointed at the process again by each later one, so read
    // messages right after the run they belong to.
    kestro::TnDMPowerParam* FLimpar = nullptr;
};

struct CasoLimpeza {
    const char* Nome;
    // Only what differs from the defaults that Limpar supplies.
    std::vector<std::pair<std::string, std::string>> Params;
    std::vector<std::string> Restantes; // company 1's items after the run
    // Each text must equal one whole message, leading number included. Other messages may be
    // present, and an empty list checks none.
    std::vector<std::string> Mensagens;
};

void PrintTo(const CasoLimpeza& c, std::ostream* os) { *os << c.Nome; }

// The parameter interface is added here and not in the base, so the TEST_F tests can use the same
// seed without being repeated for each case.
class LimparItens : public LimparItensBase, public testing::WithParamInterface<CasoLimpeza> {};

const std::vector<std::string> Antigos{"1", "2", "3", "4", "5", "6", "7", "8"};
// Appends without sorting: the second list must be ascending and start above 8 to match the order
// Restantes returns.
std::vector<std::string> Mais(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::pair<std::string, std::string> Ano2025[] = {{"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/12/2025"}};
// Puts the two dates ahead of the case's own filters; called with no argument it selects the whole
// of 2025.
std::vector<std::pair<std::string, std::string>> Em2025(std::vector<std::pair<std::string, std::string>> p = {}) {
    p.insert(p.begin(), std::begin(Ano2025), std::end(Ano2025));
    return p;
}
const char* const Apuracao27 = "1 Não foi possível deletar o item: 27 pois já existe apuração para este bem!";
const char* const Lancado26 = "1 Não foi possível deletar o item: 26 pois já existem lançamentos contábeis deste item!";

// For the whole year, nine items are selected, 27 is refused for its charge and 26 for its
// posting, which gives the count of 7. The value limits are inclusive: 50 to 100,00 removes item
// 25 at exactly 50 and item 20 at exactly 100.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimparItens,
    testing::Values(
        // The derived item 25 goes first, then its origin 24; the object without items counts as lost.
        CasoLimpeza{"todo o ano", Em2025(), Mais(Antigos, {"26", "27"}),
                    {Apuracao27, Lancado26, "5 Operação concluída com sucesso!", "5 Itens deletados: 7",
                     "5 Objetos perdidos deletados: 1"}},
        CasoLimpeza{"aquisições", Em2025({{"pTipo", "1"}}), Mais(Antigos, {"21", "26", "27"}), {}},
        // Written off by value (22) leaves the active ones; in part (23) it stays active.
        CasoLimpeza{"ativos", Em2025({{"pSituacao", "1"}}), Mais(Antigos, {"22", "26", "27"}), {}},
        CasoLimpeza{"baixados", Em2025({{"pSituacao", "2"}}),
                    Mais(Antigos, {"20", "21", "23", "24", "25", "26", "27", "28"}),
                    {"5 Operação concluída com sucesso!", "5 Itens deletados: 1", "5 Objetos perdidos deletados: 1"}},
        CasoLimpeza{"valores nos limites", Em2025({{"pValorMinimo", "50"}, {"pValorMaximo", "100,00"}}),
                    Mais(Antigos, {"21", "22", "23", "24", "26", "27", "28"}), {}},
        CasoLimpeza{"origem de um item que fica", Em2025({{"pValorMinimo", "500"}, {"pValorMaximo", "500"}}),
                    Mais(Antigos, {"20", "21", "22", "23", "24", "25", "26", "27", "28"}),
                    {"1 Não foi possível deletar o item: 24 pois ele gera itens apartir dele que não serão deletados!",
                     "5 Operação concluída com sucesso!", "5 Objetos perdidos deletados: 1"}},
        CasoLimpeza{"usuário", Em2025({{"pCodigoUsuario", "2"}}),
                    Mais(Antigos, {"20", "21", "22", "23", "24", "25", "26", "27"}), {}},
        CasoLimpeza{"conta", Em2025({{"pContaCtb", "1232"}}), Mais(Antigos, {"20", "21", "22", "23", "24", "26", "27"}),
                    {}},
        // 2024 is calculated and posted: every item stays, each with why.
        CasoLimpeza{"ano apurado",
                    {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
                    Mais(Antigos, {"20", "21", "22", "23", "24", "25", "26", "27", "28"}),
                    {"1 Não foi possível deletar o item: 8 pois já existe apuração no mês do seu lançamento!",
                     "1 Não foi possível deletar o item: 7 pois ele gera itens apartir dele que não serão deletados!",
                     "1 Não foi possível deletar o item: 4 pois já existe apuração para este bem!"}},
        CasoLimpeza{"nada encontrado",
                    {{"pDataInicial", "01/01/2030"}, {"pDataFinal", "31/12/2030"}},
                    Mais(Antigos, {"20", "21", "22", "23", "24", "25", "26", "27", "28"}),
                    {"0 Não foram encontrados itens com estes filtros! Processo Cancelado!"}}),
    [](const testing::TestParamInfo<CasoLimpeza>& info) {
        std::string nome = info.param.Nome;
        for (char& c : nome)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return nome;
    });

TEST_P(LimparItens, SelecionaERecusa) {
    const CasoLimpeza& c = GetParam();
    FUi.AnswerButton(Botao::Sim);
    // The return value is not checked here; a case is judged by the surviving items and the
    // messages.
    Limpar(c.Params);
    EXPECT_THAT(Restantes(), ElementsAreArray(c.Restantes));
    const std::vector<std::string> msgs = Mensagens(*FLimpar);
    for (const std::string& m : c.Mensagens) EXPECT_THAT(msgs, testing::Contains(m));
}

// A maximum of 300 selects items 20, 21, 22 and 25. Of the objects numbered from 20 up, 20, 21 and
// 22 go with their items and 40 goes as lost, which leaves 23, 24, 26, 27 and 28.
TEST_F(LimparItensBase, OItemLevaOQueDependeDele) {
    FUi.AnswerButton(Botao::Sim);
    ASSERT_TRUE(Limpar(Em2025({{"pValorMaximo", "300"}}))) << testing::PrintToString(Mensagens(*FLimpar));
    EXPECT_THAT(Restantes(), ElementsAreArray(Mais(Antigos, {"23", "24", "26", "27", "28"})));
    // Items 20 and 22 are the ones seeded with such rows: the split and the percentage belong to
    // 20, the write-off to 22. Item 23's write-off is outside the list because that item stays.
    for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJPERC", "PATRIMONIOOBJBAIXA"})
        EXPECT_EQ(Db().PegarValorCampo(t, "count(*)", "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB in (20, 21, 22, 25)")
                      .AsInteger(),
                  0)
            << t;
    EXPECT_TRUE(Db().PegarValorCampo("LCTOBEM", "CODIGOPATRIMONIOOBJCTB", "CHAVELCTOBEM = 1").IsNull());
    // Object 24 keeps its item 24; the others' objects went with their last item.
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOOBJ", "count(*)", "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJ >= 20").AsInteger(),
              5);
    EXPECT_THAT(Mensagens(*FLimpar), testing::Contains("5 Itens deletados: 4"));
}

TEST_F(LimparItensBase, PerguntaRecusasEJob) {
    const std::vector<std::string> antes = Restantes();
    // "Não" ends the run without a word.
    FUi.AnswerButton(Botao::Nao);
    EXPECT_TRUE(Limpar(Em2025()));
    EXPECT_THAT(Mensagens(*FLimpar), testing::IsEmpty());
    EXPECT_THAT(FUi.Texts().back(), HasSubstr("Deseja realmente efetuar a limpeza dos itens desta empresa?"));
    EXPECT_EQ(Restantes(), antes);

    // The number of questions so far. The three refusals that follow must leave it unchanged,
    // which shows that the parameters are checked before the user is asked.
    const std::size_t perguntas = FUi.Texts().size();
    EXPECT_FALSE(Limpar({{"pDataInicial", "31/12/2025"}, {"pDataFinal", "01/01/2025"}}));
    EXPECT_THAT(Mensagens(*FLimpar), testing::Contains(HasSubstr("A data final não pode ser menor que a data inicial!")));
    EXPECT_FALSE(Limpar(Em2025({{"pValorMinimo", "500"}, {"pValorMaximo", "100"}})));
    EXPECT_THAT(Mensagens(*FLimpar), testing::Contains(HasSubstr("O valor máximo não pode ser menor que o valor mínimo!")));
    // Limits entries to the first half of 2025, so a run that reaches 31/12/2025 falls outside.
    // The limit is cleared again below, or the job would be refused for it as well.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2025-01-01', DATAFINALLCTOUSU = '2025-06-30' "
                           "where CODIGOEMPRESA = 1");
    EXPECT_FALSE(Limpar(Em2025()));
    EXPECT_THAT(Mensagens(*FLimpar),
                testing::Contains(HasSubstr("Data inválida pois este usuário é limitado no módulo Patrimônio.")));
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null, DATAFINALLCTOUSU = null");
    EXPECT_EQ(FUi.Texts().size(), perguntas);
    EXPECT_EQ(Restantes(), antes);

    // Without a person the question needs pConfirmar=Sim.
    Ctx().SetUI(nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPLimparPatrimonioObjPat",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/12/2025"}},
                                  out, err),
              1);
    EXPECT_THAT(out.str() + err.str(), HasSubstr("Deseja realmente efetuar a limpeza"));
    EXPECT_EQ(Restantes(), antes);
    // Fresh streams, so that the text of the refused job cannot satisfy the check on this one.
    std::ostringstream out2, err2;
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPLimparPatrimonioObjPat",
                                  {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/12/2025"},
                                   {"pConfirmar", "Sim"}},
                                  out2, err2),
              0)
        << out2.str() << err2.str();
    EXPECT_THAT(out2.str(), HasSubstr("Itens deletados: 7"));
    Ctx().SetUI(&FUi);
}

TEST_F(LimparItensBase, FalhaDesfazTudo) {
    // The trigger makes the database itself fail when item 20 is deleted, an error that none of
    // the purge's own checks can foresee.
    Db().ExecutarDDL("CREATE EXCEPTION E_FALHA_TESTE 'falha na limpeza'");
    Db().ExecutarDDL("CREATE TRIGGER T_FALHA_TESTE FOR PATRIMONIOOBJCTB BEFORE DELETE AS BEGIN IF (OLD.CODIGOPATRIMONIOOBJCTB "
                     "= 20) THEN EXCEPTION E_FALHA_TESTE; END");
    // Makes the run prepare its statements anew, now that the trigger exists.
    Db().ClearStatementCache();
    const std::vector<std::string> antes = Restantes();
    FUi.AnswerButton(Botao::Sim);
    EXPECT_FALSE(Limpar(Em2025()));
    EXPECT_THAT(Mensagens(*FLimpar),
                testing::Contains(HasSubstr("Operação cancelada! Não foi possível efetuar a operação!")));
    EXPECT_EQ(Restantes(), antes);
    // The object without items must survive too: the rollback covers the whole run and not just
    // the items.
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOOBJ", "count(*)", "CODIGOPATRIMONIOOBJ = 40").AsInteger(), 1);
}

} // namespace
} // namespace ovex::test
