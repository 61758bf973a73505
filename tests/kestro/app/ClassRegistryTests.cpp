// Registration and creation by name, with classes of the test itself.
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestro;
using namespace kestro::app;

namespace {

// What the instances did, kept in the context so each test starts clean.
struct Diario {
    // Singleton builds its objects from the context, so the constructor must accept one even
    // though nothing here uses it.
    explicit Diario(Context&) {}
    std::vector<std::string> Eventos;
};

// Writes its destruction and refreshes into the diary, so the tests can check which instance was
// touched and in what order.
class TTesteCadastro : public TnDataModule {
public:
    explicit TTesteCadastro(Context& c) : TnDataModule(c) {}
    // Reaches the diary through the context, so an instance of this class must be freed while its
    // context is alive. The test of an instance that outlives its context uses TTesteProcesso for
    // that reason.
    ~TTesteCadastro() override { GetContext().Singleton<Diario>().Eventos.push_back("destruido " + InstanceName()); }
    // An unnamed instance is written as "novo": key 3 gives "refresh novo 3", or "refresh Consulta
    // 3" for one named Consulta.
    void Refresh(std::int64_t key) override {
        GetContext().Singleton<Diario>().Eventos.push_back(
            "refresh " + (InstanceName().empty() ? std::string("novo") : InstanceName()) + " " + std::to_string(key));
    }
    void Preparar(const NameValueList& pairs) override { FPares = pairs; }
    NameValueList FPares;
};

// Adds nothing to the base and leaves no trace in the diary, so it can stand for a second class or
// be freed after its context.
class TTesteProcesso : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

// Closes another instance of its class while being refreshed.
class TTesteFecha : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
    // Only the instances named A and B are meant to exist. Whichever is refreshed first destroys
    // the other before its turn comes, while the caller is still going through the open instances.
    void Refresh(std::int64_t) override {
        GetContext().Singleton<Diario>().Eventos.push_back("refresh " + InstanceName());
        GetContext().DestruirDM("TTesteFecha", InstanceName() == "A" ? "B" : "A");
    }
};

class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.Classes().nRegisterClass(MakeClassInfo<TTesteCadastro>("TTesteCadastro", ClassKind::Register));
        ctx.Classes().nRegisterClass(MakeClassInfo<TTesteProcesso>("TTesteProcesso", ClassKind::Process));
    }
    // Returns the diary itself, not a copy, so a test can clear it between two steps.
    std::vector<std::string>& Eventos() { return ctx.Singleton<Diario>().Eventos; }

    Context ctx;
};

// One leading T may be left out but not added: "TesteCadastro" finds the class and
// "TTTesteCadastro" does not. Case and outer blanks are ignored, and the class keeps the spelling
// it was registered with.
TEST_F(ClassRegistryTest, LookupIgnoresCaseAndTheLeadingT) {
    for (const char* name : {"TTesteCadastro", "ttestecadastro", "TESTECADASTRO", "TesteCadastro", " TTesteCadastro "}) {
        const ClassInfo* info = ctx.Classes().Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Name, "TTesteCadastro");
        EXPECT_EQ(info->Kind, ClassKind::Register);
        EXPECT_EQ(ctx.CriarDM(name).ClassName(), "TTesteCadastro") << name;
    }
    for (const char* name : {"", "T", "TTTesteCadastro", "TesteCadastr", "Inexistente"})
        EXPECT_EQ(ctx.Classes().Find(name), nullptr) << name;
}

TEST_F(ClassRegistryTest, RefusesDuplicatesAndIncompleteClasses) {
    try {
        // Differs from the registered name only in case, which is enough to clash. The message
        // quotes the name as it was handed in, not the stored one.
        ctx.Classes().nRegisterClass(MakeClassInfo<TTesteProcesso>("TTESTECADASTRO", ClassKind::Process));
        FAIL() << "duplicate accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "A classe TTESTECADASTRO já está registrada");
    }
    EXPECT_EQ(ctx.Classes().Find("TTesteCadastro")->Kind, ClassKind::Register); // the first one stays

    // A class without a factory could never be created, so it is refused at registration. The next
    // check refuses a name made only of blanks.
    ClassInfo semFabrica;
    semFabrica.Name = "TSemFabrica";
    EXPECT_THROW(ctx.Classes().nRegisterClass(semFabrica), Exception);
    EXPECT_THROW(ctx.Classes().nRegisterClass(MakeClassInfo<TTesteProcesso>("  ", ClassKind::Other)), Exception);
    // Just the two classes from SetUp remain, so none of the refused ones left an entry behind.
    EXPECT_EQ(ctx.Classes().Classes().size(), 2u);
}

