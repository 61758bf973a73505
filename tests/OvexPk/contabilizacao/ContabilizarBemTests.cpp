// The posting run created by name from the loaded plug-in and run as the framework runs it, on
// the worked examples' data.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/data/Field.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>

namespace ovex::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Every test starts from the same data: asset 15 in branch 1 with a March 2024 charge of 83.33,
// and asset 16 in branch 2 with 41.67. One posting run turns each charge into a debit and a
// credit, which is why so many tests expect 4 entries and 2 posted months. A change to this data
// moves those counts.
class Contabilizar : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // The classes that CriarProcessoNovo looks up by name come from this plug-in, so a failed
        // load ends the setup here and prints the loader's own list of failures, instead of
        // letting every test fail later on an unknown class.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
        // The scripted interface answers the run's questions from a queue and records what was
        // asked, so no test needs a person.
        Ctx().SetUI(&FUi);
        FBemA = Bem(15);
        FBemB = Bem(16, 500, 2);
        Encargo(FBemA, 83.33, D(31, 3, 2024));
        // The last argument puts the charge in branch 2, where asset 16 lives; the branch and the
        // charge have to agree for the entries to land there.
        Encargo(FBemB, 41.67, D(31, 3, 2024), 1, 1, 1, 2);
    }
    void TearDown() override {
        // The order matters: the process and the objects the class registry owns run code from the
        // plug-in when they are destroyed, so both must be gone before DescarregarTodos unmaps it.
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        // FUi is a member of this fixture and dies with it, so the context must not keep its
        // address.
        Ctx().SetUI(nullptr);
        PostingFixture::TearDown();
    }

    // Builds a run with valid parameters for company 1, which a test may then alter before
    // executing. Type "0" posts to the database and "1" writes a text file. With no branch given,
    // the run covers the whole company.
    kestro::TnDMPowerParam& Processo(const std::string& tipo = "0", const std::string& de = "03/2024",
                                     const std::string& ate = "03/2024", const std::string& livros = "LF") {
        // The new process replaces the one held before, so a reference from an earlier call is no
        // longer usable and Mensagens reads the messages of the latest run.
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPContabilizarBem");
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pDataInicial", de);
        FProcesso->SetParam("pDataFinal", ate);
        FProcesso->SetParam("pTipoContabilizar", tipo);
        FProcesso->SetParam("pTipoLancamento", livros);
        return *FProcesso;
    }
    // Flattens the message tree into lines of "type text" in walking order, so one substring can
    // check a message's type, its wording and its neighbour, as in "4 Gerados 4 lançamentos"
    // followed by "5 Contabilizado com sucesso!". It needs a process in FProcesso.
    std::string Mensagens() const {
        std::string texto;
        FProcesso->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) {
            texto += std::to_string(int(n.Tipo())) + " " + n.Texto() + "\n";
        });
        return texto;
    }
    long long Contar(const std::string& where) { return Db().PegarValorCampo("LCTOCTB", "count(*)", where).AsInteger(); }
    // An empty condition counts the whole table, across companies and branches, so a stray row
    // anywhere shows up.
    long long Lancamentos() { return Db().PegarValorCampo("LCTOCTB", "count(*)", "").AsInteger(); }
    long long Periodos() { return Db().PegarValorCampo("PATPERIODOCONTABILIZADO", "count(*)", "").AsInteger(); }

    kestro::ui::ScriptedUserInterface FUi;
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
    std::int64_t FBemA = 0, FBemB = 0;
};

TEST_F(Contabilizar, UmMesDaEmpresaNoBancoComPeriodosDeCadaFilial) {
    auto& p = Processo("0");
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("4 Gerados 4 lançamentos\n5 Contabilizado com sucesso!"));
    // Two branches with one charge each, and two table lines per charge: 2 x 2 = 4.
    EXPECT_EQ(Lancamentos(), 4);
    // Debit and credit are separate rows, and the credit row does not carry 3311 in CONTACTBDEB,
    // so the sum takes in the debit of 83.33 alone.
    EXPECT_EQ(Db().PegarValorCampo("LCTOCTB", "sum(VALORLCTOCTB)", "CODIGOESTAB = 1 and CONTACTBDEB = 3311").AsFloat(),
              83.33);
    auto& controle = pack::ControleContabilizacaoPat(Ctx());
    // Any day inside the month will do for the question; the 15th shows that the whole of March is
    // covered and not just its first or last day.
    EXPECT_TRUE(controle.PeriodoContabilizado(1, 1, D(15, 3, 2024)));
    EXPECT_TRUE(controle.PeriodoContabilizado(1, 2, D(15, 3, 2024)));
    // With nothing posted before, the run has no reason to ask for confirmation.
    EXPECT_TRUE(FUi.Interactions().empty());
}

