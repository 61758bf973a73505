// A process created by name: its checks before its work, and the framework's run in transaction 1.
#include "ProcessFixture.h"

#include "kestro/db/Database.h"

namespace kestro::test {
namespace {

// Creation is lazy: Novo only makes the object, and the first access to a parameter builds the
// panel and then calls DataModuleCreate. That order lets DataModuleCreate rely on the parameters.
TEST_F(ProcessoTest, CreatedByNameWithoutFormParametersByAliasIgnoringCase) {
    auto p = Novo();
    EXPECT_FALSE(p->TemForm());
    EXPECT_EQ(p->Passos, (std::vector<std::string>{})); // nothing runs before the first use
    p->SetParam("PCODIGOEMPRESA", "7");
    EXPECT_EQ(p->Passos, (std::vector<std::string>{"CriarParametros", "DataModuleCreate"}));
    EXPECT_EQ(p->Param("pcodigoempresa"), "7");
    EXPECT_EQ(p->ParamInteiro("pCodigoEmpresa"), 7);
    // An unfilled parameter reads as one space, not as an empty string.
    EXPECT_EQ(p->Param("pDataInicial"), " ");
    try {
        p->Param("pNaoExiste");
        FAIL() << "unknown alias accepted";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("pNaoExiste"), std::string::npos) << e.Message();
    }
}

TEST_F(ProcessoTest, DataModuleDestroyRunsOnceWhenTheInstanceGoesAwayHoweverItWasMade) {
    int destruicoes = 0;
    {
        auto p = Novo();
        p->AoDestruir = [&] { ++destruicoes; };
        // Touching a parameter takes the instance through DataModuleCreate, so it is a fully
        // started process that gets destroyed.
        p->SetParam("pCodigoEmpresa", "9");
    }
    EXPECT_EQ(destruicoes, 1); // caller-owned: when its owner lets it go

    // CriarDM returns a reference to an instance the context keeps. After DestruirDM that
    // reference must not be used, which is why the result is read from the local counter.
    auto& shared = static_cast<TTesteProcesso&>(Ctx.CriarDM("TTesteProcesso"));
    shared.AoDestruir = [&] { ++destruicoes; };
    shared.SetParam("pCodigoEmpresa", "9");
    Ctx.DestruirDM("TTesteProcesso");
    EXPECT_EQ(destruicoes, 2); // framework-owned: when the framework releases it
}

TEST_F(ProcessoTest, ACompanyParameterStartsOnTheUsersCurrentCompany) {
    // The suggestion comes from the global variable and is set before the process exists, as the
    // value is taken up when its panel is built.
    Ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "7");
    auto p = Novo();
    EXPECT_EQ(p->Param("pCodigoEmpresa"), "7");
    p->SetParam("pCodigoEmpresa", "3"); // a value set by the caller wins
    EXPECT_EQ(p->Param("pCodigoEmpresa"), "3");

    Ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "x"); // not a company: nothing suggested
    EXPECT_EQ(Novo()->Param("pCodigoEmpresa"), " ");
}

// Calls Executar directly, without the framework's run, so the parameter error reaches the caller
// as an exception instead of a line in the message tree.
TEST_F(ProcessoTest, ExecutarAloneRunsTheChecksAndAMissingRequiredParameterStopsTheWork) {
    auto p = Novo();
    p->Trabalho = [this](TTesteProcesso&) { InserirEmpresa(1); };
    try {
        p->Executar();
        FAIL() << "ran without the required company";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), "pCodigoEmpresa");
        // The message names the caption shown to a person, while the exception carries the alias
        // for the code.
        EXPECT_EQ(e.Message(), "Informe o campo \"Empresa\"");
    }
    EXPECT_EQ(p->Validacoes, 1);
    // The check ran once and threw inside the base Executar, so the work was never started and
    // wrote no row.
    EXPECT_EQ(p->Execucoes, 0);
    EXPECT_EQ(Empresas(), 0);

    p->SetParam("pCodigoEmpresa", "9");
    p->Executar();
    // The same instance can run again after a refusal: the second call checks anew, giving 2
    // checks for 1 run.
    EXPECT_EQ(p->Validacoes, 2);
    EXPECT_EQ(p->Execucoes, 1);
    EXPECT_EQ(Empresas(), 1);
}

