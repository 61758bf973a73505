// The real program on a scratch database, with the test plug-ins: conversion, the listing, users
// and job mode with its exit codes. No terminal: passwords come from OVEX_PASSWORD_FILE.
#include "RunProgram.h"
#include "kestro/db/Database.h"
#include "support/DatabaseFixture.h"
#include "support/TextoPdf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using ovex::test::Resultado;

namespace {

using Env = std::map<std::string, std::string>;

// Runs the real binary as a child process and judges it by exit code, standard output and standard
// error. Each test has its own folder, its own copy of a database and the user maria, and Ovex and
// Job add the arguments and environment that most cases share. Tests that open FBanco themselves
// must close it before running the program, unless a database in use is what they check.
class OvexTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPasta = fs::path(ovex::test::UniqueDatabasePath("ovex-bin"));
        fs::create_directories(FPasta);
        FBanco = ovex::test::NewDatabaseCopy();
        FSenhaMaria = Arquivo("maria.txt", "senha-da-maria\n");
        // Maria is created through the program itself and is the first user, which gives her code
        // 1 and the administrator's rights; the job tests run as her without granting anything.
        Resultado r = Ovex({"--create-user", "maria"}, {{"OVEX_PASSWORD_FILE", FSenhaMaria}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its user.
        ASSERT_EQ(r.Codigo, 0) << r.Err;
    }
    void TearDown() override {
        fs::remove(FBanco);
        fs::remove_all(FPasta);
    }

    // The stream is a temporary and closes at the end of its statement, so the text is written out
    // before the path is returned to a caller that starts the program with it.
    std::string Arquivo(const std::string& nome, const std::string& texto) {
        fs::path path = FPasta / nome;
        std::ofstream(path) << texto;
        return path.string();
    }

    // Always on this test's database unless the arguments name another.
    Resultado Ovex(std::vector<std::string> args, Env env = {}, bool comBanco = true) {
        // A second --database is refused by the command line, so a test that names its own must
        // pass false for comBanco.
        if (comBanco) args.insert(args.begin(), {"--database", FBanco});
        // Starting values for every run. An empty OVEX_PASSWORD_FILE counts as none given, so a
        // login that needs a password then ends with "Senha não informada".
        Env all{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS}, {"OVEX_USER", ""},
                {"OVEX_PASSWORD_FILE", ""}, {"OVEX_DATABASE", ""}, {"OVEX_LOG", (FPasta / "ovex.log").string()}};
        // The caller's entries are laid over the defaults, so a test can replace the plug-in
        // folder or the log as well.
        for (auto& [k, v] : env) all[k] = v;
        return ovex::test::RunProgram(OVEX_BINARY, args, all);
    }

    // The class name must be the first element of args, because "--job" is put right before it.
    // With durante the program is started by the second path, which hands the callback its process
    // id while it is still running.
    Resultado Job(std::vector<std::string> args, Env env = {}, const std::function<void(int)>& durante = {}) {
        args.insert(args.begin(), "--job");
        // Maria's file is the default only when the key is absent; a caller that passes an empty
        // value keeps it, which is how the missing password is tested.
        if (!env.count("OVEX_PASSWORD_FILE")) env["OVEX_PASSWORD_FILE"] = FSenhaMaria;
        if (!durante) return Ovex(std::move(args), env);
        args.insert(args.begin(), {"--database", FBanco});
        Env all{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS}, {"OVEX_USER", ""},
                {"OVEX_DATABASE", ""}, {"OVEX_LOG", (FPasta / "ovex.log").string()}};
        for (auto& [k, v] : env) all[k] = v;
        return ovex::test::RunProgram(OVEX_BINARY, args, all, durante);
    }

    fs::path FPasta;
    std::string FBanco;
    // Path of the file that holds maria's password, not the password itself.
    std::string FSenhaMaria;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(OvexTest, ConvertsOnceAndSecondRunDoesNothing) {
    // Names a file that does not exist yet, so the first run has to create the database as well as
    // convert it.
    const std::string novo = (FPasta / "novo.fdb").string();
    Resultado first = Ovex({"--database", novo, "--convert"}, {}, false);
    EXPECT_EQ(first.Codigo, 0) << first.Err;
    EXPECT_TRUE(Has(first.Out, "convertido: ")) << first.Out;
    Resultado second = Ovex({"--database", novo, "--convert"}, {}, false);
    EXPECT_EQ(second.Codigo, 0) << second.Err;
    EXPECT_TRUE(Has(second.Out, "já está convertido")) << second.Out;
}