// Each case spoils one thing in an otherwise valid run. The case without assets must stay last,
// because it moves the assets to company 2 in the database and nothing moves them back for a later
// case.
TEST_F(Contabilizar, ParametrosRuinsRecusadosSemGravarNada) {
    const struct {
        const char* Nome;
        std::function<void(kestro::TnDMPowerParam&)> Ajustar;
        const char* Mensagem;
    } casos[] = {
        {"invertido", [](auto& p) { p.SetParam("pDataInicial", "04/2024"); }, "Data inicial deve ser anterior a data final."},
        {"empresa desconhecida", [](auto& p) { p.SetParam("pCodigoEmpresa", "77"); }, "Campo \"Empresa\": o código 77 não está cadastrado."},
        {"pasta inexistente",
         [](auto& p) {
             // The folder is checked for file output, so the case switches the type to "1". The
             // message names the folder, /nao/existe, and not the file.
             p.SetParam("pTipoContabilizar", "1");
             p.SetParam("pArquivo", "/nao/existe/lctos.txt");
             p.SetParam("pOrigem", "Não");
         },
         "A pasta do arquivo não existe: /nao/existe."},
        {"sem bens",
         [this](auto&) { Db().ExecutarSQLDireto("update PATBEM set CODIGOEMPRESA = 2"); },
         "Nenhum bem foi encontrado, antes de contabilizar execute a conversão de estrutura ou cadastre os bens "
         "manualmente!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        // A fresh process per case keeps the parameters and messages of one case out of the next.
        auto& p = Processo("0");
        c.Ajustar(p);
        EXPECT_FALSE(p.ExecutarPeloFramework());
        EXPECT_THAT(Mensagens(), HasSubstr(c.Mensagem));
        EXPECT_EQ(Lancamentos(), 0);
        EXPECT_EQ(Periodos(), 0);
    }
}

TEST_F(Contabilizar, PeriodoJaContabilizadoPerguntaNaJanelaEInformaNoJob) {
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    // New entries take higher keys, so the highest key tells rows left alone from rows deleted and
    // written again, which a count of 4 cannot do.
    const auto chaves = Db().PegarValorCampo("LCTOCTB", "max(CHAVELCTOCTB)", "").AsInteger();
    // "Não" ends the run and leaves the earlier posting as it was.
    FUi.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("0 Cancelado pelo usuário!"));
    // One question was asked although two branches are posted: the first "Não" stops the whole run
    // before branch 2 comes up.
    ASSERT_EQ(FUi.Texts().size(), 1u);
    EXPECT_THAT(FUi.Texts()[0], HasSubstr("serão excluídos  e contabilizados novamente, deseja continuar?"));
    EXPECT_EQ(Lancamentos(), 4);
    EXPECT_EQ(Db().PegarValorCampo("LCTOCTB", "max(CHAVELCTOCTB)", "").AsInteger(), chaves);
    // "Sim" posts it again, without doubles.
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    // Two answers are queued because each of the two branches asks about its own month.
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(Lancamentos(), 4);
    // Even the lowest key is now above the old maximum, so all four rows are new and none of the
    // earlier posting is left beside them.
    EXPECT_GT(Db().PegarValorCampo("LCTOCTB", "min(CHAVELCTOCTB)", "").AsInteger(), chaves);
    // Job mode asks nothing and says what it does.
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    // The interactions of the runs above are still recorded, so the check compares against this
    // count and not against zero.
    const std::size_t perguntas = FUi.Interactions().size();
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(FUi.Interactions().size(), perguntas);
    EXPECT_THAT(Mensagens(), HasSubstr("4 Já existem lançamentos integrados com o módulo Contabilidade neste período, "
                                       "para esta empresa e filial. Esses lançamentos serão excluídos e contabilizados "
                                       "novamente."));
    EXPECT_EQ(Lancamentos(), 4);
}

