// The moves of a legacy item's distribution over cost centres and locations and their
// cancellation: each kind taken back to exactly the rows before, the origin recorded by a
// same-date replacement, the refusals of both with nothing written, and job mode.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/JobRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Runs the moves between cost centres and between locations through the same fixture: a test
// queues answers in Ui and rows in Distribuicao, runs a process by its class name, and compares
// the returned message and a Foto of the database with what it expects. The AoMostrar handler set
// in SetUp stands in for the person at the distribution dialog, so a move that opens one takes its
// rows from Distribuicao while it runs. An empty returned message means success. Rows and answers
// therefore have to be in place before the call, and a cancellation is judged by Foto being equal
// to the one taken before the move.
class PartilhaLegadoMovimento : public MovimentoLegadoFixture {
public:
    void SetUp() override {
        MovimentoLegadoFixture::SetUp();
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", Value(10LL)}, {"TIPOLOCALFISICO", 2},
                                {"CLASSIFLOCALFISICO", "2"}, {"DESCRLOCALFISICO", "Almoxarifado"}});
        ItemComHistorico();
        // The distribution dialogs get the rows of Distribuicao, typed as a person would.
        AoMostrar = [this](kestro::TnDMClientDataSet& d) {
            Dialogos.push_back(d.ClassName());
            // The class name is pushed first, so the count starts at 1: CancelarDialogo = 1
            // cancels the first dialog since Dialogos was last cleared, and 0 matches no dialog.
            if (CancelarDialogo == int(Dialogos.size())) {
                d.Form()->Executar("actClicarCancel");
                return;
            }
            for (const LinhaGrade& l : Distribuicao) EXPECT_EQ(Digitar(d, l), "");
            // A dialog whose rows leave nothing to distribute may have confirmed itself already,
            // so OK is pressed only when that has not happened.
            if (!d.Form()->Confirmado()) d.Form()->Executar("actClicarOK");
        };
    }
    // The share rows of item 1 on a day: place, quantity, value, origin.
    std::vector<std::string> Partilhas(const char* tabela, const char* data) {
        // The two tables differ in the name of the place column, and the origin column is that
        // name plus ORIG, so one query text serves both. Sorting by the first column makes the
        // result follow the place code and not the order of typing: rows typed for 7 and then 5
        // come back as 5, 7.
        const std::string coluna = std::string(tabela) == "PATRIMONIOOBJCCUSTO" ? "CODIGOCENTROCUSTO" : "CODIGOLOCALFISICO";
        auto ds = Db().ExecutarSQL("select " + coluna + ", QUANTIDADE, VALORPATRIMONIO, " + coluna + "ORIG from " +
                                       tabela + " where CODIGOPATRIMONIOOBJCTB = 1 and DATALCTOPAT = '" + data +
                                       "' order by 1");
        std::vector<std::string> linhas;
        for (std::size_t r = 0; r < std::size_t(ds->RecordCount()); ++r)
            linhas.push_back(ds->Row(r)[0].AsString() + " " + ds->Row(r)[1].AsString() + " " +
                             kestro::FormatarValorBr(ds->Row(r)[2].AsFloat()) + " <- " + ds->Row(r)[3].AsString());
        return linhas;
    }
    std::string Mover(const char* classe, Params params) {
        // The item and the day go in front, so a case that carries its own pDataTransf or
        // pCodigoPatrimonioObjCtb puts it after these. The refusal cases count on the later entry
        // taking effect.
        params.insert(params.begin(), {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "15/03/2024"}});
        return Executar(classe, params);
    }
    // Bound to item 1; the checks on items 99 and 2 call Executar directly.
    std::string Cancelar(const char* classe, const char* data) {
        return Executar(classe, {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataLctoPat", data}});
    }
    // Rows of place, quantity and value typed into a dialog when it opens. They stay until a test
    // assigns others, and a total move opens no dialog and so ignores them.
    std::vector<LinhaGrade> Distribuicao;
};

// One kind of move with the class that undoes it. An empty dialogo also tells the test to expect
// no dialog at all, and esperadas must be listed by place code, the order in which Partilhas
// returns the rows.
struct Movimento {
    const char* nome;
    const char* classe;
    const char* cancelamento;
    const char* tabela;
    Params params;
    std::vector<LinhaGrade> dialogo;
    std::vector<std::string> esperadas; // place quantity value <- origin
};

// The four cases share one item and are not reset in between: each relies on the cancellation of
// the one before having restored the rows.
TEST_F(PartilhaLegadoMovimento, EachMoveAndItsCancellationGiveBackTheRowsBefore) {
    // Every case distributes the 9 units and 900,00 the item has left: 4 + 5 units with 333,33 +
    // 566,67, or 0 + 9 units with 0,01 + 899,99. The last one shows that a share may have a value
    // without a quantity, and that a place can keep a part of its own, with itself as origin.
    const std::vector<Movimento> casos = {
        {"total por centro de custo", "TOvexDPTransfPatObjCCusto", "TOvexDPCancTransfPatObjCCusto",
         "PATRIMONIOOBJCCUSTO", {{"pTipoTransf", "1"}, {"pCodigoCentroCusto", "7"}, {"pNumeroNF", "981"}}, {},
         {"7 9 900,00 <- 5"}},
        {"espalhado em dois centros", "TOvexDPTransfPatObjCCusto", "TOvexDPCancTransfPatObjCCusto",
         "PATRIMONIOOBJCCUSTO", {{"pTipoTransf", "2"}}, {{7, 4, 333.33}, {5, 5, 566.67}},
         {"5 5 566,67 <- 5", "7 4 333,33 <- 5"}},
        {"total por local", "TOvexDPTransfPatObjLFisico", "TOvexDPCancTransfPatObjLFisico", "PATRIMONIOOBJLFISICO",
         {{"pTipoTransf", "1"}, {"pCodigoLocalFisico", "10"}}, {}, {"10 9 900,00 <- 8"}},
        {"espalhado em dois locais", "TOvexDPTransfPatObjLFisico", "TOvexDPCancTransfPatObjLFisico",
         "PATRIMONIOOBJLFISICO", {{"pTipoTransf", "2"}}, {{8, 0, 0.01}, {10, 9, 899.99}},
         {"8 0 0,01 <- 8", "10 9 899,99 <- 8"}},
    };
    // Taken once, outside the loop, so a difference left by one cancellation also shows in the
    // cases after it.
    const std::string antes = Foto();
    for (const Movimento& c : casos) {
        SCOPED_TRACE(c.nome);
        Distribuicao = c.dialogo;
        Dialogos.clear();
        ASSERT_EQ(Mover(c.classe, c.params), "");
        // The total kind asks nothing; the spread kind opens exactly one dialog, counted from the
        // clear above.
        EXPECT_EQ(Dialogos.size(), c.dialogo.empty() ? 0u : 1u);
        EXPECT_EQ(Partilhas(c.tabela, "2024-03-15"), c.esperadas);
        // The rows before the day stay as they were; the supplier left empty is stored as null.
        EXPECT_EQ(Contar(c.tabela, "CODIGOPATRIMONIOOBJCTB = 1 and DATALCTOPAT < '2024-03-15'"),
                  std::string(c.tabela) == "PATRIMONIOOBJCCUSTO" ? 3 : 1);
        // Partilhas has already fixed the number of rows on the day, so an equal count here means
        // that none of them has a supplier.
        EXPECT_EQ(Contar(c.tabela, "DATALCTOPAT = '2024-03-15' and CODIGOPESSOA is null"), long(c.esperadas.size()));
        ASSERT_FALSE(Linhas.empty());
        EXPECT_THAT(Linhas[0], HasSubstr("Transferido para "));

        // Queued before the run because the question is asked inside it; the move above needed no
        // answer.
        Ui.AnswerButton(kestro::ui::Botao::Sim);
        ASSERT_EQ(Cancelar(c.cancelamento, "15/03/2024"), "");
        // The exact match also shows that a run starts its own list of lines: the "Transferido
        // para" line of the move is no longer there.
        EXPECT_THAT(Linhas,
                    testing::ElementsAre("A transferência do Item número lançamento: 1 foi cancelada com sucesso!"));
        EXPECT_EQ(Foto(), antes);
    }
    // An answer left over would mean that one of the four cancellations did not ask its question.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// A second move on the same day replaces the first one's rows after "Sim" and records where the
// replaced shares came from; "Não" keeps the first. Its cancellation falls back to the day before.
TEST_F(PartilhaLegadoMovimento, ASameDayMoveReplacesTheFirstAndKeepsItsOrigin) {
    const std::string antes = Foto();
    ASSERT_EQ(Mover("TOvexDPTransfPatObjCCusto", {{"pTipoTransf", "1"}, {"pCodigoCentroCusto", "7"}}), "");
    // The state after the first move, which a refused replacement has to leave untouched.
    const std::string primeira = Foto();
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Mover("TOvexDPTransfPatObjCCusto", {{"pTipoTransf", "1"}, {"pCodigoCentroCusto", "5"}}),
              "Processo cancelado pelo usuário!");
    EXPECT_EQ(Foto(), primeira);

    Ui.AnswerButton(kestro::ui::Botao::Sim);
    // Adds up to 9 units and 900,00 again. The first move had put everything in centre 7, so an
    // origin of 5 for both rows can only come from the distribution before the day.
    Distribuicao = {{5, 3, 300.0}, {7, 6, 600.0}};
    ASSERT_EQ(Mover("TOvexDPTransfPatObjCCusto", {{"pTipoTransf", "2"}}), "");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Já houve uma transferência para este item nesta data."));
    // The dialog offered the distribution the day started from, not the one replaced.
    EXPECT_EQ(Partilhas("PATRIMONIOOBJCCUSTO", "2024-03-15"),
              (std::vector<std::string>{"5 3 300,00 <- 5", "7 6 600,00 <- 5"}));

    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Cancelar("TOvexDPCancTransfPatObjCCusto", "15/03/2024"), "");
    // One cancellation is enough for the two moves: the result is the state before the first, not
    // the one held in primeira.
    EXPECT_EQ(Foto(), antes);
}

