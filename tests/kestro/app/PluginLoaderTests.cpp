// The plug-in loader with real shared libraries: the test plug-ins and the program's four.
#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kestro;
using namespace kestro::app;

namespace {

const std::string PastaTeste = KESTRO_APP_TEST_PLUGINS;

// Takes the bare library name, so "TestePluginA" becomes "<folder>/libTestePluginA.so". The loader
// reports and unloads libraries under that same bare name, while the tests look up failures by
// file name.
std::string Arquivo(const std::string& nome) { return PastaTeste + "/lib" + nome + ".so"; }

// Whether the process has the library mapped (dlclose really unmapped it, or not).
bool Mapeada(const std::string& file) {
    // Linux lists each mapped region with its file's path here, so a bare file name is enough to
    // match. If the list cannot be opened the answer is false, which is why the unload test first
    // asserts that the library is mapped.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(file) != std::string::npos) return true;
    return false;
}

std::string Var(Context& ctx, const char* name) { return ctx.GetGlobals().ExternalVar(name); }

// The single failure that names the file, or "" when there is none.
std::string FalhaDe(const PluginLoader& loader, const std::string& file) {
    std::string found;
    for (const std::string& f : loader.Falhas())
        if (ContainsText(f, file)) found = f;
    return found;
}

TEST(PluginLoader, LoadsRegistersAndUnloadsAPlugin) {
    Context ctx;
    PluginLoader& loader = ctx.Plugins();
    // ASSERT, because what follows uses the plug-in's class, action and hooks; the streamed
    // failure list gives the loader's reason.
    ASSERT_TRUE(loader.CarregarArquivo(Arquivo("TestePluginA"))) << ::testing::PrintToString(loader.Falhas());
    EXPECT_TRUE(loader.Falhas().empty());
    EXPECT_EQ(loader.Bibliotecas(), std::vector<std::string>{"TestePluginA"});
    // Written by the plug-in's load hook, so the hook has already run when the load returns.
    EXPECT_EQ(Var(ctx, "gTestePluginA"), "carregado");
    const ClassInfo* info = ctx.Classes().Find("TestePluginA");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Biblioteca, "TestePluginA");
    EXPECT_EQ(info->Kind, ClassKind::Register);

    // The plug-in's class, its action and its rights generator all run the plug-in's code.
    TnDataModule& dm = ctx.CriarDM("TTestePluginA");
    // The name differs from the one passed to CriarDM in case and lacks the leading T, yet reaches
    // the same module. Its Refresh override stores the key 42 as text.
    ctx.AtualizarDM("testepluginA", "", 42);
    EXPECT_EQ(Var(ctx, "gRefreshA"), "42");
    // Runs the plug-in's static generator, which adds its action only when the module set contains
    // 12. The action is found under "act" plus the class name.
    ctx.GerarActions();
    TnAction* action = ctx.Actions().FindByName("actTTestePluginA");
    ASSERT_NE(action, nullptr);
    action->OnExecute(*action);
    EXPECT_EQ(action->Tag, 1);
    ASSERT_NE(ctx.OnGerarPrincActionMod(12), nullptr);
    // Compares addresses: the lookup must give the very object CriarDM returned, not a second
    // instance.
    EXPECT_EQ(&dm, ctx.FindGlobalDataModule("TestePluginA"));

    EXPECT_FALSE(loader.CarregarArquivo(Arquivo("TestePluginA"))); // twice: refused, the first stays
    EXPECT_NE(FalhaDe(loader, "libTestePluginA.so"), "");
    // The refused second load left an entry; clearing it lets the check after unloading speak for
    // the unload alone.
    loader.LimparFalhas();