TEST_F(Contabilizar, PeriodoPosteriorContabilizadoEncerraARodada) {
    // April is recorded for branch 2 alone, yet the March run for the whole company is refused,
    // since branch 2 is among the branches it would post.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 2, D(1, 4, 2024), D(30, 4, 2024));
    EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("0 Existem períodos contabilizados após a data final, é necessário limpar os "
                                       "mesmos para continuar!"));
    EXPECT_EQ(Lancamentos(), 0);
    // The one month left is the April row inserted above; the refused run recorded none of its
    // own.
    EXPECT_EQ(Periodos(), 1);
}

TEST_F(Contabilizar, PeriodoPosteriorDeOutraFilialNaoRecusaEstaFilial) {
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 2, D(1, 4, 2024), D(30, 4, 2024));
    auto& p = Processo("0");
    // Limits the run to branch 1, so the later month of branch 2 no longer stands in its way.
    p.SetParam("pCodigoEstab", "1");
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("5 Contabilizado com sucesso!"));
    // One charge in branch 1 gives its debit and its credit.
    EXPECT_EQ(Contar("CODIGOESTAB = 1"), 2);
    EXPECT_EQ(Contar("CODIGOESTAB = 2"), 0);
}

TEST_F(Contabilizar, LinhaQuebradaRecusaAFilialSemGravarNadaNaJanelaENoJob) {
    // A line of another book that is broken does not keep the chosen book from posting.
    Linha(1231, 3, "LS", 1, 3311, "VLRENCSOC", 99);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(Lancamentos(), 4);
    // Puts the database back to the state before the first posting. Otherwise the runs below would
    // find March posted and the zero counts at the end could not hold.
    Db().ExecutarSQLDireto("delete from LCTOCTB");
    // Branch 0 stands for every branch here: the months of branches 1 and 2 both have to go for
    // Periodos to read 0 below.
    pack::ControleContabilizacaoPat(Ctx()).ExcluirContabilizacoesPeriodo(1, 0, D(1, 1, 2024), D(31, 12, 2024));

    // This time the broken line belongs to the chosen book, LF, so it does block the posting.
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set CODIGOHISTCTB = 99 where SEQ = 2");
    // The refused run writes nothing, so the second pass starts from the same data as the first
    // and both modes can share one test.
    for (bool job : {false, true}) {
        SCOPED_TRACE(job ? "job" : "janela");
        Ctx().GetGlobals().SetEhExecutorJobs(job);
        EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
        EXPECT_THAT(Mensagens(), HasSubstr("0 Os movimentos de 03/2024 da filial 1 não podem ser contabilizados, "
                                           "porque a tabela contábil tem lançamento com problema: conta 1231, "
                                           "Sequência 002: histórico 99 inexistente. Corrija a tabela contábil e "
                                           "execute novamente."));
        // A refusal must not be followed by the success message in the same tree.
        EXPECT_THAT(Mensagens(), Not(HasSubstr("Contabilizado com sucesso!")));
        EXPECT_EQ(Lancamentos(), 0);
        EXPECT_EQ(Periodos(), 0);
    }
}

TEST_F(Contabilizar, FilialDesbalanceadaCancelaTudo) {
    Db().ExecutarSQLDireto("delete from PATTABELACTBLCTO");
    // The debit is split in two so that rounding can pull it away from the credit. For 10.05 the
    // parts are 3.015 and 7.035, both halfway between two cents; rounded up they give 3.02 + 7.04
    // = 10.06 against a credit of 10.05.
    Linha(1231, 1, "LF", 1, 3311, "VLRENC * 0.3");
    // The factor is written with a decimal comma while the line above uses a point, and the
    // example counts on both being read as decimals.
    Linha(1231, 2, "LF", 1, 3312, "VLRENC * 0,7");
    Linha(1231, 3, "LF", -1, 1239, "VLRENC");
    // The update has no condition, so both branches get the amount that does not balance; the
    // message names branch 1 and the whole run is cancelled.
    Db().ExecutarSQLDireto("update PATENCCONTACONTABIL set VALOR = 10.05");
    EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("0 O estabelecimento 1 apresenta diferenças contábeis, contabilização cancelada!"));
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_EQ(Periodos(), 0);
}

