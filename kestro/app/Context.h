#pragma once
// The one application context: registry, created instances, actions, global values, clock, the
// shared services and the loaded plug-ins. The program and each test make their own; nothing of
// it lives in a global.
#include "kestro/app/Action.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/Export.h"
#include "kestro/app/Globals.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/SingletonStore.h"
#include "kestro/core/Clock.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestro::db {
class Database;
}
namespace kestro::ui {
class UserInterface;
}
namespace kestro::expr {
class FunctionRegistry;
}
namespace kestro {
class TnSaidaRelatorio;
}

namespace kestro::app {

class InstanceTracker;
class PluginLoader;

// Adds a module's pure rights (actions that open nothing) to the rights list.
using GeradorActionsModulo = std::function<void(ActionList&, Context&)>;

class KESTRO_APP_API Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    ClassRegistry& Classes() { return FClasses; }
    PluginLoader& Plugins() { return *FPlugins; }
    ActionList& Actions() { return FActions; }
    app::Globals& GetGlobals() { return FGlobals; }
    const app::Globals& GetGlobals() const { return FGlobals; }
    std::shared_ptr<InstanceTracker> Tracker() const { return FTracker; }

    // Creation by name, as the registry gives it.
    TnDataModule& CriarDM(std::string_view name, TnAction* action = nullptr, std::string_view instance = "") {
        return FClasses.CriarDM(name, action, instance);
    }
    TnDataModulePtr CriarDMNovo(std::string_view name, TnAction* action = nullptr) {
        return FClasses.CriarDMNovo(name, action);
    }
    void DestruirDM(std::string_view name, std::string_view instance = "") { FClasses.DestruirDM(name, instance); }
    void AtualizarDM(std::string_view name, std::string_view text, std::int64_t key) {
        FClasses.AtualizarDM(name, text, key);
    }
    TnDataModule* PrepararDM(std::string_view name, const NameValueList& pairs = {}) {
        return FClasses.PrepararDM(name, pairs);
    }
    TnDataModule* FindGlobalDataModule(std::string_view name) const { return FClasses.FindGlobalDataModule(name); }
    bool DestruirDMDefinitivo(TnDataModule* dm) { return FClasses.DestruirDMDefinitivo(dm); }

    // The modules of the installation, handed to every GerarPrincAction.
    const ModuleSet& Modulos() const { return FModulos; }
    void SetModulos(ModuleSet modules) { FModulos = std::move(modules); }
    // Rebuilds the action list from every registered class's GerarPrincAction.
    void GerarActions();

    // Per-module rights generators (index = module number, 12 = assets). One set while a plug-in
    // loads goes away when that plug-in is unloaded, since its code goes with it.
    void SetOnGerarPrincActionMod(int module, GeradorActionsModulo generator);
    const GeradorActionsModulo* OnGerarPrincActionMod(int module) const;

    Clock& GetClock() const { return *FClock; }
    // The clock is not owned; it must outlive the context or be reset.
    void SetClock(Clock& clock) { FClock = &clock; }
    void ResetClock() { FClock = &FSystemClock; }

    // Shared services, owned by the program or the test fixture.
    db::Database* Database() const { return FDatabase; }
    void SetDatabase(db::Database* database) { FDatabase = database; }
    ui::UserInterface* UI() const { return FUI; }
    void SetUI(ui::UserInterface* ui) { FUI = ui; }
    expr::FunctionRegistry* Expressoes() const { return FExpressoes; }
    void SetExpressoes(expr::FunctionRegistry* registry) { FExpressoes = registry; }
    // Where a report is written without a window (job mode); nullptr when the program has none.
    TnSaidaRelatorio* SaidaRelatorio() const { return FSaidaRelatorio; }
    void SetSaidaRelatorio(TnSaidaRelatorio* saida) { FSaidaRelatorio = saida; }
    db::Database& Db() const;

    // Shows a data module as a form (modal or not) and tells whether it was shown and confirmed.
    // The front end installs it; without one nothing is shown.
    using Apresentador = std::function<bool(TnDataModule&, bool modal)>;
    void SetApresentador(Apresentador presenter) { FApresentador = std::move(presenter); }
    bool Apresentar(TnDataModule& dm, bool modal) const { return FApresentador ? FApresentador(dm, modal) : false; }
    // A front end shows forms: false in job mode and where nothing was installed.
    bool TemApresentador() const { return static_cast<bool>(FApresentador); }

    // Runs after every database conversion; set before the program starts.
    void SetDepoisConverter(std::function<void(Context&)> hook) { FDepoisConverter = std::move(hook); }
    void ExecutarDepoisConverter();

    template <class T> T& Singleton() { return FSingletons.Get<T>(*this); }
    SingletonStore& Singletons() { return FSingletons; }

private:
    friend class PluginLoader;
    struct GeradorModulo {
        GeradorActionsModulo Gerador;
        std::string Biblioteca;
    };
    void RemoverGeradoresDe(std::string_view biblioteca);

    SystemClock FSystemClock;
    Clock* FClock = &FSystemClock;
    db::Database* FDatabase = nullptr;
    ui::UserInterface* FUI = nullptr;
    expr::FunctionRegistry* FExpressoes = nullptr;
    TnSaidaRelatorio* FSaidaRelatorio = nullptr;
    std::function<void(Context&)> FDepoisConverter;
    Apresentador FApresentador;
    std::shared_ptr<InstanceTracker> FTracker;
    app::Globals FGlobals;
    ModuleSet FModulos{ModuloPatrimonio};
    std::map<int, GeradorModulo> FOnGerarPrincActionMods;
    std::string FBibliotecaAtual; // the plug-in whose entry or exit point is running
    SingletonStore FSingletons;
    ActionList FActions;
    ClassRegistry FClasses;
    std::unique_ptr<PluginLoader> FPlugins;
};

} // namespace kestro::app