    // Unloading takes away everything whose code lives in the library, before unmapping it.
    ASSERT_TRUE(Mapeada("libTestePluginA.so"));
    ASSERT_TRUE(loader.Descarregar("TestePluginA"));
    EXPECT_TRUE(loader.Falhas().empty()) << ::testing::PrintToString(loader.Falhas());
    EXPECT_FALSE(Mapeada("libTestePluginA.so"));
    // This text and the next live in the context, not in the library, so they can still be read
    // after unmapping. One comes from the unload hook, the other from the singleton's destructor,
    // and both needed the context alive.
    EXPECT_EQ(Var(ctx, "gTestePluginA"), "descarregado");
    EXPECT_EQ(Var(ctx, "gSingletonA"), "destruido");
    EXPECT_TRUE(ctx.Classes().OpenInstances("TTestePluginA").empty());
    EXPECT_EQ(ctx.FindGlobalDataModule("TTestePluginA"), nullptr);
    EXPECT_EQ(ctx.Actions().FindByName("actTTestePluginA"), nullptr);
    EXPECT_EQ(ctx.OnGerarPrincActionMod(12), nullptr);
    // The plug-in's second class was never instantiated here, so its registration has to go on its
    // own account.
    EXPECT_FALSE(ctx.Classes().IsRegistered("TTesteComum"));
    // Caught by hand because the exact message matters too: the class must look as if it had never
    // been registered.
    try {
        ctx.CriarDM("TTestePluginA");
        FAIL() << "class still reachable after unload";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Classe não registrada: TTestePluginA");
    }
    EXPECT_FALSE(loader.Descarregar("TestePluginA"));

    // And it loads again afresh.
    EXPECT_TRUE(loader.CarregarArquivo(Arquivo("TestePluginA")));
    EXPECT_TRUE(ctx.Classes().IsRegistered("TTestePluginA"));
}

TEST(PluginLoader, ABrokenLibraryNeverStopsTheOthers) {
    Context ctx;
    PluginLoader& loader = ctx.Plugins();
    // In name order: Quebrado (not a library), TestePluginA, B (duplicate class), Falha (hook
    // fails), Versao (other framework version).
    EXPECT_EQ(loader.CarregarPasta(PastaTeste), 1);
    EXPECT_EQ(loader.Bibliotecas(), std::vector<std::string>{"TestePluginA"});
    EXPECT_EQ(loader.Falhas().size(), 4u) << ::testing::PrintToString(loader.Falhas());

    EXPECT_NE(FalhaDe(loader, "libQuebrado.so"), "");
    EXPECT_EQ(FalhaDe(loader, "libTestePluginB.so"),
              "Biblioteca libTestePluginB.so: A classe TTesteComum já está registrada pela biblioteca TestePluginA");
    EXPECT_EQ(FalhaDe(loader, "libTestePluginVersao.so"),
              "Biblioteca libTestePluginVersao.so: compilada para a versão 999 do framework; a versão em uso é 1");
    EXPECT_EQ(FalhaDe(loader, "libTestePluginFalha.so"),
              "Biblioteca libTestePluginFalha.so: Falha ao iniciar: funções externas indisponíveis");

    // The refused libraries left nothing behind; the first owner of the duplicate keeps it.
    const ClassInfo* comum = ctx.Classes().Find("TTesteComum");
    ASSERT_NE(comum, nullptr);
    EXPECT_EQ(comum->Biblioteca, "TestePluginA");
    for (const char* name : {"TTestePluginB", "TTestePluginVersao", "TTestePluginFalha"})
        EXPECT_FALSE(ctx.Classes().IsRegistered(name)) << name;
    // "carregado" was overwritten, so the first hook did run and was then undone when the second
    // one threw.
    EXPECT_EQ(Var(ctx, "gTesteFalha"), "desfeito");
    // Both belong to TestePluginA: TTestePluginA and TTesteComum.
    EXPECT_EQ(ctx.Classes().Classes().size(), 2u);
}