TEST_F(Contabilizar, FalhaAoGravarASegundaFilialDeixaOBancoComoAntes) {
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    // Sorting by key makes the two snapshots comparable row by row.
    const auto antes = Db().ExecutarSQL("select CHAVELCTOCTB, VALORLCTOCTB from LCTOCTB order by 1");
    Db().ExecutarDDL("create exception EX_TESTE 'falha injetada'");
    // The trigger fails for branch 2 alone, so branch 1 can be written without error. The test
    // then shows that its work is undone together with that of branch 2.
    Db().ExecutarDDL("create trigger TR_TESTE for LCTOCTB before insert as begin "
                     "if (new.CODIGOESTAB = 2) then exception EX_TESTE; end");
    // The first run left prepared statements in the cache from before the trigger existed;
    // dropping them makes the next run prepare its inserts against the changed schema.
    Db().ClearStatementCache();
    // March is posted already, and in job mode the run replaces it without asking, so it gets as
    // far as the failing insert.
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("falha injetada"));
    const auto depois = Db().ExecutarSQL("select CHAVELCTOCTB, VALORLCTOCTB from LCTOCTB order by 1");
    // Stops the test when the counts differ, because the loop below indexes both results by the
    // row count of the first.
    ASSERT_EQ(depois->RecordCount(), antes->RecordCount());
    // Keys are compared as well as values: entries deleted and written again with the same amounts
    // would still be noticed.
    for (int i = 0; i < antes->RecordCount(); ++i) EXPECT_EQ(depois->Row(std::size_t(i)), antes->Row(std::size_t(i)));
    // The months of the first run, one per branch, are also still recorded.
    EXPECT_EQ(Periodos(), 2);
}

TEST_F(Contabilizar, FalhaAoRegistrarOsMesesDesfazOsLancamentos) {
    // Entries written, then the posted months refused: both or neither.
    Db().ExecutarDDL("create exception EX_TESTE 'falha injetada'");
    // The trigger refuses every row of this table and leaves LCTOCTB alone, so the entries
    // themselves meet no obstacle and the failure comes from recording the months.
    Db().ExecutarDDL("create trigger TR_TESTE for PATPERIODOCONTABILIZADO before insert as begin "
                     "exception EX_TESTE; end");
    Db().ClearStatementCache();
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    EXPECT_FALSE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("falha injetada"));
    EXPECT_THAT(Mensagens(), Not(HasSubstr("Contabilizado com sucesso!")));
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_EQ(Periodos(), 0);
}

TEST_F(Contabilizar, UmArquivoSoApareceQuandoOsMesesFicamContabilizados) {
    // The file is the run's result: a run whose posted months cannot be recorded leaves none.
    const std::string pasta = std::filesystem::temp_directory_path() / ("ovex_ctbf_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test programs running at the same time from sharing
    // it.
    std::filesystem::create_directories(pasta);
    Db().ExecutarDDL("create exception EX_TESTE 'falha injetada'");
    Db().ExecutarDDL("create trigger TR_TESTE for PATPERIODOCONTABILIZADO before insert as begin "
                     "exception EX_TESTE; end");
    Db().ClearStatementCache();
    auto& p = Processo("1");
    p.SetParam("pArquivo", pasta + "/lctos.txt");
    p.SetParam("pOrigem", "Não");
    EXPECT_FALSE(p.ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("falha injetada"));
    EXPECT_THAT(Mensagens(), Not(HasSubstr("Arquivo gerado com sucesso")));
    EXPECT_FALSE(std::filesystem::exists(pasta + "/lctos.txt"));
    // Checking the folder, and not just the final name, also catches a temporary file left behind
    // under another name.
    EXPECT_TRUE(std::filesystem::is_empty(pasta));
    std::filesystem::remove_all(pasta);
}

TEST_F(Contabilizar, AuditoriaInformaSemPararNaJanelaENoJob) {
    // Account 1232 gets an asset and a charge but no posting table, which is what the audit
    // reports.
    Conta(1232, "MÓVEIS", 2, "1.2.3.02");
    const auto moveis = Bem(40, 100, 1, 1232);
    Encargo(moveis, 5, D(31, 3, 2024), 1, 1, 1, 1, 1232);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("0 Foram encontrados alguns problemas na auditoria para contabilização! Acesse a "
                                       "Auditoria Contas Contábeis dos Lançamentos, corrija e execute novamente."));
    EXPECT_EQ(Lancamentos(), 4); // the account without a table posts nothing, the rest posts
    // Job mode lets the second run replace the posted month without a question, and its message
    // differs: it names the audit and says the sound data is posted.
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("1 Contas Contábeis dos Lançamentos: Foram encontrados alguns problemas na "
                                       "auditoria Contas Contábeis dos Lançamentos. Será contabilizado as informações "
                                       "sem problemas."));
    // The same audit instance serves every run: each run reports the finding once.
    const std::string m = Mensagens();
    // The first and the last place where the phrase occurs are the same, so it occurs once. The
    // check above has already shown that it is there, so the two cannot agree merely by both
    // finding nothing.
    EXPECT_EQ(m.find("Contas Contábeis dos Lançamentos: Foram"), m.rfind("Contas Contábeis dos Lançamentos: Foram"));
}

