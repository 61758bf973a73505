// Several workstations on one database through a Firebird server started by the test itself, on
// a free loopback port, with a configuration and a security database of its own: the conversion
// creates the database there, and a job meets another connection's open transaction as a lock.
// Where the server cannot start (no package, no security database to copy), the test is skipped.
#include "RunProgram.h"
#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"
#include "support/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using ovex::test::Resultado;

namespace {

// Fixed locations of an installed Firebird 3.0 package; where one is missing, SetUp skips the
// test.
const fs::path ServidorFirebird = "/usr/sbin/firebird";
const fs::path IsqlFirebird = "/usr/bin/isql-fb";
const fs::path RaizFirebird = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const fs::path SegurancaDoPacote = "/var/lib/firebird/3.0/system/security3.fdb";
// Used on both sides: SetUp gives it to the administrator, and the clients log in with it.
const char* const SenhaTeste = "ovex-servidor-teste";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Binds to port 0, which makes the system choose a free port, then asks which one it was. Closing
// the socket gives the port back for the server to use. The result is 0 when binding or reading
// the name fails.
int PortaLivre() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(fd);
    return porta;
}

// True once something accepts a TCP connection on the port. It does not log in, so it shows a
// listener and not a working database.
bool Atende(int porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

class Servidor : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp and the test body does not run, but TearDown still does. At
        // this point FPasta is empty and FPid is 0, so it finds nothing to undo.
        for (const fs::path& p : {ServidorFirebird, IsqlFirebird, SegurancaDoPacote, RaizFirebird / "plugins"})
            if (!fs::exists(p)) GTEST_SKIP() << "sem servidor Firebird: falta " << p;
        FPasta = fs::path(ovex::test::UniqueDatabasePath("servidor"));
        fs::create_directories(FPasta / "lock");
        std::error_code ec;
        // A copy, because creating the administrator below writes to this database and the
        // package's own must stay as it was.
        fs::copy_file(SegurancaDoPacote, FPasta / "security3.fdb", ec);
        if (ec) GTEST_SKIP() << "sem acesso ao banco de segurança do pacote: " << ec.message();
        // The FIREBIRD variable makes FPasta the engine's root folder, so the parts it looks for
        // there are linked from the installed package.
        for (const char* d : {"intl", "plugins", "firebird.msg", "UDF", "plugins.conf"})
            fs::create_symlink(RaizFirebird / d, FPasta / d, ec);
        FPorta = PortaLivre();
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before isql or the server reads it. The Srp settings must agree with the
        // plugin named in the SQL below, or the login would look for the user elsewhere.
        std::ofstream(FPasta / "firebird.conf") << "RemoteServicePort = " << FPorta << "\n"
                                                << "RemoteBindAddress = 127.0.0.1\n"
                                                << "SecurityDatabase = " << (FPasta / "security3.fdb").string() << "\n"
                                                << "ServerMode = Super\nAuthServer = Srp\nAuthClient = Srp\n"
                                                << "UserManager = Srp\nWireCrypt = Enabled\n";
        // The server's administrator, set in its own security database by the engine's own tool.
        const std::string sql = std::string("create or alter user SYSDBA password '") + SenhaTeste +
                                "' using plugin Srp; commit; exit;\n";
        std::ofstream(FPasta / "usuario.sql") << sql;
        // Opens the security database directly by its file path, before the server is running, so
        // no password is passed.
        Resultado isql = ovex::test::RunProgram(IsqlFirebird.string(),
                                                {"-user", "SYSDBA", "-i", (FPasta / "usuario.sql").string(),
                                                 (FPasta / "security3.fdb").string()},
                                                Ambiente());
        if (isql.Codigo != 0) GTEST_SKIP() << "não foi possível preparar o servidor: " << isql.Err;

        // RunProgram waits for its program to end, but the server has to stay up during the test,
        // so it is spawned here.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        for (const auto& [k, v] : Ambiente()) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string programa = ServidorFirebird.string();
        char* argv[] = {programa.data(), nullptr};
        if (::posix_spawn(&FPid, programa.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            // After a failed spawn the id has no defined value; zero keeps TearDown from
            // signalling some other process.
            FPid = 0;
            GTEST_SKIP() << "o servidor não iniciou";
        }
        // Tries about every 50 ms for up to 15 seconds. The loop ends on either condition, so the
        // check after it decides between running and skipping.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Atende(FPorta) && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!Atende(FPorta)) GTEST_SKIP() << "o servidor não atendeu na porta " << FPorta;
    }
    void TearDown() override {
        if (FPid > 0) {
            // Asked to stop first; one that does not within a few seconds is ended.
            ::kill(FPid, SIGTERM);
            int status = 0;
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // With WNOHANG, waitpid returns 0 while the server is still running. Its process id,
            // or -1 on an error, ends the loop.
            while (::waitpid(FPid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > limite) {
                    ::kill(FPid, SIGKILL);
                    ::waitpid(FPid, &status, 0);
                    // The blocking wait just before has already collected the killed server, so
                    // there is nothing left to poll.
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        std::error_code ec;
        // Comes after the server has ended, since it keeps its database and lock files in this
        // folder.
        if (!FPasta.empty()) fs::remove_all(FPasta, ec);
    }

    // Given to isql and to the server so that both use this folder's configuration and locks. The
    // Ovex runs do not get it; they reach the database through the port.
    std::map<std::string, std::string> Ambiente() const {
        return {{"FIREBIRD", FPasta.string()}, {"FIREBIRD_LOCK", (FPasta / "lock").string()}};
    }
    // Has the form host/port:path, for example port 40001 and FPasta's ovex.fdb. The path is
    // opened by the server, not by the client.
    std::string Banco() const { return "127.0.0.1/" + std::to_string(FPorta) + ":" + (FPasta / "ovex.fdb").string(); }
    // Runs the program as a client of the test's server. Entries in env replace the defaults, and
    // one with an empty value makes RunProgram remove that variable from the child's environment.
    Resultado Ovex(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        std::map<std::string, std::string> all{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS},
                                               {"OVEX_DATABASE", Banco()}, {"OVEX_DB_USER", "SYSDBA"},
                                               {"OVEX_DB_PASSWORD", SenhaTeste}, {"OVEX_USER", "maria"},
                                               {"OVEX_PASSWORD_FILE", (FPasta / "senha.txt").string()},
                                               {"OVEX_LOG", (FPasta / "ovex.log").string()}};
        for (auto& [k, v] : env) all[k] = v;
        return ovex::test::RunProgram(OVEX_BINARY, args, all);
    }

    fs::path FPasta;
    int FPorta = 0;
    pid_t FPid = 0;
};

TEST_F(Servidor, ConvertsThroughTheServerAndAJobMeetsAnotherWorkstationsLock) {
    Resultado convertido = Ovex({"--convert"});
    ASSERT_EQ(convertido.Codigo, 0) << convertido.Err; // the server had no such database: it is created
    EXPECT_TRUE(Has(convertido.Out, "convertido")) << convertido.Out;
    EXPECT_TRUE(fs::exists(FPasta / "ovex.fdb"));
    // Must exist before --create-user runs, because OVEX_PASSWORD_FILE points to it.
    std::ofstream(FPasta / "senha.txt") << "senha-da-maria\n";
    ASSERT_EQ(Ovex({"--create-user", "maria"}).Codigo, 0);

    // This connection is opened inside the test process, so its credentials must be in the
    // process's own environment. They are removed right after Open; the Ovex runs pass theirs
    // explicitly.
    setenv("OVEX_DB_USER", "SYSDBA", 1);
    setenv("OVEX_DB_PASSWORD", SenhaTeste, 1);
    kestro::db::Database outra; // another workstation
    outra.Open(Banco());
    unsetenv("OVEX_DB_USER");
    unsetenv("OVEX_DB_PASSWORD");
    // Done before StartTransaction, so the later rollback undoes the update but keeps the row for
    // the second job to change.
    outra.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Matriz')");
    outra.StartTransaction(1);
    outra.ExecutarSQLDireto("update EMPRESA set NOMEEMPRESA = 'Em edição' where CODIGOEMPRESA = 1");

    // The transaction is rolled back after this call, and RunProgram blocks until the job ends, so
    // the job has to give up on the lock by itself or the test would hang.
    Resultado bloqueado = Ovex({"--job", "TTesteJobAltera", "pCodigoEmpresa=1"}, {{"OVEX_LOCK_TIMEOUT", "1"}});
    EXPECT_EQ(bloqueado.Codigo, 1) << bloqueado.Out << bloqueado.Err;
    EXPECT_TRUE(Has(bloqueado.Out,
                    "ERRO: Registro bloqueado: outro usuário está alterando os mesmos dados. Tente novamente."))
        << bloqueado.Out;
    EXPECT_FALSE(Has(bloqueado.Out, "update EMPRESA")) << bloqueado.Out;
    // The engine's own words stay in the technical log, never on the line.
    for (const char* motor : {"lock", "deadlock", "concurrent", "update conflicts"})
        EXPECT_FALSE(Has(bloqueado.Out + bloqueado.Err, motor)) << motor << "\n" << bloqueado.Out << bloqueado.Err;
    EXPECT_TRUE(Has(bloqueado.Err, "O detalhe técnico foi registrado em")) << bloqueado.Err;

    // Restores 'Matriz' and releases the row. The final value "Alterada" can then come neither
    // from the insert nor from the undone update.
    outra.RollBack(1);
    Resultado livre = Ovex({"--job", "TTesteJobAltera", "pCodigoEmpresa=1"});
    EXPECT_EQ(livre.Codigo, 0) << livre.Out << livre.Err;
    // Read through the other connection, which shows that the job's change was committed.
    EXPECT_EQ(outra.PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1").AsString(), "Alterada");
}

// Two conversions of one database through the server at once: the second is told one is under
// way (never the local file's sentence) and runs no step; the first ends with the whole database.
TEST_F(Servidor, ASecondConversionAtOnceIsToldOneIsRunning) {
    const fs::path marca = FPasta / "marca";
    // Index 1 is the second step, so the pause falls after part of the schema is in place. The
    // step's own number is passed, not its position.
    const int segundaEtapa = kestro::db::EmbeddedSchemaSteps()[1].Number;
    std::map<std::string, std::string> all{{"OVEX_PLUGIN_DIR", OVEX_TEST_PLUGINS},
                                           {"OVEX_DATABASE", Banco()},
                                           {"OVEX_DB_USER", "SYSDBA"},
                                           {"OVEX_DB_PASSWORD", SenhaTeste},
                                           {"OVEX_LOG", (FPasta / "ovex.log").string()},
                                           {"OVEX_TESTE_PAUSAR_APOS_ETAPA", std::to_string(segundaEtapa)},
                                           {"OVEX_TESTE_MARCA", marca.string()}};
    // Declared outside the callback so the result is still there for the checks after it.
    Resultado segunda;
    // Built by hand because Ovex runs OVEX_BINARY and this run needs the other executable. The
    // callback holds the overlap together: it waits for the marker file, then runs the second
    // conversion to its end while the first has not yet been waited for.
    Resultado primeira = ovex::test::RunProgram(OVEX_BINARIO_TESTE, {"--convert"}, all, [&](int) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(marca) && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        segunda = Ovex({"--convert"});
    });
    // The wait above also ends after 60 seconds without a marker. The overlap would then be
    // unproven, so the test stops here before judging the second run.
    ASSERT_TRUE(fs::exists(marca));
    EXPECT_EQ(segunda.Codigo, 1) << segunda.Out << segunda.Err;
    EXPECT_TRUE(Has(segunda.Err, "já está em andamento")) << segunda.Err;
    EXPECT_FALSE(Has(segunda.Err, "banco local")) << segunda.Err;
    ASSERT_EQ(primeira.Codigo, 0) << primeira.Err;
    // With both runs over, a third finds nothing to apply, which shows the first went on after its
    // pause and finished every step.
    Resultado depois = Ovex({"--convert"});
    EXPECT_EQ(depois.Codigo, 0) << depois.Err;
    EXPECT_TRUE(Has(depois.Out, "já está convertido")) << depois.Out;
}

} // namespace
