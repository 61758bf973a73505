// The credit utilities created by name from the loaded plug-in and run as job mode runs them:
// the regeneration over many assets, the CST change over a period and the CIAP update.
#include "pack/encargos/EncargosFixture.h"

#include "pack/bens/DicionarioBens.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/JobRunner.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace ovex::test {
namespace {

using testing::HasSubstr;

// Runs the credit processes by class name through the job runner, against the plug-in that SetUp
// loads, and judges them by exit code, captured text and the rows left in the tables.
// BemComCreditos writes an asset, its configuration and its credits; Job then runs a process over
// them and keeps both output streams in FSaida for Saida to return. Contar reads the outcome from
// PATCREDITODACON, and Falhar makes the database itself refuse chosen rows, which is how rollback
// is tested. Whatever comes from the plug-in has to be released before TearDown unloads it.
class UtilCreditos : public EncargosFixture {
protected:
    void SetUp() override {
        EncargosFixture::SetUp();
        // Processes look their company up before they run.
        if (!Db().PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 1"))
            Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        // The jobs find their classes by name, so nothing can run without the plug-in. A fatal
        // failure in SetUp also keeps the test body from running, and the message lists what
        // failed to load.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
        pack::RegistrarDicionarioBens(Ctx()); // as the asset register's plug-in does in the program
    }
    void TearDown() override {
        // The tests register a ScriptedUserInterface that is local to the test body and already
        // destroyed at this point, so the context must drop the pointer first.
        Ctx().SetUI(nullptr);
        // Instances of plug-in classes need the plug-in's code for their destruction, so they go
        // before the unload.
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        EncargosFixture::TearDown();
    }
    // 12 monthly instalments of 100.00 from January 2024, CST 50 / 50.
    std::int64_t BemComCreditos(int regra = 2, kestro::Date fim = D(31, 12, 2024)) {
        const auto bem = NovoBem(1200, D(1, 1, 2024));
        Alocar(bem, 1, 1200, D(1, 1, 2024));
        // 1200.00 over twelve months gives 100.00 a month. With regra 1 the asset ends up without
        // credits, and with fim on 31/05/2024 it gets five, January to May.
        Inserir("PATCFGDACON", {{"CODIGOBEM", bem},
                                {"TIPODACONCREDITO", regra},
                                {"DATAINICIAL", D(1, 1, 2024)},
                                {"DATAFINAL", fim},
                                {"BASECALCULO", 1200.0},
                                {"CDSITUATRIBUTPIS", 50},
                                {"CDSITUATRIBUTCOFINS", 50}});
        // Generated directly and not by a job, so the rows exist before the process under test
        // starts.
        pack::TOvexServicosDACON::GerarCreditosDaconBem(Ctx(), bem, kestro::Date());
        return bem;
    }
    // Counts over all assets unless the condition names a CODIGOBEM; with no matching row the
    // count is 0.
    long long Contar(const std::string& where) {
        return Db().PegarValorCampo("PATCREDITODACON", "count(*)", where).AsInteger();
    }
    // Clears FSaida first, so Saida() holds the last run alone. The error stream is appended after
    // the normal output, which lets a test look for a message without knowing which stream carried
    // it. The tests expect 0 for a finished run and 1 for one refused, cancelled or failed.
    int Job(const std::string& classe, const std::vector<std::pair<std::string, std::string>>& params) {
        FSaida.str("");
        std::ostringstream err;
        const int rc = kestro::ExecutarJob(Ctx(), classe, params, FSaida, err);
        FSaida << err.str();
        return rc;
    }
    std::string Saida() const { return FSaida.str(); }
    // The trigger raises only for rows that meet condicao, written in terms of NEW, so a run can
    // fail on one asset and not on another. Both names are fixed and nothing here drops them: call
    // it once per test.
    void Falhar(const std::string& tabela, const std::string& evento, const std::string& condicao) {
        Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_CREDITO 'falha forçada'");
        Db().ExecutarDDL(fmt::format("CREATE TRIGGER TG_TESTE_CREDITO FOR {} {} AS BEGIN IF ({}) THEN "
                                     "EXCEPTION E_TESTE_CREDITO; END",
                                     tabela, evento, condicao));
    }

    std::ostringstream FSaida;
};

// The job receives the range from a to encerrado, which takes in b and naoUtiliza through the
// order of creation, and starts at June 2024.
TEST_F(UtilCreditos, RegeneraOsBensComCreditoNoPeriodoMantendoOsCst) {
    const auto a = BemComCreditos();
    const auto b = BemComCreditos();
    const auto naoUtiliza = BemComCreditos(1);
    const auto encerrado = BemComCreditos(2, D(31, 5, 2024));
    // Instalment 6 is June and 8 is August. The next statement deletes from July on, so June's 73
    // is still there to be kept while August's is lost and has to come back as the configured 50.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 73 where PARCELA in (6, 8)");
    // Leaves a and b with six rows each, January to June; the 12 found later show that July to
    // December were written again.
    Db().ExecutarSQLDireto("delete from PATCREDITODACON where PERIODO >= '2024-07-01'");
    ASSERT_EQ(Job("TOvexDPRegerarCreditosDACON", {{"pCodigoEmpresa", "1"},
                                                  {"pCodigoBem", fmt::format("{}-{}", a, encerrado)},
                                                  {"pPeriodo", "06/2024"}}),
              0)
        << Saida();
    // Four assets are in the range but two count: naoUtiliza has no credits, and those of
    // encerrado end in May, before the period asked for.
    EXPECT_THAT(Saida(), HasSubstr("Bens Recalculados: 2"));
    EXPECT_THAT(Saida(), HasSubstr("Operação concluída!"));
    for (auto bem : {a, b})
        EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {}", bem)), 12);
    EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {} and PARCELA = 6 and CDSITUATRIBUTPIS = 73", a)),
              1); // typed, kept
    EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {} and PARCELA = 8 and CDSITUATRIBUTPIS = 50", a)),
              1); // lost before
    EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {}", naoUtiliza)), 0);
    EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {}", encerrado)), 5);
}