TEST_F(ProcessoTest, DisabledRequiredParameterIsNotRequiredUntilItsExpressionEnablesIt) {
    auto p = Novo();
    p->SetParam("pCodigoEmpresa", "9");
    // The reference is kept through the whole test, so it follows the state of the item as
    // pTipoEncargo changes.
    TnpqParamItem& taxa = p->npqPowerParam().Param("pTaxa");
    EXPECT_FALSE(taxa.Enabled()); // pTipoEncargo defaults to 1
    EXPECT_NO_THROW(p->Executar());

    p->SetParam("pTipoEncargo", "Acelerado"); // by caption: code 3
    EXPECT_EQ(p->Param("pTipoEncargo"), "3");
    EXPECT_TRUE(taxa.Enabled());
    try {
        p->Executar();
        FAIL() << "an enabled required parameter was left empty";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), "pTaxa");
    }
    // Going back to code 1 lifts the requirement again, although the rate was never filled.
    p->SetParam("pTipoEncargo", "1");
    EXPECT_FALSE(taxa.Enabled());
    EXPECT_NO_THROW(p->Executar());
}

TEST_F(ProcessoTest, FrameworkRunCommitsItsWork) {
    auto p = Novo();
    p->SetParam("pCodigoEmpresa", "9");
    p->Trabalho = [this](TTesteProcesso&) {
        // The framework has opened transaction 1 before the work begins, so the work may write
        // without starting one itself.
        EXPECT_TRUE(Db().InTransaction(1));
        InserirEmpresa(1);
        InserirEmpresa(2);
    };
    EXPECT_TRUE(p->ExecutarPeloFramework());
    EXPECT_FALSE(Db().InTransaction(1));
    // Counted over a second connection, which sees committed rows only. The writing connection
    // would also see its own uncommitted rows and prove nothing about the commit.
    EXPECT_EQ(ContarEmpresas(*OpenSecondConnection()), 2);
    EXPECT_FALSE(p->TemErro());
}

