// The context's own services: singletons, global values and switches, clock and hooks.
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kestro;
using namespace kestro::app;

namespace {

struct Rastro {
    // Null until a test points it at a list. The destructors check for that, so objects nobody is
    // following write nothing.
    std::vector<std::string>* Destino = nullptr;
};

struct ControleA {
    explicit ControleA(Context&) {}
    ~ControleA() { if (FRastro.Destino) FRastro.Destino->push_back("A"); }
    Rastro FRastro;
};

// Asks for another singleton while it is being made, so it is created after it.
struct ControleB {
    // Asking for A while B is still under construction makes A complete first. That order decides
    // the order of destruction, and the reference kept in FA needs A to live longer than B.
    explicit ControleB(Context& c) : FA(c.Singleton<ControleA>()) {}
    ~ControleB() { if (FRastro.Destino) FRastro.Destino->push_back("B"); }
    ControleA& FA;
    Rastro FRastro;
};

// Its constructor asks for itself, so without a guard the creation would never end.
struct Circular {
    explicit Circular(Context& c) { c.Singleton<Circular>(); }
};

TEST(Singletons, OnePerContextDestroyedWithItNewestFirst) {
    // Has to outlive the context, because the singletons write into it while the context is being
    // destroyed.
    std::vector<std::string> destroyed;
    {
        Context ctx;
        ControleB& b = ctx.Singleton<ControleB>();
        EXPECT_EQ(&ctx.Singleton<ControleB>(), &b);
        EXPECT_EQ(&ctx.Singleton<ControleA>(), &b.FA);
        b.FRastro.Destino = &destroyed;
        b.FA.FRastro.Destino = &destroyed;

        // Its own A never gets a target list, so its destruction at the end of the block adds
        // nothing to the result.
        Context other;
        EXPECT_NE(&other.Singleton<ControleA>(), &b.FA);
        EXPECT_TRUE(destroyed.empty());
    }
    // A was completed first (B's constructor asked for it), so B, which uses it, goes first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"B", "A"}));
}

TEST(Singletons, ACircularConstructorIsAnErrorNotAStackOverflow) {
    Context ctx;
    EXPECT_THROW(ctx.Singleton<Circular>(), Exception);
    // The failed creation leaves no half-made entry behind.
    EXPECT_TRUE(ctx.Singletons().Empty());
}

TEST(Globals, ExternalVarsAndSwitches) {
    Context ctx;
    Globals& g = ctx.GetGlobals();
    EXPECT_EQ(g.ExternalVar("gCodigoEmpresa"), "");
    // Values are kept as text, so "abc" is accepted for a company code as well. Names are found in
    // any case, and a name that was never set gives an empty text.
    g.SetExternalVar("gCodigoEmpresa", "3");
    g.SetExternalVar("gCodigoEstab", "12");
    g.SetExternalVar("gCodigoEmpresaAtiva", "abc");
    EXPECT_EQ(g.ExternalVar("GCODIGOEMPRESA"), "3");
    EXPECT_EQ(g.ExternalVar("gCodigoEstab"), "12");
    EXPECT_EQ(g.ExternalVar("gCodigoEmpresaAtiva"), "abc");
    EXPECT_EQ(g.ExternalVar("gInexistente"), "");

    // The desktop program: asset module, not web-served, no web client, interactive.
    EXPECT_EQ(g.ModuloAtual(), ModuloPatrimonio);
    EXPECT_FALSE(g.EhCloud());
    EXPECT_FALSE(g.EhWeb());
    EXPECT_FALSE(g.EhUsoInterno());
    EXPECT_FALSE(g.EhExecutorJobs());
    g.SetEhExecutorJobs(true);
    g.SetUsuario(7, "Ana");
    EXPECT_TRUE(g.EhExecutorJobs());
    EXPECT_EQ(g.CodigoUsuario(), 7);
    EXPECT_EQ(g.NomeUsuario(), "Ana");
    EXPECT_EQ(Context().GetGlobals().ExternalVar("gCodigoEmpresa"), ""); // nothing shared between contexts
}

TEST(ContextServices, ClockDatabaseAndAfterConversionHook) {
    Context ctx;
    FixedClock fixed(DateTime(Date::FromYMD(2024, 2, 29), 10, 30, 0));
    ctx.SetClock(fixed);
    EXPECT_EQ(ctx.GetClock().Today(), Date::FromYMD(2024, 2, 29));
    ctx.ResetClock();
    EXPECT_NE(&ctx.GetClock(), static_cast<Clock*>(&fixed));

    // Database answers null when none is set, while Db throws, so code that can work without a
    // database should ask the first.
    EXPECT_EQ(ctx.Database(), nullptr);
    EXPECT_THROW(ctx.Db(), Exception);

    int runs = 0;
    ctx.ExecutarDepoisConverter(); // none set: nothing
    ctx.SetDepoisConverter([&](Context& c) {
        EXPECT_EQ(&c, &ctx);
        ++runs;
    });
    // The hook stays in place after running: two calls run it twice.
    ctx.ExecutarDepoisConverter();
    ctx.ExecutarDepoisConverter();
    EXPECT_EQ(runs, 2);
}

TEST(ContextServices, RightsGeneratorsPerModule) {
    Context ctx;
    // The answer is a pointer, null for a module without a generator, so it must be checked before
    // it is called. Setting module 12 leaves module 4 without one.
    EXPECT_EQ(ctx.OnGerarPrincActionMod(12), nullptr);
    ctx.SetOnGerarPrincActionMod(12, [](ActionList& list, Context&) { list.AddEmpty().Name = "DireitoLctoPat"; });
    ASSERT_NE(ctx.OnGerarPrincActionMod(12), nullptr);
    EXPECT_EQ(ctx.OnGerarPrincActionMod(4), nullptr);
    ActionList rights;
    (*ctx.OnGerarPrincActionMod(12))(rights, ctx);
    ASSERT_EQ(rights.Count(), 1u);
    EXPECT_EQ(rights[0].Name, "DireitoLctoPat");
}

} // namespace