// The assets are given here as a list with a semicolon, not as a range.
TEST_F(UtilCreditos, RegeneracaoRecusaPeriodoContabilizadoEDesfazTudoNumaFalha) {
    const auto a = BemComCreditos();
    const auto b = BemComCreditos();
    // A posting in August stands after July, the month the regeneration asks for, so the job must
    // stop before touching the credits.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 3, D(1, 8, 2024), D(1, 8, 2024));
    EXPECT_EQ(
        Job("TOvexDPRegerarCreditosDACON",
            {{"pCodigoEmpresa", "1"}, {"pCodigoBem", fmt::format("{};{}", a, b)}, {"pPeriodo", "07/2024"}}),
        1);
    EXPECT_THAT(Saida(), HasSubstr("Já existem períodos contabilizados após o período informado!"));
    // Takes the posting away again; otherwise the second run would be refused for the same reason
    // and never reach the trigger.
    pack::ControleContabilizacaoPat(Ctx()).ExcluirContabilizacoesPeriodo(1, 0, D(1, 1, 2024),
                                                                         D(31, 12, 2024));

    // Marks all 24 rows, 2 assets x 12 months, so that one count below shows a row lost or back at
    // 50.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 73");
    // Inserts for a are accepted and those for b fail, so the message has to name b and the work
    // on a has to be undone with it.
    Falhar("PATCREDITODACON", "BEFORE INSERT", fmt::format("NEW.CODIGOBEM = {}", b));
    EXPECT_EQ(
        Job("TOvexDPRegerarCreditosDACON",
            {{"pCodigoEmpresa", "1"}, {"pCodigoBem", fmt::format("{};{}", a, b)}, {"pPeriodo", "03/2024"}}),
        1);
    EXPECT_THAT(Saida(), HasSubstr(fmt::format("Erro ao regerar créditos para o bem {}:", b)));
    EXPECT_EQ(Contar("CDSITUATRIBUTPIS = 73"), 24); // both assets as they were
}