// The program's own after-conversion hook registers the standard jobs once per conversion: a
// run with nothing to convert leaves the table as a person last edited it.
TEST_F(OvexTest, ConversionRegistersTheStandardJobs) {
    const std::string novo = (FPasta / "jobs.fdb").string();
    ASSERT_EQ(Ovex({"--database", novo, "--convert"}, {}, false).Codigo, 0);
    {
        // The inner block closes the connection before the program runs again; a database still
        // open here would be refused as held by another program.
        kestro::db::Database db;
        db.Open(novo);
        EXPECT_EQ(db.PegarValorCampo("JOBCADASTRO", "DESCRICAO", "NOMECLASSE = 'TOvexDPContabilizarBem'").AsString(),
                  "Contabilização dos Movimentos");
        // The edited text serves as a marker: if the second run registered the jobs again, the
        // standard description would be back.
        db.ExecutarSQLDireto("update JOBCADASTRO set DESCRICAO = 'Editada'");
    }
    Resultado second = Ovex({"--database", novo, "--convert"}, {}, false);
    EXPECT_EQ(second.Codigo, 0) << second.Err;
    kestro::db::Database db;
    db.Open(novo);
    EXPECT_EQ(db.PegarValorCampo("JOBCADASTRO", "DESCRICAO", "NOMECLASSE = 'TOvexDPContabilizarBem'").AsString(),
              "Editada");
}

TEST_F(OvexTest, RefusesADatabaseNotConvertedForThisProgram) {
    const std::string ausente = (FPasta / "ausente.fdb").string();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--list"}, {"--job", "TTesteJobOk"}, {"--create-user", "ana"}}) {
        std::vector<std::string> full{"--database", ausente};
        full.insert(full.end(), args.begin(), args.end());
        // Valid credentials go along, so the refusal can only be about the database and not about
        // the login.
        Resultado r = Ovex(full, {{"OVEX_PASSWORD_FILE", FSenhaMaria}, {"OVEX_USER", "maria"}}, false);
        EXPECT_EQ(r.Codigo, 2) << args[0];
        EXPECT_TRUE(Has(r.Err, "não existe")) << r.Err; // never "not converted": there is nothing
        EXPECT_FALSE(Has(r.Err, "não está convertido")) << r.Err;
        EXPECT_TRUE(Has(r.Err, "--convert")) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    EXPECT_FALSE(fs::exists(ausente)); // refusing never creates it

    {
        kestro::db::Database db;
        db.Open(FBanco);
        // Records a step numbered far beyond those the program knows, which is what makes a
        // database count as newer than the program.
        db.ExecutarSQLDireto("INSERT INTO OVEXVERSAOSCHEMA (NUMERO, NOME, DATAHORAAPLICADO) "
                             "VALUES (999, '999_futuro', CURRENT_TIMESTAMP)");
    }
    Resultado newer = Ovex({"--list"});
    EXPECT_EQ(newer.Codigo, 2);
    EXPECT_TRUE(Has(newer.Err, "mais novo que o programa")) << newer.Err;
}

TEST_F(OvexTest, ListShowsClassesMenuActionsAndPluginFailures) {
    Resultado r = Ovex({"--list"});
    EXPECT_EQ(r.Codigo, 0) << r.Err;
    // The fields are parted by tabs: class, plug-in and kind.
    EXPECT_TRUE(Has(r.Out, "  TTesteJobOk\tTesteOvexJobs\tprocesso\n")) << r.Out;
    EXPECT_TRUE(Has(r.Out, "  TTesteJobExcecao\tTesteOvexJobs\tprocesso\n")) << r.Out;
    // The heading carries the count, so a second menu action from the test plug-ins would fail
    // this line even if the expected one were still listed.
    EXPECT_TRUE(Has(r.Out, "Ações do menu (1):\n  02 Processos\\Teste\tProcesso de teste\tactTTesteJobOk\n")) << r.Out;
    // The module's own menu built it: its toolbar buttons are there.
    EXPECT_TRUE(Has(r.Out, "Botões da barra de ferramentas (3):\n"
                           "  TOvexDMPatBem\tCadastro de Bens\tBens\n"
                           "  TOvexDPContabilizarBem\tContabilização\tContabilização\n"
                           "  TMirtDPSparoAgenda\tAgenda Tributária\tAgenda Tributária\t(outro módulo)\n"))
        << r.Out;
    // The broken library of the plug-in folder is reported; the others still load.
    EXPECT_TRUE(Has(r.Err, "libQuebrado.so")) << r.Err;
}

