// Job mode: a process run by name from the command line, its tree printed, its exit code.
#include "ProcessFixture.h"

#include "kestro/process/JobRunner.h"
#include "kestro/ui/UserInterface.h"

#include <sstream>
#include <stdexcept>

namespace kestro::test {
namespace {

// One process whose pModo picks the way a run ends: normal lines, an exception, an abort, an error
// line, a question, or a failure foreign to the framework. The modes that insert a company do so
// first, so the number of rows left tells whether the work was kept or undone.
class TTesteJob : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

protected:
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                                  .Required = true});
        npqPowerParam().AddParam({.Alias = "pModo", .Kind = TnParamKind::Inteiro});
        // Gives the process pConfirmar, with which the runs below answer its questions. An alias
        // the process does not have makes the run fail with code 2.
        CriarParamConfirmar();
    }
    void Executar() override {
        TnDMPowerParam::Executar();
        app::Context& ctx = GetContext();
        switch (ParamInteiro("pModo")) {
        case 0: {
            TnMsgNode* empresa = MsgTree(ntMsgConfirmacao, "Empresa " + Param("pCodigoEmpresa"));
            MsgTree(ntMsgInformacao, ctx.GetGlobals().EhExecutorJobs() ? "em modo job" : "com usuário", empresa);
            // empresa is a root, so Parent() is null and the second branch adds "mês" under it.
            // That argument is evaluated before the outer call, which then hangs "detalhe" under
            // "mês", two levels deep.
            MsgTree(ntMsgAviso, "detalhe", empresa->Parent() ? nullptr : MsgTree(ntMsgInformacao, "mês", empresa));
            // Goes to the plain list, which is printed after the whole tree.
            Msg(ntMsgConfirmacao, "Operação concluída!");
            // The last argument is the position of the default button, here Nao. The answer is not
            // used: this mode only checks the line that reports it.
            ctx.UI()->nMessageDlg("Deseja continuar?", ui::TipoDlg::Confirmacao, {ui::Botao::Sim, ui::Botao::Nao}, 1);
            break;
        }
        case 1:
            // The exception must take this row with it: the run ends with code 1 and no company
            // left.
            InserirEmpresa(ctx.Db(), 1);
            throw Exception("Falha no job");
        case 4:
            // Written before the question: the job that stops there leaves nothing behind.
            InserirEmpresa(ctx.Db(), 1);
            // The result is the position of the button, so 0 means Sim.
            if (ctx.UI()->nMessageDlg("Excluir os lançamentos?", ui::TipoDlg::Confirmacao,
                                      {ui::Botao::Sim, ui::Botao::Nao}, 1) == 0)
                MsgTree(ntMsgConfirmacao, "Excluídos");
            break;
        case 2:
            InserirEmpresa(ctx.Db(), 1);
            // No break is needed because Abort leaves by exception. Falling into the next case
            // would add another row and an error line.
            Abort();
        case 3:
            InserirEmpresa(ctx.Db(), 1);
            // An error line without an exception: the row stays, yet the exit code is 1.
            MsgTree(ntMsgErro, "Erro escrito pelo processo");
            break;
        case 5: // a stored description with a terminal's commands in it
            // The literal is split after \x9b because a hexadecimal escape takes every hex digit
            // that follows and would swallow the "31". The pair \xc2\x9b is one control character
            // in UTF-8, so it must become a single blank, while the line break is kept.
            MsgTree(ntMsgInformacao, "Bem 7 - Mesa\x1b[2J\x1b]0;titulo\x07\rTorno\xc2\x9b" "31m fim\ncontinua");
            break;
        default:
            // Not an Exception of the framework, so the run ends with code 2 and the text goes to
            // the error stream instead of the output.
            throw std::runtime_error("falha fora do framework");
        }
    }
};

// Registered but not as a process, to show that being a known class is not enough to be run as a
// job.
class TTesteNaoProcesso : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

class JobRunnerTest : public ProcessoTest {
protected:
    void SetUp() override {
        ProcessoTest::SetUp();
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteJob>("TTesteJob", app::ClassKind::Process));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteNaoProcesso>("TTesteNaoProcesso", app::ClassKind::Other));
    }
    int Run(const std::string& className, const std::vector<std::pair<std::string, std::string>>& params) {
        // Both streams accumulate, so they are emptied for each run; otherwise a second run in one
        // test would still find the text of the first.
        Out.str("");
        Err.str("");
        return ExecutarJob(Ctx, className, params, Out, Err);
    }
    std::ostringstream Out, Err;
};

TEST_F(JobRunnerTest, PrintsTheTreeIndentedWithTheKindsAndTheListAndTheAutomaticAnswers) {
    // The class is named without its leading T and the first alias is in capitals; both have to be
    // found all the same.
    EXPECT_EQ(Run("TesteJob", {{"PCODIGOEMPRESA", "9"}, {"pModo", "0"}, {"pConfirmar", "Sim"}}), 0);
    // The answer to the question comes first although it was asked after the lines were added,
    // because the tree and the list are printed once the process has ended. Each level of depth
    // adds two blanks.
    EXPECT_EQ(Out.str(), "INFO: Deseja continuar? (resposta: Sim, por pConfirmar)\n"
                         "OK: Empresa 9\n"
                         "  INFO: em modo job\n"
                         "  INFO: mês\n"
                         "    AVISO: detalhe\n"
                         "OK: Operação concluída!\n");
    EXPECT_EQ(Err.str(), "");
    EXPECT_FALSE(Ctx.GetGlobals().EhExecutorJobs()); // job mode lasts for the run only
    // The run needs an interface to answer questions, and the context must be without one again
    // afterwards.
    EXPECT_EQ(Ctx.UI(), nullptr);
}