TEST_F(Contabilizar, AchadoCorrigidoSomeNaRodadaSeguinteDoMesmoPrograma) {
    Conta(1232, "MÓVEIS", 2, "1.2.3.02");
    const auto moveis = Bem(40, 100, 1, 1232);
    Encargo(moveis, 5, D(31, 3, 2024), 1, 1, 1, 1, 1232);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("Acesse a Auditoria Contas Contábeis dos Lançamentos"));
    // The person gives the account its table; the next run in the same program finds nothing.
    Tabela(1232, "Móveis");
    // Debit and credit use the same formula, so the charge of 5 balances and the branch is not
    // cancelled for a difference.
    Linha(1232, 1, "LF", 1, 3311, "VLRENC");
    Linha(1232, 2, "LF", -1, 1239, "VLRENC");
    FUi.AnswerButton(kestro::ui::Botao::Sim); // each branch's month is posted already
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    // The audit must judge the data again in this run; a finding kept from the run before would
    // still print the word.
    EXPECT_THAT(Mensagens(), Not(HasSubstr("auditoria")));
    EXPECT_EQ(Contar("CONTACTBDEB = 3311 and VALORLCTOCTB = 5"), 1); // the account posts now
}

TEST_F(Contabilizar, FilialSemContabilidadeForaDoExercicioOuDaJanelaEPulada) {
    Db().ExecutarSQLDireto("update ESTAB set USACONTABILIDADE = '0' where CODIGOESTAB = 2");
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(),
                HasSubstr("0 O módulo da Contabilidade não está disponível ou esta filial não utiliza contabilização."));
    // Branch 2 is skipped with a message while branch 1 posts as usual, and the run as a whole
    // still succeeds.
    EXPECT_EQ(Contar("CODIGOESTAB = 2"), 0);
    EXPECT_EQ(Contar("CODIGOESTAB = 1"), 2);
    EXPECT_EQ(Periodos(), 1);

    // The window allowed for entries, April to June, leaves March out. The run reports this and
    // ends as a success with nothing generated.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = '2024-04-01', DATAFINALLCTOUSU = '2024-06-30'");
    EXPECT_TRUE(Processo("0").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("0 Período liberado para lançamentos contábeis: 01/04/2024 a 30/06/2024."));
    EXPECT_THAT(Mensagens(), HasSubstr("Nenhum lançamento Gerado"));
    // Clears the window again, so that the next case is turned away by the fiscal year and not by
    // these dates.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set DATAINICIALLCTOUSU = null, DATAFINALLCTOUSU = null");
    // December to January crosses the end of a year. The run returns true here too, as the
    // branches are skipped and not refused.
    EXPECT_TRUE(Processo("0", "12/2024", "01/2025").ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("0 O período selecionado está fora do exercício social da empresa/filial."));
}