TEST_F(OvexTest, JobExitCodesAndWhatReachesTheProcess) {
    const std::string errada = Arquivo("errada.txt", "senha-errada\n");
    {
        kestro::db::Database db;
        db.Open(FBanco);
        // Only company 3 with branch 4 exists, which is what makes company 9 and branch 99 unknown
        // in the cases below.
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (3, 'Três')");
        db.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (3, 4, 'Quatro')");
    }
    struct Caso {
        std::vector<std::string> Args;
        Env Ambiente;
        int Codigo;
        // An empty NaSaida or NoErro means that the stream is not compared with a text; for code 2
        // the output must be empty all the same.
        std::string NaSaida;
        std::string NoErro;
    };
    // Code 0 is a job that ended well, 1 a job that ended with an error in its output and 2 a
    // refusal before it started. So pInexistente gives 2, while pNumero=quatro is a known
    // parameter with a bad value and gives 1. The class in lower case and the user written "Maria"
    // are both accepted.
    const std::vector<Caso> casos = {
        {{"TTesteJobOk", "pTexto=olá, mundo", "pNumero=42", "--company", "3", "--branch", "4", "--user", "Maria"},
         {},
         0,
         "OK: texto [olá, mundo] número [42]\nINFO: usuário maria (1), empresa [3] ativa [3] filial [4], job sim\n",
         ""},
        {{"ttestejobok"}, {{"OVEX_USER", "maria"}}, 0, "OK: texto [ ] número [ ]", ""},
        {{"TTesteJobOk", "--company", "9", "--user", "maria"}, {}, 2, "", "A empresa 9 não está cadastrada."},
        {{"TTesteJobOk", "--company", "3", "--branch", "99", "--user", "maria"}, {}, 2, "",
         "A filial 99 não está cadastrada na empresa 3."},
        {{"TTesteJobOk", "--branch", "99", "--user", "maria"}, {}, 2, "", "A filial 99 não está cadastrada."},
        {{"TTesteJobErro", "--user", "maria"}, {}, 1, "INFO: Verificação de teste\n  ERRO: Falha de teste\n", ""},
        {{"TTesteJobExcecao", "--user", "maria"}, {}, 1, "ERRO: Exceção de teste", ""},
        {{"TNaoExiste", "--user", "maria"}, {}, 2, "", "TNaoExiste"},
        {{"TTesteJobOk", "pInexistente=1", "--user", "maria"}, {}, 2, "", "pInexistente"},
        {{"TTesteJobOk", "pNumero=quatro", "--user", "maria"}, {}, 1, "ERRO: Valor inválido", ""},
        {{"TTesteJobOk", "--user", "maria"}, {{"OVEX_PASSWORD_FILE", errada}}, 2, "", "Usuário ou senha inválidos"},
        {{"TTesteJobOk", "--user", "ninguem"}, {}, 2, "", "Usuário ou senha inválidos"},
        {{"TTesteJobOk"}, {}, 2, "", "Usuário não informado"},
        {{"TTesteJobOk", "--user", "maria"}, {{"OVEX_PASSWORD_FILE", ""}}, 2, "", "Senha não informada"},
        {{"TTesteJobOk", "--user", "maria"}, {{"OVEX_PASSWORD_FILE", (FPasta / "nenhum").string()}}, 2, "",
         (FPasta / "nenhum").string() + ": o arquivo ou a pasta não existe"},
    };
    for (const Caso& c : casos) {
        Resultado r = Job(c.Args, c.Ambiente);
        // Labels a failure with the class and its first argument, as many cases share the same
        // class.
        SCOPED_TRACE(c.Args[0] + (c.Args.size() > 1 ? " " + c.Args[1] : ""));
        EXPECT_EQ(r.Codigo, c.Codigo) << r.Out << r.Err;
        if (!c.NaSaida.empty()) {
            EXPECT_TRUE(Has(r.Out, c.NaSaida)) << r.Out;
        }
        if (c.Codigo == 2) {
            EXPECT_EQ(r.Out, ""); // nothing ran
        }
        if (!c.NoErro.empty()) {
            EXPECT_TRUE(Has(r.Err, c.NoErro)) << r.Err;
        }
        // Neither the right password nor the wrong one may show up in any case, whatever its
        // outcome.
        for (const char* secret : {"senha-da-maria", "senha-errada"}) {
            EXPECT_FALSE(Has(r.Out, secret));
            EXPECT_FALSE(Has(r.Err, secret));
        }
    }
}