TEST_F(ClassRegistryTest, UnknownClassIsReportedByName) {
    // The unary plus turns both lambdas into plain function pointers. Without it they would have
    // two different types and could not share one list.
    for (auto criar : {+[](Context& c) { c.CriarDM("TOvexDMInexistente"); },
                       +[](Context& c) { (void)c.CriarDMNovo("TOvexDMInexistente"); }}) {
        try {
            criar(ctx);
            FAIL() << "created an unknown class";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Classe não registrada: TOvexDMInexistente");
        }
    }
}

TEST_F(ClassRegistryTest, CriarDMGivesTheSameInstanceUntilDestruirDM) {
    TnAction action;
    // The action stays attached to the instance: the next call passes none, finds the same object
    // and does not clear it.
    TnDataModule& first = ctx.CriarDM("TTesteCadastro", &action);
    EXPECT_EQ(&ctx.CriarDM("testecadastro"), &first);
    EXPECT_EQ(first.GetAction(), &action);

    // The instance name is part of the key, so this is a second object beside the unnamed one.
    // Names match without regard to case, but the object keeps the spelling used when it was
    // created.
    TnDataModule& consulta = ctx.CriarDM("TTesteCadastro", nullptr, "Consulta");
    EXPECT_NE(&consulta, &first);
    EXPECT_EQ(&ctx.CriarDM("TTesteCadastro", nullptr, "CONSULTA"), &consulta);
    EXPECT_EQ(consulta.InstanceName(), "Consulta");

    ctx.DestruirDM("TesteCadastro", "consulta");
    EXPECT_EQ(Eventos(), std::vector<std::string>{"destruido Consulta"});
    EXPECT_EQ(&ctx.CriarDM("TTesteCadastro"), &first); // the other instance is untouched
    ctx.DestruirDM("TTesteCadastro", "Consulta");      // already gone: nothing
    ctx.DestruirDM("TOvexDMInexistente");              // unknown: nothing
    EXPECT_EQ(Eventos().size(), 1u);

    // Without an instance name this frees the unnamed one, so the reference "first" is dangling
    // from here on and must not be used again.
    ctx.DestruirDM("TTesteCadastro");
    EXPECT_EQ(ctx.FindGlobalDataModule("TTesteCadastro"), nullptr);
    EXPECT_EQ(ctx.Classes().OpenInstances("TTesteCadastro").size(), 0u);
}

// CriarDMNovo makes a new object on each call and hands over its ownership. Such objects count as
// open instances, one shared and two owned making 3, but FindGlobalDataModule still gives the
// shared one.
TEST_F(ClassRegistryTest, CriarDMNovoBelongsToTheCaller) {
    TnDataModule& shared = ctx.CriarDM("TTesteCadastro");
    auto a = ctx.CriarDMNovo("TTesteCadastro");
    auto b = ctx.CriarDMNovo("TesteCadastro");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), &shared);
    EXPECT_EQ(a->ClassName(), "TTesteCadastro");
    EXPECT_EQ(ctx.FindGlobalDataModule("TTesteCadastro"), &shared);
    // The refusal leaves the object alive in its owner's hands; freeing it here too would destroy
    // it twice.
    EXPECT_FALSE(ctx.DestruirDMDefinitivo(a.get())); // not the framework's to free
    EXPECT_EQ(ctx.Classes().OpenInstances("TTesteCadastro").size(), 3u);

    a.reset();
    // The instance has no name, so the entry ends in the blank after "destruido". Its destruction
    // also takes it off the open list, from 3 down to 2.
    EXPECT_EQ(Eventos(), std::vector<std::string>{"destruido "});
    EXPECT_EQ(ctx.Classes().OpenInstances("TTesteCadastro").size(), 2u);
}

TEST_F(ClassRegistryTest, AtualizarDMRefreshesEveryOpenInstance) {
    ctx.AtualizarDM("TTesteCadastro", "", 7); // nothing open: nothing happens
    ctx.AtualizarDM("TOvexDMInexistente", "", 7);
    EXPECT_TRUE(Eventos().empty());

    // One shared and one caller-owned instance are open, and both get refreshed, in the order they
    // were created. The process instance belongs to another class and must not be touched.
    ctx.CriarDM("TTesteCadastro", nullptr, "Consulta");
    auto novo = ctx.CriarDMNovo("TTesteCadastro");
    ctx.CriarDM("TTesteProcesso");
    ctx.AtualizarDM("TESTECADASTRO", "", 3);
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"refresh Consulta 3", "refresh novo 3"}));

    // Once its owner has freed it, the instance must not be reached by the next refresh. The diary
    // is cleared so that only that refresh shows.
    novo.reset();
    Eventos().clear();
    ctx.AtualizarDM("ttestecadastro", "", 0);
    EXPECT_EQ(Eventos(), std::vector<std::string>{"refresh Consulta 0"});
}

