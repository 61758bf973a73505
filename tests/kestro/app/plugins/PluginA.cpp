// Test plug-in: two classes, a menu action with its own handler, a rights generator, a singleton
// of its own type and load/unload hooks, each leaving a trace in the context's global values.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"

#include <string>

using kestro::app::ActionList;
using kestro::app::Context;
using kestro::app::ModuleSet;

namespace {

struct SingletonA {
    explicit SingletonA(Context& context) : FContext(context) {}
    ~SingletonA() { FContext.GetGlobals().SetExternalVar("gSingletonA", "destruido"); }
    Context& FContext;
};

} // namespace

class TTestePluginA : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
    void Refresh(std::int64_t key) override {
        GetContext().GetGlobals().SetExternalVar("gRefreshA", std::to_string(key));
    }
    static void GerarPrincAction(ActionList& list, const ModuleSet& modules, Context&) {
        if (!modules.Contains(12)) return;
        auto& a = list.Add("TTestePluginA");
        a.Category = "01 Cadastros\\Teste";
        a.Caption = "Teste A";
        a.OnExecute = [](kestro::app::TnAction& self) {
            self.Tag += 1;
        };
    }
};

class TTesteComum : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

KESTRO_REGISTER_CLASS(TTestePluginA, Register)
KESTRO_REGISTER_CLASS(TTesteComum, Other)

KESTRO_PLUGIN_HOOK(
    Rastro,
    [](Context& c) {
        c.GetGlobals().SetExternalVar("gTestePluginA", "carregado");
        c.Singleton<SingletonA>();
        c.SetOnGerarPrincActionMod(12, [](ActionList& list, Context&) {
            auto& a = list.AddEmpty();
            a.Name = "DireitoTesteA";
            a.CriarMenu = false;
        });
    },
    [](Context& c) { c.GetGlobals().SetExternalVar("gTestePluginA", "descarregado"); })