TEST_F(OvexTest, CreateUserSetsANewPasswordTheJobThenNeeds) {
    // The two files end their first line differently, one with a carriage return and one followed
    // by another line. Each file is used both to set the password and to log in with it.
    const std::string primeira = Arquivo("ana1.txt", "primeira-senha\r\n");
    const std::string segunda = Arquivo("ana2.txt", "segunda-senha\nlinha ignorada\n");
    Resultado criado = Ovex({"--create-user", "ana"}, {{"OVEX_PASSWORD_FILE", primeira}});
    EXPECT_EQ(criado.Codigo, 0) << criado.Err;
    EXPECT_TRUE(Has(criado.Out, "Usuário ana criado com o código 2")) << criado.Out;
    // Not the first user: no administrator, and the test process is not granted to her yet.
    Resultado semDireito = Job({"TTesteJobOk", "--user", "ana"}, {{"OVEX_PASSWORD_FILE", primeira}});
    // Code 1 and not 2: the password was accepted, and the missing right is told as the outcome of
    // the job, on standard output.
    EXPECT_EQ(semDireito.Codigo, 1);
    EXPECT_TRUE(Has(semDireito.Out, "O usuário ana não tem direito a \"Processo de teste\"")) << semDireito.Out;
    {
        kestro::db::Database db;
        db.Open(FBanco);
        // The right is tied to the name of the menu action, not to the class. Code 2 is the one
        // the creation message above gave to ana.
        db.ExecutarSQLDireto("insert into USUARIODIREITO (CODIGOUSUARIO, ACAO) values (2, 'actTTesteJobOk')");
    }
    EXPECT_EQ(Job({"TTesteJobOk", "--user", "ana"}, {{"OVEX_PASSWORD_FILE", primeira}}).Codigo, 0);

    // The name is matched without regard to case, so this changes the password of the existing
    // user; the later "ana (2)" confirms that the code stayed the same.
    Resultado alterado = Ovex({"--create-user", "ANA"}, {{"OVEX_PASSWORD_FILE", segunda}});
    EXPECT_EQ(alterado.Codigo, 0) << alterado.Err;
    EXPECT_TRUE(Has(alterado.Out, "Senha do usuário ANA alterada")) << alterado.Out;
    // The old password has to stop working, which is now a refused login and therefore 2 instead
    // of the 1 seen before.
    EXPECT_EQ(Job({"TTesteJobOk", "--user", "ana"}, {{"OVEX_PASSWORD_FILE", primeira}}).Codigo, 2);
    Resultado ok = Job({"TTesteJobOk", "--user", "ana"}, {{"OVEX_PASSWORD_FILE", segunda}});
    EXPECT_EQ(ok.Codigo, 0) << ok.Err;
    EXPECT_TRUE(Has(ok.Out, "usuário ana (2)")) << ok.Out;

    // Five characters, under the minimum of eight.
    const std::string curta = Arquivo("curta.txt", "curta\n");
    Resultado recusado = Ovex({"--create-user", "bia"}, {{"OVEX_PASSWORD_FILE", curta}});
    EXPECT_EQ(recusado.Codigo, 2);
    EXPECT_TRUE(Has(recusado.Err, "pelo menos 8 caracteres")) << recusado.Err;
    // With no password file and no terminal there is nowhere to read a password from, so the
    // program refuses instead of waiting.
    Resultado semTerminal = Ovex({"--create-user", "bia"});
    EXPECT_EQ(semTerminal.Codigo, 2);
    EXPECT_TRUE(Has(semTerminal.Err, "Senha não informada")) << semTerminal.Err;
}