TEST_F(ClassRegistryTest, AtualizarDMSkipsAnInstanceClosedDuringTheRefresh) {
    ctx.Classes().nRegisterClass(MakeClassInfo<TTesteFecha>("TTesteFecha", ClassKind::Register));
    ctx.CriarDM("TTesteFecha", nullptr, "A");
    ctx.CriarDM("TTesteFecha", nullptr, "B");
    // A was created first, so its turn comes first and it destroys B. A single entry in the diary
    // proves that B was not called after its destruction.
    ctx.AtualizarDM("TTesteFecha", "", 1);
    EXPECT_EQ(Eventos(), std::vector<std::string>{"refresh A"});
    EXPECT_EQ(ctx.Classes().OpenInstances("TTesteFecha").size(), 1u);
}

TEST_F(ClassRegistryTest, PrepararDMPositionsTheSharedInstance) {
    const NameValueList pares{{"CODIGOEMPRESA", 5}, {"DATAINICIAL", "01/01/2024"}};
    // Unlike CriarDM, an unknown class gives null here and does not throw, so callers have to test
    // the result.
    TnDataModule* dm = ctx.PrepararDM("OvexInexistente", pares);
    EXPECT_EQ(dm, nullptr);
    dm = ctx.PrepararDM("TesteCadastro", pares);
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm, &ctx.CriarDM("TTesteCadastro"));
    // The cast is valid because this name is registered for TTesteCadastro. It gives access to the
    // pairs that Preparar stored.
    ASSERT_EQ(static_cast<TTesteCadastro*>(dm)->FPares.size(), 2u);
    EXPECT_EQ(static_cast<TTesteCadastro*>(dm)->FPares[0].second.AsInteger(), 5);
}

TEST_F(ClassRegistryTest, GlobalDataModulesAreFoundAndDestroyedForGood) {
    EXPECT_EQ(ctx.FindGlobalDataModule("OvexDMPatBem"), nullptr);
    EXPECT_FALSE(ctx.DestruirDMDefinitivo(nullptr));
    TnDataModule& apuracao = ctx.CriarDM("TTesteCadastro", nullptr, "Apuracao");
    // With no unnamed instance open, the named one is found in its place. As soon as an unnamed
    // one exists it takes precedence, and once that is destroyed the search falls back to
    // Apuracao.
    EXPECT_EQ(ctx.FindGlobalDataModule("TesteCadastro"), &apuracao);
    TnDataModule& shared = ctx.CriarDM("TTesteCadastro");
    EXPECT_EQ(ctx.FindGlobalDataModule("TesteCadastro"), &shared); // the unnamed one first
    EXPECT_TRUE(ctx.DestruirDMDefinitivo(&shared));
    EXPECT_EQ(ctx.FindGlobalDataModule("TesteCadastro"), &apuracao);
    EXPECT_EQ(Eventos(), std::vector<std::string>{"destruido "});
}

TEST_F(ClassRegistryTest, UnregisteringDestroysTheOwnedInstancesAndTheName) {
    ctx.CriarDM("TTesteCadastro");
    ctx.CriarDM("TTesteCadastro", nullptr, "Auditoria");
    // Removing the class also frees the instances the context owns, so references to them end
    // here. Creating by that name then throws until the class is registered again.
    ctx.Classes().nUnRegisterClass("testecadastro");
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"destruido Auditoria", "destruido "})); // newest first
    EXPECT_FALSE(ctx.Classes().IsRegistered("TTesteCadastro"));
    EXPECT_THROW(ctx.CriarDM("TTesteCadastro"), Exception);
    ctx.Classes().nUnRegisterClass("TTesteCadastro"); // again: nothing
    ctx.Classes().nRegisterClass(MakeClassInfo<TTesteCadastro>("TTesteCadastro", ClassKind::Register));
    EXPECT_TRUE(ctx.Classes().IsRegistered("TTesteCadastro"));
}

TEST(ClassRegistryLifetime, AnInstanceMayOutliveItsContext) {
    // Declared outside the block so that it is still held when the context is destroyed.
    TnDataModulePtr survivor;
    {
        Context ctx;
        ctx.Classes().nRegisterClass(MakeClassInfo<TTesteProcesso>("TTesteProcesso", ClassKind::Process));
        survivor = ctx.CriarDMNovo("TTesteProcesso");
    }
    survivor.reset(); // must not reach into the context that is gone
    SUCCEED();
}

} // namespace