TEST_F(Contabilizar, ArquivoDaSuiteNoLugarDoBancoEUmDestinoDesconhecidoRecusado) {
    const std::string pasta = std::filesystem::temp_directory_path() / ("ovex_ctb_" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    auto& p = Processo("1");
    p.SetParam("pArquivo", pasta + "/lctos.txt");
    p.SetParam("pOrigem", "Não");
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("5 Arquivo gerado com sucesso: " + pasta + "/lctos.txt"));
    // Binary mode keeps the line ends as they are in the file, so the comparison below really
    // checks for "\r\n".
    std::ifstream in(pasta + "/lctos.txt", std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each charge gives a debit line and then a credit line, with 0 in the account column that is
    // not used, and branch 1 comes before branch 2.
    EXPECT_EQ(conteudo, "1, 31032024, 3311, 0, 83.33, 10, \"Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS\"\r\n"
                        "1, 31032024, 0, 1239, 83.33, 10, \"Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS\"\r\n"
                        "2, 31032024, 3311, 0, 41.67, 10, \"Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS\"\r\n"
                        "2, 31032024, 0, 1239, 41.67, 10, \"Depreciação 03/2024 - MÁQUINAS E EQUIPAMENTOS\"\r\n");
    // Writing to a file records the months just as posting to the database does.
    EXPECT_EQ(Periodos(), 2);
    std::filesystem::remove_all(pasta);
}

TEST_F(Contabilizar, LimparApagaSoAsOrigensDoModuloEOsPeriodos) {
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    // Three rows are added to the four posted ones to test the choice by CHAVEORIGEM. This one has
    // the PAT prefix and an E after the date, and the clearing must delete it.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 9001}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(31, 3, 2024)},
                        {"VALORLCTOCTB", 5}, {"CHAVEORIGEM", "PAT20240331E0000012345"}});
    // The same pattern with another prefix: it must stay.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 9002}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(31, 3, 2024)},
                        {"VALORLCTOCTB", 7}, {"CHAVEORIGEM", "FIS20240331E0000000001"}});
    // The prefix is PAT but the letter after the date is Q: it must stay too, so the prefix alone
    // does not decide.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 9003}, {"CODIGOESTAB", 1}, {"DATALCTOCTB", D(31, 3, 2024)},
                        {"VALORLCTOCTB", 7}, {"CHAVEORIGEM", "PAT20240331Q0000000001"}});
    // Puts the clearing process in FProcesso, so Mensagens reads its messages after each call.
    const auto limpar = [this] {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPLimparContabilizacaoBem");
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pCompetInicial", "03/2024");
        FProcesso->SetParam("pCompetFinal", "03/2024");
        return FProcesso->ExecutarPeloFramework();
    };
    FUi.AnswerButton(kestro::ui::Botao::Nao);
    EXPECT_FALSE(limpar());
    EXPECT_THAT(Mensagens(), HasSubstr("0 Processo cancelado pelo usuário."));
    // Four posted rows plus the three inserted ones, none removed after the "Não".
    EXPECT_EQ(Lancamentos(), 7);
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(limpar()) << Mensagens();
    // The counts come per branch: branch 1 loses its 2 entries and row 9001, which makes 3, and
    // branch 2 loses its 2. From 7 rows that leaves 2.
    EXPECT_THAT(Mensagens(), HasSubstr("4 Excluídos 3 lançamentos contábeis."));
    EXPECT_THAT(Mensagens(), HasSubstr("4 Excluídos 2 lançamentos contábeis."));
    EXPECT_THAT(Mensagens(), HasSubstr("5 Limpeza concluída."));
    EXPECT_EQ(Lancamentos(), 2);
    EXPECT_EQ(Contar("CHAVELCTOCTB in (9002, 9003)"), 2);
    EXPECT_EQ(Periodos(), 0);
    // The table that goes with the generated entries must be emptied too, or it would keep rows
    // for entries that no longer exist.
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTOCTB", "count(*)", "").AsInteger(), 0);
    // Posting again after the clearing asks nothing.
    const std::size_t perguntas = FUi.Interactions().size();
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(FUi.Interactions().size(), perguntas);
}

// April of branch 2 is posted, which blocks clearing March. In the second case April lies before
// the period asked for, so the refusal there comes from the inverted months alone.
TEST_F(Contabilizar, LimparRecusaPeriodoPosteriorContabilizadoECompetenciasInvertidas) {
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 2, D(1, 4, 2024), D(30, 4, 2024));
    const struct {
        const char* De;
        const char* Ate;
        const char* Mensagem;
    } casos[] = {
        {"03/2024", "03/2024", "Não é possível limpar a contabilização pois existem períodos contabilizados após o "
                               "período final informado!"},
        {"06/2024", "05/2024", "Competência inicial não pode ser maior que a competência final!"},
    };
    for (const auto& c : casos) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPLimparContabilizacaoBem");
        FProcesso->SetParam("pCodigoEmpresa", "1");
        FProcesso->SetParam("pCompetInicial", c.De);
        FProcesso->SetParam("pCompetFinal", c.Ate);
        EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
        EXPECT_THAT(Mensagens(), HasSubstr(c.Mensagem));
    }
    // Both refusals come before the confirmation question, so the user is not asked about a
    // clearing that cannot happen.
    EXPECT_TRUE(FUi.Interactions().empty());
    EXPECT_EQ(Periodos(), 1);
}