TEST_F(OvexTest, UsageWindowAndHelp) {
    Resultado unknown = Ovex({"--senha", "x"});
    EXPECT_EQ(unknown.Codigo, 2);
    EXPECT_TRUE(Has(unknown.Err, "Opção desconhecida: --senha")) << unknown.Err;
    // A refused command line brings the usage text along on standard error, whereas the help that
    // was asked for goes to standard output with code 0.
    EXPECT_TRUE(Has(unknown.Err, "Uso: Ovex")) << unknown.Err;

    // Runs without any database, so help must not depend on opening one.
    Resultado help = Ovex({"--help"}, {}, false);
    EXPECT_EQ(help.Codigo, 0);
    EXPECT_TRUE(Has(help.Out, "Uso: Ovex")) << help.Out;

    // With no screen at all the program says so and points to job mode; it never waits for a window.
    Resultado window = Ovex({}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
#ifdef OVEX_COM_JANELA
    // A build with a window treats the missing screen as a refusal and names --job as the way out.
    EXPECT_EQ(window.Codigo, 2) << window.Err;
    EXPECT_TRUE(Has(window.Err, "nenhuma tela disponível")) << window.Err;
    EXPECT_TRUE(Has(window.Err, "--job")) << window.Err;
#else
    // A build without a window has nothing to fail at: it says so on standard output and ends with
    // 0.
    EXPECT_EQ(window.Codigo, 0) << window.Err;
    EXPECT_TRUE(Has(window.Out, "PAT - Dravik: o programa ainda não tem janela")) << window.Out;
#endif
}

namespace {

// Ctrl-C and SIGTERM in the middle of a job, between statements and inside a long one: the job
// ends at once with the interruption's text and code, and its uncommitted company is gone.
TEST_F(OvexTest, InterruptedJobRollsBackAndSaysSo) {
    struct Caso {
        int Sinal;
        const char* Modo;
        int Codigo;
    };
    // The expected codes are 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM is 15
    // and gives 143.
    for (const Caso& c : {Caso{SIGINT, "0", 130}, Caso{SIGTERM, "0", 143}, Caso{SIGINT, "1", 130}}) {
        SCOPED_TRACE(std::to_string(c.Sinal) + " modo " + c.Modo);
        const fs::path marca = FPasta / "marca";
        // A marker left by the round before would end the wait at once, and the signal could
        // arrive before the job had begun.
        fs::remove(marca);
        const auto inicio = std::chrono::steady_clock::now();
        Resultado r = Job({"TTesteJobLento", "pMarca=" + marca.string(), std::string("pModo=") + c.Modo, "--user",
                           "maria"},
                          {}, [&](int pid) {
                              // The job creates the marker file when it is under way. The wait is
                              // bounded, so a job that never gets there is still sent the signal
                              // and the test ends with a failure rather than hanging.
                              const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                              while (!fs::exists(marca) && std::chrono::steady_clock::now() < limite)
                                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                              // Gives the job time to move on from writing the marker into the
                              // work that is to be interrupted.
                              std::this_thread::sleep_for(std::chrono::milliseconds(200));
                              ::kill(pid, c.Sinal);
                          });
        EXPECT_EQ(r.Codigo, c.Codigo) << r.Out << r.Err;
        EXPECT_TRUE(Has(r.Err, "Operação interrompida; nada foi gravado.")) << r.Err;
        // This word would show that the process ended through std::terminate instead of unwinding
        // in order.
        EXPECT_FALSE(Has(r.Err, "terminate")) << r.Err;
        // Covers the whole round, so a wait that used up its 30 seconds without seeing the marker
        // fails here too.
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
        kestro::db::Database db;
        db.Open(FBanco);
        // Read over a new connection once the program has ended, so it sees only what was
        // committed; the company 77 inserted by the job must not be there.
        EXPECT_FALSE(db.PegarTemRegistro("EMPRESA", "1", "CODIGOEMPRESA = 77"));
    }
}

// A password file with no line end is refused as soon as it passes the limit.
TEST_F(OvexTest, EndlessPasswordFileIsRefusedAtTheLimit) {
    // The device yields zero bytes without end and never a line end, so a reader that waited for
    // either would not return.
    Resultado r = Job({"TTesteJobOk", "--user", "maria"}, {{"OVEX_PASSWORD_FILE", "/dev/zero"}});
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_TRUE(Has(r.Err, "Senha longa demais")) << r.Err;
}

} // namespace

namespace {

// A job's parameters are told before it runs, without a login: alias, caption, kind, required.
TEST_F(OvexTest, JobHelpListsTheParameters) {
    // Both orders are tried, because --help must turn the job mode into help whether it comes
    // before or after --job.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--job", "TTesteJobLento", "--help"},
                                                 std::vector<std::string>{"--help", "--job", "TTesteJobLento"}}) {
        // No user and no password are given, so code 0 also shows that the list needs no login.
        Resultado r = Ovex(args);
        EXPECT_EQ(r.Codigo, 0) << r.Err;
        EXPECT_TRUE(Has(r.Out, "Parâmetros de TTesteJobLento:\n  pMarca=VALOR\n    pMarca: texto; obrigatório\n"
                               "  pModo=VALOR\n    pModo: número inteiro; opcional\n"))
            << r.Out;
    }
    // The caption shown here, "Número", is not the name used on the command line, pNumero.
    Resultado ok = Ovex({"--job", "TTesteJobOk", "--help"});
    EXPECT_TRUE(Has(ok.Out, "    Número: número inteiro; opcional\n")) << ok.Out;
    Resultado desconhecido = Ovex({"--job", "TNaoExiste", "--help"});
    // Help for an unknown class is refused with the same code as an attempt to run it.
    EXPECT_EQ(desconhecido.Codigo, 2);
    EXPECT_TRUE(Has(desconhecido.Err, "TNaoExiste")) << desconhecido.Err;
}

} // namespace

#include "kestro/program/ExecutarProjeto.h"