TEST_F(UtilCreditos, TrocaDeCstNoPeriodoEFalhaNoMeioNaoMudaNada) {
    const auto a = BemComCreditos();
    const auto b = BemComCreditos();
    kestro::ui::ScriptedUserInterface ui;
    Ctx().SetUI(&ui);
    // Answers are queued before the run that asks the question.
    ui.AnswerButton(kestro::ui::Botao::Nao);
    // The order of the pairs matters: further down outros replaces values by position, 1 and 2 for
    // the months and 5 for the new CST.
    const std::vector<std::pair<std::string, std::string>> params = {
        {"pCodigoEmpresa", "1"},      {"pPeriodoInicial", "03/2024"},
        {"pPeriodoFinal", "05/2024"}, {"pAlterar", "3"},
        {"pCstAtual", "50"},          {"pCstNova", "53"}};
    EXPECT_EQ(Job("TOvexDPAlterarCstPisCofins", params), 1);
    EXPECT_THAT(Saida(), HasSubstr("Cancelado pelo usuário"));
    EXPECT_EQ(Contar("CDSITUATRIBUTPIS = 53"), 0);

    ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_EQ(Job("TOvexDPAlterarCstPisCofins", params), 0) << Saida();
    // Three months, March to May, for two assets: 6 rows.
    EXPECT_THAT(Saida(), HasSubstr("Número de registros alterados: 6"));
    EXPECT_EQ(
        Contar("CDSITUATRIBUTPIS = 53 and CDSITUATRIBUTCOFINS = 53 and PERIODO between '2024-03-01' and "
               "'2024-05-01'"),
        6);

    Falhar("PATCREDITODACON", "BEFORE UPDATE", fmt::format("NEW.CODIGOBEM = {}", b));
    // The question comes before the update, so even the run that fails on the trigger uses up an
    // answer.
    ui.AnswerButton(kestro::ui::Botao::Sim);
    auto outros = params;
    outros[1].second = "06/2024";
    outros[2].second = "08/2024";
    EXPECT_EQ(Job("TOvexDPAlterarCstPisCofins", outros), 1);
    EXPECT_THAT(Saida(), HasSubstr("Erro ao atualizar informações: "));
    // The 3 are March to May from the earlier run. Had June to August stayed written for a, there
    // would be 6.
    EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {} and CDSITUATRIBUTPIS = 53", a)), 3);

    // No answer is queued from here on, because these runs are refused by their checks.
    outros[1].second = "09/2024";
    outros[2].second = "08/2024";
    EXPECT_EQ(Job("TOvexDPAlterarCstPisCofins", outros), 1);
    EXPECT_THAT(Saida(), HasSubstr("Período inicial não pode ser maior que o período final!"));
    // Restores a valid period, so that the code 48 is the one thing wrong.
    outros[1].second = "06/2024";
    outros[5].second = "48";
    EXPECT_EQ(Job("TOvexDPAlterarCstPisCofins", outros), 1);
    // A code outside the dictionary's list is refused by the list itself, beside its field.
    EXPECT_THAT(Saida(), HasSubstr("Campo \"Valor Novo\": o código 48 não está na lista."));
    outros[5].second = "53";
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 6, 2024), D(1, 6, 2024));
    EXPECT_EQ(Job("TOvexDPAlterarCstPisCofins", outros), 1);
    EXPECT_THAT(Saida(), HasSubstr("Já existem períodos contabilizados após o período informado!"));
    // One Nao and two Sim were queued, and each was consumed.
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST_F(UtilCreditos, CstPisECstCofinsMudamCadaUmSoASuaColuna) {
    const auto bem = BemComCreditos();
    kestro::ui::ScriptedUserInterface ui;
    Ctx().SetUI(&ui);
    const struct {
        const char* Alterar;
        int Pis, Cofins;
    } casos[] = {{"1", 53, 50}, {"2", 50, 53}, {"3", 53, 53}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Alterar);
        // Puts the rows back at 50 / 50. The 53 left by the previous case would no longer match
        // pCstAtual.
        Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 50, CDSITUATRIBUTCOFINS = 50");
        ui.AnswerButton(kestro::ui::Botao::Sim);
        ASSERT_EQ(Job("TOvexDPAlterarCstPisCofins", {{"pCodigoEmpresa", "1"},
                                                    {"pPeriodoInicial", "03/2024"},
                                                    {"pPeriodoFinal", "03/2024"},
                                                    {"pAlterar", c.Alterar},
                                                    {"pCstAtual", "50"},
                                                    {"pCstNova", "53"}}),
                  0)
            << Saida();
        EXPECT_EQ(Contar(fmt::format("CODIGOBEM = {} and PERIODO = '2024-03-01' and CDSITUATRIBUTPIS = {} and "
                                     "CDSITUATRIBUTCOFINS = {}",
                                     bem, c.Pis, c.Cofins)),
                  1);
        // The other eleven months must not have changed in either column.
        EXPECT_EQ(Contar("PERIODO <> '2024-03-01' and (CDSITUATRIBUTPIS <> 50 or CDSITUATRIBUTCOFINS <> 50)"), 0);
    }
}

TEST_F(UtilCreditos, CiapRecusaEmpresaNaoConvertidaEApontaParaOsBens) {
    Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOBEM", 1}, {"CODIGOPATRIMONIOOBJCTB", 501}});
    Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOBEM", 2}, {"CODIGOPATRIMONIOOBJCTB", 502}});
    // PATHISTORICOCONVERSAO has no row for the company yet, and the job takes that as not
    // converted.
    EXPECT_EQ(Job("TOvexDPAtualizarCIAP", {{"pCodigoEmpresa", "1"}}), 1);
    EXPECT_THAT(Saida(), HasSubstr("A empresa selecionada não foi convertida!"));

    // Maps the old code 501 to asset 7001 and leaves 502 without a counterpart.
    Inserir("PATHISTORICOCONVERSAO", {{"CODIGOHISTORICOCONVERSAO", 1},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", 501},
                                      {"CODIGOBEM", 7001}});
    // The second pass shows that repeating the update succeeds and gives the same result.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(Job("TOvexDPAtualizarCIAP", {{"pCodigoEmpresa", "1"}}), 0) << Saida();
        EXPECT_THAT(Saida(), HasSubstr("Atualização efetuada com sucesso!"));
        EXPECT_EQ(Db().PegarValorCampo("LCTOBEM", "CODIGOBEM", "CHAVELCTOBEM = 1").AsInteger(), 7001);
        // Code 502 is not in the history, so its entry stays without an asset and does not stop
        // the job.
        EXPECT_TRUE(Db().PegarValorCampo("LCTOBEM", "CODIGOBEM", "CHAVELCTOBEM = 2").IsNull());
        EXPECT_EQ(Db().PegarValorCampo("LCTOBEM", "CODIGOPATRIMONIOOBJCTB", "CHAVELCTOBEM = 1").AsInteger(),
                  501);
    }
}

} // namespace
} // namespace ovex::test