TEST(PluginLoader, ALibraryStaysMappedWhileACallerStillHoldsItsInstance) {
    Context ctx;
    PluginLoader& loader = ctx.Plugins();
    ASSERT_TRUE(loader.CarregarArquivo(Arquivo("TestePluginA")));
    // The caller owns this instance, so it outlives everything the context drops during the
    // unload.
    auto held = ctx.CriarDMNovo("TTestePluginA");
    // Unloading still succeeds: the class is withdrawn and the name released, and the pending
    // instance is only reported as a failure.
    ASSERT_TRUE(loader.Descarregar("TestePluginA"));
    EXPECT_NE(FalhaDe(loader, "libTestePluginA.so").find("ainda em uso"), std::string::npos);
    EXPECT_FALSE(ctx.Classes().IsRegistered("TTestePluginA"));
    EXPECT_TRUE(Mapeada("libTestePluginA.so"));
    // Its code is still there: a virtual call and the destructor run safely.
    held->Refresh(9);
    EXPECT_EQ(Var(ctx, "gRefreshA"), "9");
    // Destroyed explicitly while the context still exists, since the instance was built on it.
    held.reset();
}

TEST(PluginLoader, MissingFolderAndFileAreReported) {
    Context ctx;
    PluginLoader& loader = ctx.Plugins();
    EXPECT_EQ(loader.CarregarPasta(PastaTeste + "/inexistente"), 0);
    EXPECT_FALSE(loader.CarregarArquivo(PastaTeste + "/libNaoExiste.so"));
    // ASSERT guards the indexing below; the entries stand in the order of the two calls.
    ASSERT_EQ(loader.Falhas().size(), 2u);
    EXPECT_NE(loader.Falhas()[0].find("Pasta de plug-ins não encontrada"), std::string::npos);
    EXPECT_NE(loader.Falhas()[1].find("libNaoExiste.so"), std::string::npos);
}

TEST(PluginLoader, DefaultFolderIsBesideTheProgramUnlessTheEnvironmentSaysOtherwise) {
    const char* saved = std::getenv("OVEX_PLUGIN_DIR");
    // Copied because the pointer from getenv may stop being valid once the variable changes. After
    // this, saved only tells whether there was a value to restore.
    const std::string before = saved ? saved : "";
    unsetenv("OVEX_PLUGIN_DIR");
    // Compared as paths, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(PluginLoader::PastaPadrao()), std::filesystem::path(OVEX_PLUGIN_DIR_BUILD));
    setenv("OVEX_PLUGIN_DIR", "/opt/ovex/plugins", 1);
    EXPECT_EQ(PluginLoader::PastaPadrao(), "/opt/ovex/plugins");
    // Later tests in the process would otherwise see the changed folder. The checks above are
    // EXPECTs, so a failed one still reaches this restore.
    if (saved) setenv("OVEX_PLUGIN_DIR", before.c_str(), 1);
    else unsetenv("OVEX_PLUGIN_DIR");

    // Folder, "lib" prefix and ".so" suffix are removed; a name without them comes back unchanged.
    EXPECT_EQ(PluginLoader::NomeBiblioteca("/x/libOvexPkPb.so"), "OvexPkPb");
    EXPECT_EQ(PluginLoader::NomeBiblioteca("OvexPk"), "OvexPk");
}

TEST(PluginLoader, TheProgramsPluginsLoadCleanly) {
    Context ctx;
    PluginLoader& loader = ctx.Plugins();
    EXPECT_EQ(loader.CarregarPasta(OVEX_PLUGIN_DIR_BUILD), 5);
    EXPECT_TRUE(loader.Falhas().empty()) << ::testing::PrintToString(loader.Falhas());
    EXPECT_EQ(loader.Bibliotecas(),
              (std::vector<std::string>{"OvexPk", "OvexPkDevExpress", "OvexPkPb", "OvexPkPbCfg", "OvexSuite"}));
    // An instance still held would show up as a failure here, as in the test with the held module.
    loader.DescarregarTodos();
    EXPECT_TRUE(loader.Bibliotecas().empty());
    EXPECT_TRUE(loader.Falhas().empty());
}

} // namespace