namespace {

// A database another program holds, one that does not exist and one newer than the program: one
// sentence saying what happened and what to do, the engine's text only as the detail, on the
// terminal in job mode and in the message box of a window start.
TEST_F(OvexTest, OpeningFailuresAreToldInBothModes) {
    const std::string ausente = (FPasta / "ausente.fdb").string();
    struct Caso {
        std::string Banco;
        const char* Frase;
    };
    // Starts the program's window mode inside the test process, with callbacks in place of the
    // screen. The text meant for the message box lands in caixa and standard error in terminal, so
    // one call gives both to compare.
    auto janela = [](const std::string& banco, std::string& caixa, std::string& terminal) {
        kestro::program::Projeto projeto;
        projeto.Titulo = "Teste";
        // Returns 0, so if the database were opened after all the code would be 0 and the
        // comparison with 2 would fail.
        projeto.Janela = [](kestro::app::Context&, kestro::app::MenuModel&, kestro::program::SplashModel*,
                            const std::string&) { return 0; };
        projeto.MostrarErro = [&](const std::string&, const std::string& texto) { caixa = texto; };
        std::ostringstream out, err;
        const int codigo = kestro::program::ExecutarProjeto(projeto, {"--database", banco}, out, err);
        terminal = err.str();
        return codigo;
    };
    const fs::path marca = FPasta / "marca";
    // Held by a job of another program for the time of the checks.
    Resultado segurando = Job({"TTesteJobLento", "pMarca=" + marca.string(), "--user", "maria"}, {}, [&](int pid) {
        // The checks only make sense once the other process has the database open, and its marker
        // file tells that.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(marca) && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // These checks run inside the callback because the holding job is alive only until the
        // signal at its end; after that FBanco would open normally.
        for (const Caso& c : {Caso{FBanco, "está aberto por outro programa"}, Caso{ausente, "não existe"}}) {
            SCOPED_TRACE(c.Banco);
            Resultado job = Ovex({"--database", c.Banco, "--job", "TTesteJobOk"},
                                 {{"OVEX_PASSWORD_FILE", FSenhaMaria}, {"OVEX_USER", "maria"}}, false);
            EXPECT_EQ(job.Codigo, 2);
            // A search backwards that may start only at position 0 is a test for a prefix: the
            // message has to begin with this sentence, not merely contain it.
            EXPECT_EQ(job.Err.rfind(std::string("O banco de dados ") + c.Banco + " " + c.Frase, 0), 0u) << job.Err;
            std::string caixa, terminal;
            EXPECT_EQ(janela(c.Banco, caixa, terminal), 2);
            EXPECT_EQ(caixa.rfind(std::string("O banco de dados ") + c.Banco + " " + c.Frase, 0), 0u) << caixa;
            EXPECT_TRUE(Has(terminal, c.Frase)) << terminal;
        }
        ::kill(pid, SIGTERM);
    });
    // 143 is the answer to the SIGTERM sent after the checks, so the job was still running, and
    // holding the database, while they were made.
    EXPECT_EQ(segurando.Codigo, 143) << segurando.Err;
    EXPECT_FALSE(fs::exists(ausente));

    {
        // The holder has ended by now, so the test can open the database itself and record a step
        // the program does not know.
        kestro::db::Database db;
        db.Open(FBanco);
        db.ExecutarSQLDireto("INSERT INTO OVEXVERSAOSCHEMA (NUMERO, NOME, DATAHORAAPLICADO) "
                             "VALUES (999, '999_futuro', CURRENT_TIMESTAMP)");
    }
    std::string caixa, terminal;
    EXPECT_EQ(janela(FBanco, caixa, terminal), 2);
    EXPECT_TRUE(Has(caixa, "é mais novo que o programa")) << caixa;
    EXPECT_TRUE(Has(caixa, "Atualize o programa")) << caixa;
}

} // namespace

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

