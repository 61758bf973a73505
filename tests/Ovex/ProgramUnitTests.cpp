// The program's own units install their hooks before the start; the after-conversion hook runs
// once for a conversion that applied steps and not at all when there was nothing to apply.
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/program/ExecutarProjeto.h"
#include "kestro/program/ProgramUnit.h"
#include "support/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// Number of hook calls in this process. SetUp sets it back to zero, so a count in one test says
// nothing about another.
int gConversoes = 0;
bool gFalhar = false;

// Counts before it can throw, so a failing call is counted too. The database check means a
// conversion that called the hook without an open connection would end in an error instead of
// passing unnoticed.
void DepoisConverter(kestro::app::Context& context) {
    ++gConversoes;
    if (gFalhar) throw kestro::Exception("cadastro de jobs indisponível");
    if (!context.Database() || !context.Database()->Connected()) throw kestro::Exception("sem banco");
}

} // namespace

// The lambda just hands over the function pointer; nothing is counted until a conversion calls it.
KESTRO_PROGRAM_INIT(TesteDepoisConverter, [](kestro::app::Context& c) { c.SetDepoisConverter(DepoisConverter); })

namespace {

struct Saida {
    int Codigo;
    std::string Out;
    std::string Err;
};

// Runs the project in this process, which is why the hook's counter and flag are visible to the
// tests. The last field is null because no main-form pointer is needed here.
Saida Rodar(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    kestro::program::Projeto projeto{"PAT - Teste", {}, {}, {}, nullptr};
    int code = kestro::program::ExecutarProjeto(projeto, args, out, err);
    return {code, out.str(), err.str()};
}

class ProgramUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. It
        // stays empty, so no plugin can be loaded from it.
        FPlugins = std::filesystem::temp_directory_path() / ("ovex-sem-plugins-" + std::to_string(getpid()));
        std::filesystem::create_directories(FPlugins);
        setenv("OVEX_PLUGIN_DIR", FPlugins.c_str(), 1);
        FBanco = ovex::test::UniqueDatabasePath("hook");
        gConversoes = 0;
        gFalhar = false;
    }
    void TearDown() override {
        // Removing a path that does not exist returns false and does not throw, so a run that left
        // no database file still tears down normally.
        std::filesystem::remove(FBanco);
        std::filesystem::remove_all(FPlugins);
    }
    std::filesystem::path FPlugins;
    std::string FBanco;
};

} // namespace

TEST_F(ProgramUnitTest, HookRunsOncePerConversionThatAppliedSteps) {
    Saida first = Rodar({"--database", FBanco, "--convert"});
    EXPECT_EQ(first.Codigo, 0) << first.Err;
    EXPECT_EQ(gConversoes, 1);
    // The same path again: the first run applied the steps, so this one still succeeds but leaves
    // the count at 1.
    Saida second = Rodar({"--database", FBanco, "--convert"});
    EXPECT_EQ(second.Codigo, 0) << second.Err;
    EXPECT_NE(second.Out.find("já está convertido"), std::string::npos) << second.Out;
    EXPECT_EQ(gConversoes, 1);
}

TEST_F(ProgramUnitTest, FailingHookFailsTheConversionWithItsMessage) {
    gFalhar = true;
    Saida run = Rodar({"--database", FBanco, "--convert"});
    EXPECT_EQ(run.Codigo, 1);
    EXPECT_NE(run.Err.find("cadastro de jobs indisponível"), std::string::npos) << run.Err;
    // Nothing may reach standard output when the hook fails, so no success message comes before
    // the error.
    EXPECT_EQ(run.Out, "");
}

// The seam the window plugs into: it gets the built menu, the main-form pointer while it is up,
// and its exit code is the program's.
TEST_F(ProgramUnitTest, FrontEndRunsOverTheBuiltMenu) {
    const std::string banco = ovex::test::NewDatabaseCopy();
    void* mainForm = nullptr;
    void* visto = nullptr;
    std::string titulo;
    kestro::program::Projeto projeto{"PAT - Teste", {}, {}, {}, &mainForm};
    // Captures by reference, which holds because ExecutarProjeto calls it before returning, while
    // the locals are alive.
    projeto.Janela = [&](kestro::app::Context&, kestro::app::MenuModel& menu, kestro::program::SplashModel* splash,
                         const std::string& title) {
        // Copied during the call, since the pointer is expected to be null again by the time
        // ExecutarProjeto returns.
        visto = mainForm;
        titulo = title;
        EXPECT_EQ(static_cast<void*>(&menu), mainForm);
        EXPECT_EQ(splash, nullptr);
        // Neither the 0 nor the 1 the other tests expect, so a 7 at the end shows the value was
        // passed through.
        return 7;
    };
    std::ostringstream out, err;
    EXPECT_EQ(kestro::program::ExecutarProjeto(projeto, {"--database", banco}, out, err), 7) << err.str();
    EXPECT_NE(visto, nullptr);
    EXPECT_EQ(mainForm, nullptr);
    EXPECT_EQ(titulo, "PAT - Teste");
    std::filesystem::remove(banco);
}