TEST_F(Contabilizar, ConsultaListaOsMesesQueComecamNoIntervaloComUsuario) {
    Inserir("USUARIO", {{"CODIGOUSUARIO", 7}, {"NOMEUSUARIO", "ANA"}});
    // The recorded month takes its user from the globals at the moment it is inserted, so the user
    // has to be set before each insert.
    Ctx().GetGlobals().SetUsuario(7, "ANA");
    auto& controle = pack::ControleContabilizacaoPat(Ctx());
    // One call over three months is stored month by month, which the list below shows as separate
    // rows for February and March.
    controle.InserirContabilizacaoPeriodo(1, 1, D(1, 1, 2024), D(31, 3, 2024));
    // User 8 has no row in USUARIO, so the list must still show the April month, with an empty
    // name.
    Ctx().GetGlobals().SetUsuario(8, "SUMIU");
    controle.InserirContabilizacaoPeriodo(1, 1, D(1, 4, 2024), D(30, 4, 2024));
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPConsultaPeriodoContabilizado");
    FProcesso->SetParam("pCodigoEmpresa", "1");
    FProcesso->SetParam("pCodigoEstab", "1");
    FProcesso->SetParam("pPeriodoInicial", "02/2024");
    FProcesso->SetParam("pPeriodoFinal", "04/2024");
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework()) << Mensagens();
    // The cast to a reference throws if the process is not a grid process, so a wrong class fails
    // here at once.
    auto& grade = dynamic_cast<kestro::TnDMPowerParamGrid&>(*FProcesso).nClientDataSet();
    std::vector<std::string> linhas;
    for (grade.First(); !grade.Eof(); grade.Next())
        linhas.push_back(grade.FieldByName("DataInicial").AsDate().FormatBr() + " " +
                         grade.FieldByName("DataFinal").AsDate().FormatBr() + " " +
                         grade.FieldByName("Usuario").AsString());
    // January is left out because it starts before the interval. February ends on the 29th, 2024
    // being a leap year, and the last line ends in a space because its user name is empty.
    EXPECT_THAT(linhas, testing::ElementsAre("01/02/2024 29/02/2024 ANA", "01/03/2024 31/03/2024 ANA",
                                             "01/04/2024 30/04/2024 "));
    FProcesso->SetParam("pPeriodoInicial", "05/2024");
    EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Período inicial deve ser anterior ao período final."));
    // Puts back a valid start, so that the inverted interval does not hide the next checks.
    FProcesso->SetParam("pPeriodoInicial", "02/2024");
    // A month of 13 is refused when the parameter is set, before any run.
    EXPECT_THROW(FProcesso->SetParam("pPeriodoFinal", "13/2024"), kestro::Exception);
    FProcesso->SetParam("pCodigoEstab", "9");
    EXPECT_FALSE(FProcesso->ExecutarPeloFramework());
    EXPECT_THAT(Mensagens(), HasSubstr("Campo \"Filial\": o código 9 não está cadastrado."));
}