// A refusal case: preparar changes the database or the fixture after the reset and before the
// snapshot, and may be left empty. mensagem is looked for as a part of the returned text.
struct Recusa {
    const char* nome;
    std::function<void(PartilhaLegadoMovimento&)> preparar;
    Params params;
    const char* mensagem;
};

TEST_F(PartilhaLegadoMovimento, MoveRefusalsWriteNothing) {
    const Params total{{"pTipoTransf", "1"}, {"pCodigoCentroCusto", "7"}};
    // Appends without removing, so a case's own value stands after the one in total; com({}) is
    // the valid total move, refused only because of what preparar did.
    const auto com = [&](Params p) {
        Params r = total;
        r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // Each case breaks one condition of a move to centre 7 on 15/03/2024. The date 15/03/2023 lies
    // before the item's entry and also outside the fiscal year, so its message fixes the order of
    // the two checks: the entry date comes first. The user's window starts on 01/04/2024, after
    // the move, and a write-off on the very day of the move is enough to refuse it.
    const std::vector<Recusa> casos = {
        {"item inexistente", {}, com({{"pCodigoPatrimonioObjCtb", "99"}}), "Item não encontrado"},
        {"item baixado", [](auto& f) { f.Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1'"); }, com({}),
         "Este item já foi baixado completamente!"},
        {"antes do lançamento", {}, com({{"pDataTransf", "15/03/2023"}}),
         "A data de transferência não pode ser menor do que a data de lançamento do item!"},
        {"fora do exercício", {}, com({{"pDataTransf", "02/01/2025"}}),
         "Data de transferência fora do exercício social da empresa!"},
        {"mês apurado", {}, com({{"pDataTransf", "20/02/2024"}}), "Já foi efetuada a apuração nesse período"},
        {"janela do usuário",
         [](auto& f) { f.Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01'"); }, com({}),
         "Data de transferência inválida pois este usuário é limitado no módulo Patrimônio."},
        {"baixa no mesmo dia",
         [](auto& f) { f.Db().ExecutarSQLDireto("update PATRIMONIOOBJBAIXA set DATABAIXA = '2024-03-15'"); }, com({}),
         "Este item contém uma baixa posterior ou igual a esta data"},
        {"local físico movido depois",
         [](auto& f) {
             // The later row is in the other dimension: a location move of 20/03 blocks a
             // cost-centre move of 15/03.
             f.Inserir("PATRIMONIOOBJLFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                                {"CODIGOLOCALFISICO", Value(10LL)}, {"DATALCTOPAT", D(2024, 3, 20)},
                                                {"QUANTIDADE", 9}, {"VALORPATRIMONIO", 900.0}, {"CODIGOUSUARIO", 1},
                                                {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 3, 20))}});
         },
         com({}), "Este item contém uma transferência de local físico com data posterior a esta data!"},
        {"empresa sem centro de custo",
         [](auto& f) { f.Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '0'"); }, com({}),
         "A empresa não está configurada para utilizar o centro de custo!"},
        {"centro sintético", {}, com({{"pCodigoCentroCusto", "6"}}), "O centro de custo 6 deve ser do tipo analítico."},
        {"centro inexistente", {}, com({{"pCodigoCentroCusto", "99"}}), "O centro de custo 99 não está cadastrado."},
        {"diálogo cancelado", [](auto& f) { f.CancelarDialogo = 1; }, {{"pTipoTransf", "2"}},
         "Processo cancelado pelo usuário!"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null");
        // The item is built anew for each case. The shares, charges and write-offs go before the
        // item rows they belong to.
        for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOENCCTB", "PATRIMONIOOBJBAIXA",
                              "PERIODOAPURADOPAT", "PATRIMONIOOBJCTB", "PATRIMONIOOBJ"})
            Db().ExecutarSQLDireto(std::string("delete from ") + t);
        ItemComHistorico();
        CancelarDialogo = 0;
        // CancelarDialogo = 1 counts from here, so names left by an earlier case would make the
        // dialog to cancel the wrong one.
        Dialogos.clear();
        if (c.preparar) c.preparar(*this);
        // Taken after preparar, whose own changes must not count as something the refused move
        // wrote.
        const std::string antes = Foto();
        EXPECT_THAT(Mover("TOvexDPTransfPatObjCCusto", c.params), HasSubstr(c.mensagem));
        EXPECT_EQ(Foto(), antes);
    }
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// The checks run in a fixed order on one history: first what is refused with two moves in place,
// then the cancellations that succeed, newest first.
TEST_F(PartilhaLegadoMovimento, CancellationRefusalsWriteNothing) {
    // Two moves of the cost-centre distribution, on 15/03 and 20/03.
    ASSERT_EQ(Mover("TOvexDPTransfPatObjCCusto", {{"pTipoTransf", "1"}, {"pCodigoCentroCusto", "7"}}), "");
    // Called directly because Mover sets the day to 15/03.
    ASSERT_EQ(Executar("TOvexDPTransfPatObjCCusto", {{"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "20/03/2024"},
                                                     {"pTipoTransf", "1"}, {"pCodigoCentroCusto", "5"}}),
              "");
    const std::string movido = Foto();
    const char* cc = "TOvexDPCancTransfPatObjCCusto";
    EXPECT_THAT(Executar(cc, {{"pCodigoPatrimonioObjCtb", "99"}, {"pDataLctoPat", "20/03/2024"}}),
                HasSubstr("Código do item inexistente!"));
    // Refused without a question, so no answer is queued; the same call succeeds below once the
    // move of 20/03 is gone.
    EXPECT_THAT(Cancelar(cc, "15/03/2024"),
                HasSubstr("Este item contém uma transferência de centro de custo com data posterior a esta data!"));
    // The item's first distribution was typed, not moved; it lies before the year here as well.
    EXPECT_THAT(Cancelar(cc, "16/03/2023"), HasSubstr("Data de transferência fora do exercício social"));
    EXPECT_THAT(Cancelar(cc, "20/02/2024"), HasSubstr("Já foi efetuada a apuração nesse período"));
    // A day without rows is told after the question, as the question comes first.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_EQ(Cancelar(cc, "25/03/2024"), "Não foram encontradas transferências deste item nesta data!");
    Ui.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Cancelar(cc, "20/03/2024"), "Processo cancelado pelo usuário!");
    // Charges split over the centres lead to a question; "Não" keeps everything.
    Inserir("PATRIMONIOENCCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(1LL)},
                                    {"CODIGOCENTROCUSTO", Value(5LL)}, {"DATAINICIAL", D(2024, 1, 1)},
                                    {"DATAFINAL", D(2024, 1, 31)}, {"CONTACTB", Value(1231LL)},
                                    {"VALORENCARGO", 7.5}});
    // The answers are used in order: "Sim" to the cancellation itself, "Não" to the question about
    // the charges.
    Ui.AnswerButton(kestro::ui::Botao::Sim).AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_EQ(Cancelar(cc, "20/03/2024"), "Processo cancelado pelo usuário!");
    // The charge row was inserted after movido was taken and the two must still be equal, so Foto
    // does not cover PATRIMONIOENCCCUSTO. That is why its row is counted separately further down.
    EXPECT_EQ(Foto(), movido);
    // A write-off after the day stands on the moved distribution.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJBAIXA set DATABAIXA = '2024-03-22'");
    EXPECT_THAT(Cancelar(cc, "20/03/2024"), HasSubstr("Este item contém uma baixa posterior ou igual a esta data"));
    // Back to the date the write-off had, as it would otherwise go on blocking the cancellations
    // below.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJBAIXA set DATABAIXA = '2024-01-10'");
    EXPECT_EQ(Foto(), movido);

    // Newest first, the charges kept.
    Ui.AnswerButton(kestro::ui::Botao::Sim).AnswerButton(kestro::ui::Botao::Sim);
    // With the charge row present each cancellation asks twice, hence two answers per call.
    ASSERT_EQ(Cancelar(cc, "20/03/2024"), "");
    Ui.AnswerButton(kestro::ui::Botao::Sim).AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Cancelar(cc, "15/03/2024"), "");
    EXPECT_EQ(Contar("PATRIMONIOENCCCUSTO"), 1);
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO", "DATALCTOPAT >= '2024-03-15'"), 0);

    // An item whose first distribution lies inside the year.
    InserirItem(2, 2, D(2024, 3, 5), 2, 200.0);
    // Its date is inside the fiscal year and in a month without a calculation, so the request gets
    // past the checks that stopped 16/03/2023 and 20/02/2024 and reaches the one for the initial
    // distribution.
    Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(2LL)},
                                    {"CODIGOCENTROCUSTO", Value(5LL)}, {"DATALCTOPAT", D(2024, 3, 5)}, {"QUANTIDADE", 2},
                                    {"VALORPATRIMONIO", 200.0}, {"CODIGOUSUARIO", 1},
                                    {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 3, 5))}});
    EXPECT_THAT(Executar(cc, {{"pCodigoPatrimonioObjCtb", "2"}, {"pDataLctoPat", "05/03/2024"}}),
                HasSubstr("Nesta data está a distribuição inicial do item"));
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO", "CODIGOPATRIMONIOOBJCTB = 2"), 1);
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// Job mode: a total move runs whole; its cancellation stops at its question unless pConfirmar=Sim.
// The abstract bases are registered but cannot be created.
TEST_F(PartilhaLegadoMovimento, FromJobModeAndTheBases) {
    // Without an interface and a presenter, questions and dialogs have nobody to answer them. Ui
    // is put back below, before the last checks.
    Ctx().SetUI(nullptr);
    Ctx().SetApresentador({});
    std::ostringstream out, err;
    // pTipoTransf is left out and the move is a total one. The job returns 0 for success and 1 for
    // a refusal.
    ASSERT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPTransfPatObjLFisico",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}, {"pDataTransf", "15/03/2024"},
                                   {"pCodigoLocalFisico", "10"}},
                                  out, err),
              0)
        << out.str() << err.str();
    EXPECT_THAT(out.str(), HasSubstr("Transferido para Local Físico: 10 - Almoxarifado"));
    const std::string movido = Foto();
    // Emptied so that the next check sees the output of the next job alone.
    out.str("");
    const std::vector<std::pair<std::string, std::string>> cancelar{
        {"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"}, {"pDataLctoPat", "15/03/2024"}};
    // Without pConfirmar the job ends at the question, and its output names the parameter that
    // would answer it.
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancTransfPatObjLFisico", cancelar, out, err), 1);
    EXPECT_THAT(out.str(), HasSubstr("pConfirmar=Sim"));
    EXPECT_EQ(Foto(), movido);
    auto confirmado = cancelar;
    confirmado.emplace_back("pConfirmar", "Sim");
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPCancTransfPatObjLFisico", confirmado, out, err), 0)
        << out.str() << err.str();
    EXPECT_EQ(Contar("PATRIMONIOOBJLFISICO", "DATALCTOPAT = '2024-03-15'"), 0);
    // The multiple move needs its dialog, which job mode cannot show.
    out.str("");
    EXPECT_EQ(kestro::ExecutarJob(Ctx(), "TOvexDPTransfPatObjLFisico",
                                  {{"pCodigoEmpresa", "1"}, {"pCodigoPatrimonioObjCtb", "1"},
                                   {"pDataTransf", "15/03/2024"}, {"pTipoTransf", "2"}},
                                  out, err),
              1);
    EXPECT_THAT(out.str(), HasSubstr("só pode ser informada na janela do programa"));
    Ctx().SetUI(&Ui);
    // The bases are known to the class registry, yet creating one throws, and no action leads to
    // them.
    for (const char* base : {"TOvexDPTransfPatObjBase", "TOvexDPCancTransfPatObjBase"}) {
        EXPECT_TRUE(Ctx().Classes().IsRegistered(base));
        EXPECT_THAT([&] { Ctx().CriarDMNovo(base); },
                    testing::ThrowsMessage<kestro::Exception>(HasSubstr("não pode ser criada por si")));
        EXPECT_EQ(Ctx().Actions().FindByClass(base), nullptr);
    }
}

} // namespace
} // namespace ovex::test