// Ctrl-C typed at the password prompt of a terminal ends the program at once, as interrupted.
TEST_F(OvexTest, CtrlCAtThePasswordPromptEndsTheProgram) {
    int mestre = -1, escravo = -1;
    // Where no pseudo-terminal can be had the test is skipped, since a pipe would not give the
    // program a terminal to ask on.
    if (::openpty(&mestre, &escravo, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "sem pseudo-terminal";
    std::vector<std::string> args{OVEX_BINARY, "--database", FBanco, "--job", "TTesteJobOk", "--user", "maria"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here on; execv also
    // needs the null pointer that closes the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is set before the fork and inherited through execv. Without a password file
    // the program has to ask at the terminal.
    setenv("OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS, 1);
    unsetenv("OVEX_PASSWORD_FILE");
    const pid_t pid = ::fork();
    // The order matters in the child: setsid makes it a session leader without a terminal, and
    // only such a process can take the pseudo-terminal as its controlling one. If execv returns,
    // it has failed, and 127 tells that from the program's own codes.
    if (pid == 0) {
        // A session of its own whose terminal is the pseudo-terminal: /dev/tty is the prompt.
        ::setsid();
        ::ioctl(escravo, TIOCSCTTY, 0);
        ::dup2(escravo, 0);
        ::dup2(escravo, 1);
        ::dup2(escravo, 2);
        ::close(mestre);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(escravo);
    std::string tela;
    // Gathers the terminal's output until the wanted text appears, for up to 20 seconds a call.
    // What was read stays in tela, so later searches and failure messages see the whole screen.
    auto ler = [&](const std::string& ate) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Has(tela, ate) && std::chrono::steady_clock::now() < limite) {
            // Waits at most 100 milliseconds at a time, so the deadline is still checked while the
            // program is silent.
            pollfd p{mestre, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(mestre, buf, sizeof buf);
            // The parent has closed its copy of the terminal's other end, so once the program
            // exits the read fails or returns nothing and the loop stops early.
            if (n <= 0) break;
            tela.append(buf, std::size_t(n));
        }
    };
    // The key is sent only after the prompt has been seen; sent earlier, it would interrupt the
    // start of the program and not the reading of the password.
    ler("Senha do usuário maria: ");
    ASSERT_TRUE(Has(tela, "Senha do usuário maria: ")) << tela;
    const char ctrlC = '\x03';
    ASSERT_EQ(::write(mestre, &ctrlC, 1), 1);
    ler("nada foi gravado.");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(mestre);
    // The program must exit by itself with code 130. Being killed by the signal would look much
    // the same in a shell, but it fails here.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << tela;
    EXPECT_TRUE(Has(tela, "Operação interrompida; nada foi gravado.")) << tela;
}

} // namespace

namespace {

// Tables without the record of the steps that made them are no database of this program: told so,
// never "not converted" and never converted again from the first step.
TEST_F(OvexTest, ADatabaseWithoutItsStepRecordIsRefused) {
    {
        kestro::db::Database db;
        db.Open(FBanco);
        // Only the record of the steps is removed; the other tables stay, which sets this case
        // apart from an empty or absent database.
        db.ExecutarSQLDireto("drop table OVEXVERSAOSCHEMA");
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"},
                                                 std::vector<std::string>{"--convert"}}) {
        Resultado r = Ovex(args);
        // The code only has to differ from 0; the message is what tells this refusal from a
        // database that was never converted.
        EXPECT_NE(r.Codigo, 0) << args[0];
        EXPECT_TRUE(Has(r.Err, "não tem o registro das etapas de conversão")) << r.Err;
        EXPECT_FALSE(Has(r.Err, "não está convertido")) << r.Err;
    }
}

} // namespace

namespace {

// What the engine says of a failure is kept in the technical log; the person reads what happened
// and what to do, and where the detail is.
TEST_F(OvexTest, TheMessageLineCarriesNoEngineText) {
    const std::string log = (FPasta / "ovex.log").string();
    // Two files that are no database: one filled with text and one of zero bytes. The empty one
    // exists, so it must be told as damaged and not as absent.
    const std::string danificado = Arquivo("danificado.fdb", std::string(20000, 'x'));
    const std::string vazio = Arquivo("vazio.fdb", "");
    // Stays open to the end of the test, so FBanco is held in the third case; the other two cases
    // work on files of their own.
    kestro::db::Database aberto; // the window of another program on the local file
    aberto.Open(FBanco);
    struct Caso {
        std::vector<std::string> Args;
        const char* Frase;
    };
    const Caso casos[] = {
        {{"--database", danificado, "--convert"}, "não é um banco de dados deste programa, ou está danificado"},
        {{"--database", vazio, "--job", "TTesteJobAltera", "pCodigoEmpresa=1"},
         "não é um banco de dados deste programa, ou está danificado"},
        {{"--database", FBanco, "--job", "TTesteJobAltera", "pCodigoEmpresa=1"}, "está aberto por outro programa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Args[1] + " " + c.Args[2]);
        // Removed before each run, so what the log holds afterwards was written by this case
        // alone.
        fs::remove(log);
        Resultado r = Ovex(c.Args, {{"OVEX_LOG", log}, {"OVEX_USER", "maria"}, {"OVEX_PASSWORD_FILE", FSenhaMaria}},
                           false);
        EXPECT_NE(r.Codigo, 0);
        EXPECT_TRUE(Has(r.Err, c.Frase)) << r.Err;
        // Pieces of the engine's wording, looked for in both streams; finding one means that the
        // technical text reached the person.
        for (const char* motor : {"Detalhe", "not a valid", "I/O error", "File size", "already opened",
                                  "incompatible", "lock"})
            EXPECT_FALSE(Has(r.Err + r.Out, motor)) << motor << "\n" << r.Err;
        EXPECT_TRUE(Has(r.Err, "O detalhe técnico foi registrado em " + log + ".")) << r.Err;
        std::ifstream in(log);
        const std::string registro((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only its being filled is checked, since the engine's text differs from one failure to
        // the next.
        EXPECT_FALSE(registro.empty());
    }
}

} // namespace

#ifdef OVEX_COM_JANELA
// The asset ledger run by a job with the program's own plug-ins and no screen at all: the report
// it prints goes to the PDF its "pArquivo" names, and the tree says so.
TEST_F(OvexTest, JobGravaORelatorioEmPdfSemTela) {
    {
        // The smallest ledger that yields a line: a company, its branch, account 1010 and one
        // asset of 1200, tied to that account and given its depreciation settings through
        // CODIGOBEM 1. The block closes the connection before the job needs the database.
        kestro::db::Database db;
        db.Open(FBanco);
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Kalvara Indústria')");
        db.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        db.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                             "values (1, 1010, '1.2.3.01', 'Máquinas', 2)");
        db.ExecutarSQLDireto("insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
                             "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (1, 1, 1, 0, '2024-01-05', "
                             "'2024-01-05', 1, 1200, 'Torno')");
        db.ExecutarSQLDireto("insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, "
                             "CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values (1, 1, 1, 1, 1010, "
                             "'2024-01-05', 1, 1200)");
        db.ExecutarSQLDireto("insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, "
                             "DATAINICIAL, PERCENTUALENCARGO) values (1, 1, 1, 1, '2024-01-05', 10)");
    }
    const std::string pdf = (FPasta / "razao.pdf").string();
    // The environment replaces the test plug-ins with the program's own and blanks the display
    // variables, so the report has to be drawn without a screen. Job adds maria's password file by
    // itself.
    Resultado r = Job({"TOvexDPRazaoContaCtb", "pCodigoEmpresa=1", "pDataInicial=01/01/2024", "pDataFinal=31/12/2024",
                       "pArquivo=" + pdf, "--user", "maria"},
                      {{"OVEX_PLUGIN_DIR", OVEX_PLUGINS_PROGRAMA}, {"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""}});
    // Fatal, because without a successful run there is no PDF for the lines below to read.
    ASSERT_EQ(r.Codigo, 0) << r.Out << r.Err;
    EXPECT_TRUE(Has(r.Out, "Relatório \"Razão por Conta Contábil\" gravado em " + pdf + " (1 página).")) << r.Out;
    const std::string texto = ovex::test::TextoPdf(pdf);
    EXPECT_TRUE(Has(texto, "Razão por Conta Contábil")) << texto;
    EXPECT_TRUE(Has(texto, "Saldo Atual")) << texto;
    // The value 1200 stored above, written the Brazilian way with a point for thousands and a
    // comma for decimals. It shows that the asset's row reached the page and not just the
    // headings.
    EXPECT_TRUE(Has(texto, "1.200,00")) << texto;
    EXPECT_TRUE(Has(texto, "Página 1 de 1")) << texto;
    // Its parameters say where the file goes; a layout the process has not is refused.
    Resultado ajuda = Ovex({"--job", "TOvexDPRazaoContaCtb", "--help"}, {{"OVEX_PLUGIN_DIR", OVEX_PLUGINS_PROGRAMA}});
    EXPECT_TRUE(Has(ajuda.Out, "pArquivo=ARQUIVO.pdf")) << ajuda.Out;
    Resultado outro = Job({"TOvexDPRazaoContaCtb", "pCodigoEmpresa=1", "pDataInicial=01/01/2024",
                           "pDataFinal=31/12/2024", "pArquivo=" + pdf, "pRelatorio=Outro", "--user", "maria"},
                          {{"OVEX_PLUGIN_DIR", OVEX_PLUGINS_PROGRAMA}});
    // Code 1 with the text on standard output: pRelatorio is a known parameter, so the process
    // starts and then refuses the value, naming the layout it does offer.
    EXPECT_EQ(outro.Codigo, 1);
    EXPECT_TRUE(Has(outro.Out, "O processo não oferece o relatório Outro. Relatórios: OvexRRRazaoContaCtb.")) << outro.Out;
}
#endif