TEST_F(Contabilizar, CopiaDeRegrasEntreTabelasEEntreEmpresas) {
    Tabela(1232);
    // The target table gets a line of its own, with sequence 5, so that keeping it and replacing
    // it can be told apart.
    Linha(1232, 5, "LF", 1, 3312, "VLRENC");
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPPatTabelaCtb");
    FProcesso->SetParam("pCodigoEmpresa", "1");
    FProcesso->SetParam("pCodigoContaCtb", "1232");
    FProcesso->SetParam("pCodigoTabelaOrigem", "1231");
    // "Não" leaves the existing line alone, and the run still counts as successful.
    FUi.AnswerButton(kestro::ui::Botao::Nao);
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "count(*)", "CONTACTB = 1232").AsInteger(), 1);
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("5 Operação concluída!"));
    // The lines of table 1231 have taken the place of the old one: sequence 5 is gone, and not
    // merely joined by 1 and 2.
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "cast(list(SEQ) as varchar(100))", "CONTACTB = 1232").AsString(), "1,2");

    // Another company with an asset configuration and only part of the chart.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "OUTRA"}});
    InserirCfgEmpresaPat(2);
    Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1231}, {"CLASSIFCONTA", "1.2.3.01"}, {"TIPOCONTA", 2},
                           {"CONTAIMOB", 1}});
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "SEM CONFIGURAÇÃO"}});
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPDuplicarTabelaContabil");
    FProcesso->SetParam("pCodigoEmpresaOri", "1");
    // The range takes in the source company itself, company 2, and company 3, which has no asset
    // configuration and is passed over without a message.
    FProcesso->SetParam("pCodigoEmpresaDest", "1-3");
    FProcesso->SetParam("pAlterarTabelaDestino", "Não");
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework()) << Mensagens();
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTB", "cast(list(CONTACTB) as varchar(100))", "CODIGOEMPRESA = 2").AsString(), "1231");
    // Both lines of table 1231 arrive, although the run reports 1239, its credit account, as not
    // found in the destination.
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "count(*)", "CODIGOEMPRESA = 2").AsInteger(), 2);
    EXPECT_THAT(Mensagens(), HasSubstr("1 Contas não encontradas no destino, as mesmas foram ignoradas: \n1 1230, 1239"));
    EXPECT_THAT(Mensagens(), Not(HasSubstr("SEM CONFIGURAÇÃO")));
    // Without "Alterar no Destino" the existing lines keep their values; with it they follow.
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set CONTACTBLCTO = 3312 where CODIGOEMPRESA = 1 and CONTACTB = 1231 "
                           "and SEQ = 1");
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework());
    // The source line now says 3312, but the copy made earlier keeps 3311.
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "CONTACTBLCTO", "CODIGOEMPRESA = 2 and SEQ = 1").AsInteger(), 3311);
    FProcesso->SetParam("pAlterarTabelaDestino", "Sim");
    FUi.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(FProcesso->ExecutarPeloFramework());
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "CONTACTBLCTO", "CODIGOEMPRESA = 2 and SEQ = 1").AsInteger(), 3312);
}

TEST_F(Contabilizar, FilialEmContabilizacaoNoutraEstacaoNaoEContabilizadaDuasVezes) {
    // Another workstation holds branch 1 while it posts; it finishes a moment later.
    kestro::db::Database outra;
    // A second connection to the same database plays the part of the other workstation.
    outra.Open(DatabasePath());
    outra.StartTransaction(1);
    // The lock on the branch's row is held until the transaction ends, so the run below has to
    // wait for it.
    outra.ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 with lock");
    std::thread termina([&outra] {
        // The pause gives the run time to reach the locked row while the lock is still held.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The row is changed before the commit, so the waiting run finds a row that is different
        // and not merely free again.
        outra.ExecutarSQLDireto("update ESTAB set APELIDOESTAB = 'MATRIZ' where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
        outra.Commit(1);
    });
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    const bool ok = Processo("0").ExecutarPeloFramework();
    // The thread uses outra by reference, and a std::thread destroyed before being joined ends the
    // program, so the join comes before any check.
    termina.join();
    // The run waited for the other one, then says why it cannot go on: nothing is posted twice.
    EXPECT_FALSE(ok);
    EXPECT_THAT(Mensagens(), HasSubstr("A filial 1 está sendo contabilizada em outra estação de trabalho."));
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_EQ(Periodos(), 0);
}

TEST_F(Contabilizar, ConferenciaMostraOQueSeriaGeradoSemGravarNada) {
    ASSERT_TRUE(Processo("0").ExecutarPeloFramework()) << Mensagens();
    const auto antes = Db().PegarValorCampo("LCTOCTB", "max(CHAVELCTOCTB)", "").AsInteger();
    // March is posted already, and job mode lets the check run go ahead without a question.
    Ctx().GetGlobals().SetEhExecutorJobs(true);
    auto& p = Processo("0");
    p.SetParam("pConferencia", "Sim");
    ASSERT_TRUE(p.ExecutarPeloFramework()) << Mensagens();
    EXPECT_THAT(Mensagens(), HasSubstr("4 Conferência: 4 lançamentos gerados, nada foi gravado."));
    EXPECT_THAT(Mensagens(), Not(HasSubstr("Contabilizado com sucesso!")));
    EXPECT_EQ(Lancamentos(), 4);
    // An unchanged highest key shows that the earlier entries were not deleted and written again,
    // which the count of 4 alone would not reveal.
    EXPECT_EQ(Db().PegarValorCampo("LCTOCTB", "max(CHAVELCTOCTB)", "").AsInteger(), antes);
    EXPECT_EQ(Periodos(), 2);
}

} // namespace
} // namespace ovex::test