// What a stored text holds never acts on the terminal: its control characters print as blanks.
TEST_F(JobRunnerTest, ControlCharactersOfStoredTextsNeverReachTheTerminal) {
    EXPECT_EQ(Run("TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "5"}}), 0);
    EXPECT_EQ(Out.str(), "INFO: Bem 7 - Mesa [2J ]0;titulo  Torno 31m fim\ncontinua\n");
}

TEST_F(JobRunnerTest, AQuestionWhoseDefaultIsNaoStopsTheJobUnlessConfirmed) {
    EXPECT_EQ(Run("TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "4"}}), 1);
    EXPECT_NE(Out.str().find("ERRO: Excluir os lançamentos?\n"), std::string::npos) << Out.str();
    EXPECT_NE(Out.str().find("informe pConfirmar=Sim"), std::string::npos) << Out.str();
    EXPECT_EQ(Empresas(), 0);
    // An explicit "Não" stops the job just as a missing answer does. Were it handed to the process
    // as a plain no, mode 4 would end normally with code 0 and keep its row.
    EXPECT_EQ(Run("TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "4"}, {"pConfirmar", "Não"}}), 1);
    EXPECT_EQ(Empresas(), 0);
    EXPECT_EQ(Run("TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "4"}, {"pConfirmar", "Sim"}}), 0) << Out.str();
    EXPECT_EQ(Out.str(), "INFO: Excluir os lançamentos? (resposta: Sim, por pConfirmar)\nOK: Excluídos\n");
    EXPECT_EQ(Empresas(), 1);
    // The answer belongs to the job: it is listed with the parameters, never drawn in the window.
    Out.str("");
    EXPECT_EQ(ImprimirParametrosJob(Ctx, "TTesteJob", Out, Err), 0);
    EXPECT_NE(Out.str().find("pConfirmar=VALOR\n    Confirmar: Sim ou Não; opcional"), std::string::npos) << Out.str();
}

struct CodigoCase {
    // Used as the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* Nome;
    const char* Classe;
    std::vector<std::pair<std::string, std::string>> Params;
    int Codigo;
    const char* Saida; // part of out (code 1) or err (code 2); nullptr: nothing to check
    long long Empresas; // rows left behind
    // Found by the test framework through its argument type; a failing case is then shown by name
    // instead of as raw bytes.
    friend void PrintTo(const CodigoCase& c, std::ostream* os) { *os << c.Nome; }
};

class JobExitCode : public JobRunnerTest, public ::testing::WithParamInterface<CodigoCase> {};

TEST_P(JobExitCode, TellsSuccessErrorLinesAndFailureToRun) {
    const CodigoCase& c = GetParam();
    EXPECT_EQ(Run(c.Classe, c.Params), c.Codigo) << Out.str() << Err.str();
    if (c.Saida) {
        EXPECT_NE((c.Codigo == 2 ? Err : Out).str().find(c.Saida), std::string::npos) << Out.str() << Err.str();
    }
    EXPECT_EQ(Empresas(), c.Empresas);
    // Whichever way the run ends, it must not leave a transaction open on the connection.
    EXPECT_FALSE(Db().InTransaction(1));
}

// Code 1 means the process was found and ended in error, refused parameter values included; its
// message is in the output. Code 2 means it could not be run, or failed outside the framework.
// Only the case with an error line written by the process leaves its row: the others fail before
// inserting or have the insert undone.
INSTANTIATE_TEST_SUITE_P(
    Casos, JobExitCode,
    ::testing::Values(
        CodigoCase{"ErroNaExecucao", "TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "1"}}, 1, "ERRO: Falha no job", 0},
        CodigoCase{"ObrigatorioFaltando", "TTesteJob", {{"pModo", "0"}}, 1, "ERRO: Informe o campo \"Empresa\"", 0},
        CodigoCase{"Abortado", "TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "2"}}, 1, nullptr, 0},
        CodigoCase{"LinhaDeErroDoProcesso", "TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "3"}}, 1,
                   "ERRO: Erro escrito pelo processo", 1},
        CodigoCase{"ClasseDesconhecida", "TNaoExiste", {}, 2,
                   "Não existe o processo TNaoExiste. As classes registradas são listadas por --list.", 0},
        CodigoCase{"NaoEhProcesso", "TTesteNaoProcesso", {}, 2, "não é um processo", 0},
        CodigoCase{"AliasDesconhecido", "TTesteJob", {{"pNada", "1"}}, 2,
                   "O processo TTesteJob não tem o parâmetro pNada. Os parâmetros são listados por --job TTesteJob "
                   "--help.",
                   0},
        CodigoCase{"EmpresaInexistente", "TTesteJob", {{"pCodigoEmpresa", "999"}, {"pModo", "0"}}, 1,
                   "ERRO: Campo \"Empresa\": o código 999 não está cadastrado.", 0},
        CodigoCase{"ValorRecusado", "TTesteJob", {{"pCodigoEmpresa", "abc"}}, 1, "ERRO: Valor inválido", 0},
        CodigoCase{"FalhaForaDoFramework", "TTesteJob", {{"pCodigoEmpresa", "9"}, {"pModo", "9"}}, 2,
                   "falha fora do framework", 0}),
    [](const ::testing::TestParamInfo<CodigoCase>& info) { return std::string(info.param.Nome); });

} // namespace
} // namespace kestro::test