// Each case ends the work in a way that must leave the database as it was and an error line.
struct FalhaCase {
    const char* Nome;
    // Takes the database as an argument because the table of cases is built outside any fixture
    // instance.
    std::function<void(db::Database&)> Trabalho;
    const char* Erro; // start of the error line; nullptr: a silent abort, no line
    friend void PrintTo(const FalhaCase& c, std::ostream* os) { *os << c.Nome; }
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one ProcessoTest already has.
class FrameworkRunFailure : public ProcessoTest, public ::testing::WithParamInterface<FalhaCase> {};

TEST_P(FrameworkRunFailure, RollsBackEverythingAndNeverReportsSuccess) {
    auto p = Novo();
    p->SetParam("pCodigoEmpresa", "9");
    p->Trabalho = [this](TTesteProcesso&) { GetParam().Trabalho(Db()); };
    // Failures of the work do not leave ExecutarPeloFramework as exceptions: it returns false, and
    // the reason is read from the message tree.
    EXPECT_FALSE(p->ExecutarPeloFramework());
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Empresas(), 0);
    std::vector<std::string> lines = Linhas(p->GetMsgTree());
    // An abort still returns false and rolls back, but leaves no line, so a caller cannot take an
    // empty tree as a sign of success.
    if (!GetParam().Erro) {
        EXPECT_TRUE(lines.empty());
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a prefix test, so a message may go on after the expected start.
    EXPECT_EQ(lines[0].rfind(std::string("ERRO: ") + GetParam().Erro, 0), 0u) << lines[0];
    EXPECT_TRUE(p->TemErro());
}

// Each case writes these two rows, so a count of zero afterwards means that they were undone, not
// that they were never written.
void InserirDois(db::Database& db) {
    InserirEmpresa(db, 1);
    InserirEmpresa(db, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FrameworkRunFailure,
    ::testing::Values(
        FalhaCase{"Excecao",
                  [](db::Database& db) {
                      InserirDois(db);
                      throw Exception("Falha simulada");
                  },
                  "Falha simulada"},
        FalhaCase{"ParametroNoMeio",
                  [](db::Database& db) {
                      InserirDois(db);
                      // A parameter error thrown in the middle of the work is treated like any
                      // other failure: the rows are undone and its message becomes the error line.
                      throw EnParam("pTaxa", "Taxa inválida");
                  },
                  "Taxa inválida"},
        FalhaCase{"Abort",
                  [](db::Database& db) {
                      InserirDois(db);
                      Abort();
                  },
                  nullptr},
        // The process's own start and commit nest inside the framework's transaction.
        FalhaCase{"CommitProprioAninhado",
                  [](db::Database& db) {
                      db.StartTransaction(1);
                      InserirDois(db);
                      // The commit closes just the inner level, so both rows are still undone by
                      // the exception that follows.
                      db.Commit(1);
                      throw Exception("Falha depois do commit");
                  },
                  "Falha depois do commit"},
        // A step that rolled back and carried on dooms the whole run.
        FalhaCase{"RollBackInternoIgnorado",
                  [](db::Database& db) {
                      InserirDois(db);
                      db.StartTransaction(1);
                      // The work returns normally after this, with no exception to show the
                      // failure. The run must notice the inner rollback itself, refuse to commit
                      // and report it.
                      db.RollBack(1);
                  },
                  "A transação foi desfeita"},
        FalhaCase{"TransacaoDeixadaAberta",
                  [](db::Database& db) {
                      // Left open on purpose: the work ends normally but one level too deep, and
                      // the run answers with a rollback and an error instead of committing.
                      db.StartTransaction(1);
                      InserirDois(db);
                  },
                  "O processo terminou com uma transação aberta"}),
    [](const ::testing::TestParamInfo<FalhaCase>& info) { return std::string(info.param.Nome); });

TEST_F(ProcessoTest, ParameterErrorOfTheRunIsRememberedForTheFocus) {
    auto p = Novo();
    p->Trabalho = [this](TTesteProcesso&) { InserirEmpresa(1); };
    EXPECT_FALSE(p->ExecutarPeloFramework());
    // The alias is kept apart from the message tree, which holds only the text, so a form can find
    // the field to return to.
    EXPECT_EQ(p->ParamErro(), "pCodigoEmpresa");
    EXPECT_EQ(Linhas(p->GetMsgTree()), (std::vector<std::string>{"ERRO: Informe o campo \"Empresa\""}));
    EXPECT_EQ(p->Execucoes, 0);

    // The next run starts with a clean tree and no remembered parameter.
    p->SetParam("pCodigoEmpresa", "9");
    EXPECT_TRUE(p->ExecutarPeloFramework());
    EXPECT_EQ(p->ParamErro(), "");
    EXPECT_TRUE(p->GetMsgTree().IsEmpty());
}

TEST_F(ProcessoTest, NaoCriarTransLeavesTheProcessItsOwnTransactions) {
    auto p = Novo();
    p->SetNaoCriarTrans(true);
    p->SetParam("pCodigoEmpresa", "9");
    p->Trabalho = [this](TTesteProcesso&) {
        // With SetNaoCriarTrans the framework opens nothing, so each step starts and commits its
        // own transaction and a later failure cannot undo an earlier step.
        EXPECT_FALSE(Db().InTransaction(1));
        Db().StartTransaction(1);
        InserirEmpresa(1);
        Db().Commit(1);
        Db().StartTransaction(1);
        InserirEmpresa(2);
        throw Exception("Falha na segunda etapa"); // left for the framework to roll back
    };
    EXPECT_FALSE(p->ExecutarPeloFramework());
    // Transaction 1 was open when the work threw. The framework closes it even though it did not
    // start it, so the next run does not inherit it.
    EXPECT_FALSE(Db().InTransaction(1));
    // A maximum of 1 shows which row survived: company 1 was committed, and company 2 was rolled
    // back.
    EXPECT_EQ(Db().PegarValorCampo("EMPRESA", "max(CODIGOEMPRESA)", "CODIGOEMPRESA <> 9").AsInteger(), 1);
    EXPECT_EQ(Empresas(), 1); // the first step was the process's own, committed
    EXPECT_EQ(Linhas(p->GetMsgTree()), (std::vector<std::string>{"ERRO: Falha na segunda etapa"}));
}

TEST_F(ProcessoTest, FormIsBuiltOnlyWhenAskedAndItsRunButtonRunsTheFramework) {
    auto p = Novo();
    p->SetParam("pCodigoEmpresa", "9");
    ui::FormModel& form = p->CriarForm();
    EXPECT_TRUE(p->TemForm());
    EXPECT_EQ(form.Caption(), "Processo de Teste");
    // Parameters in panel order (pDataInicial has order 0), then the trees and the run button.
    std::vector<std::string> names;
    for (const ui::FormControl& c : form.Controls())
        names.push_back(c.FName);
    EXPECT_EQ(names, (std::vector<std::string>{"pDataInicial", "pCodigoEmpresa", "pTipoEncargo", "pTaxa",
                                               "pTipoLancamento", "MsgTree", "MsgLista", "btnExecutar"}));
    // Eight controls are five parameters plus the two message views and the run button.
    // AntesConfigurar is logged just before, so the form was filled between the two hooks.
    EXPECT_EQ(p->Passos.back(), "DepoisConfigurar:8");
    EXPECT_EQ(p->Passos[p->Passos.size() - 2], "AntesConfigurar");

    // The work receives the process itself, through which it can write its own messages to the
    // tree; a confirmation prints as "OK".
    p->Trabalho = [this](TTesteProcesso& self) {
        InserirEmpresa(1);
        self.MsgTree(ntMsgConfirmacao, "Concluído");
    };
    // The button holds the name of its action, and passing that name to ExecutarAction does what a
    // click would do. The result is that of the run.
    EXPECT_TRUE(p->ExecutarAction(form.Find("btnExecutar")->FBinding));
    EXPECT_EQ(Empresas(), 1);
    EXPECT_EQ(Linhas(p->GetMsgTree()), (std::vector<std::string>{"OK: Concluído"}));
    // An unknown action name throws; it is not reported as false, which stands for a run that
    // failed.
    EXPECT_THROW(p->ExecutarAction("actNaoExiste"), Exception);
}

// Errors in the definitions show when the panel is built, not when a person uses it.
TEST(ProcessDefinitions, FaultyDefinitionsAreRefused) {
    TnpqPowerParam panel;
    panel.AddParam({.Alias = "pTipo", .Kind = TnParamKind::Combo, .Items = "A=1;B=2"});
    EXPECT_THROW(panel.AddParam({.Alias = "PTIPO"}), Exception);                                  // repeated, case ignored
    EXPECT_THROW(panel.AddParam({.Alias = "pCombo", .Kind = TnParamKind::Combo}), Exception);     // no items
    EXPECT_THROW(panel.AddParam({.Alias = "pX", .EnabledExpr = "IN(PTIPO, [1"}), Exception);      // malformed
    // Defaults go through the same conversion as typed values, so an impossible date is caught
    // when the parameter is added.
    EXPECT_THROW(panel.AddParam({.Alias = "pD", .Kind = TnParamKind::Data, .Default = "32/01/2024"}), Exception);
    EXPECT_THROW(panel.AddParam({.Alias = "pM", .Kind = TnParamKind::Data, .Multiple = true}), Exception);
    EXPECT_THROW(panel.AddParam({.Alias = "p Y"}), Exception);
    // The expression is well formed, so AddParam accepts it; that no parameter is called PTIPOO is
    // found by Concluir, when the set of aliases is complete.
    panel.AddParam({.Alias = "pZ", .EnabledExpr = "IGUAL(PTIPOO, 1)"}); // checked once the panel is complete
    EXPECT_THROW(panel.Concluir(), Exception);
}

} // namespace
} // namespace kestro::test
