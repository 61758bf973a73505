// The asset register and its lookup on the large company, created by name with the plug-in
// loaded by the framework's loader: open, a walk of every row, and searches in the lookup.
#include "EmpresaGrande.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace ovex::bench {
namespace {

// What the program sets up before a register opens; the plug-in goes before the company's context.
class TAmbienteCadastro {
public:
    TAmbienteCadastro() : FEmpresa(Empresa()) {
        kestro::app::Context& ctx = FEmpresa.Ctx();
        ctx.SetUI(&FUi);
        ctx.SetExpressoes(&FFuncoes);
        ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", std::to_string(EmpresaGrande));
        ctx.GetGlobals().SetExternalVar("gCodigoEstab", "1");
        pack::ControlePat(ctx).SetCodigoEmpresa(EmpresaGrande);
        if (!ctx.Plugins().CarregarArquivo(OVEX_PKPB_PLUGIN)) {
            std::fprintf(stderr, "plug-in não carregado: %s\n", OVEX_PKPB_PLUGIN);
            std::abort();
        }
    }
    ~TAmbienteCadastro() {
        FEmpresa.Ctx().Classes().DestroyAllOwned();
        FEmpresa.Ctx().Plugins().DescarregarTodos();
        FEmpresa.Ctx().SetUI(nullptr);
        FEmpresa.Ctx().SetExpressoes(nullptr);
    }
    TAmbienteCadastro(const TAmbienteCadastro&) = delete;
    TAmbienteCadastro& operator=(const TAmbienteCadastro&) = delete;

    TEmpresaGrande& EmpresaDoCadastro() { return FEmpresa; }
    kestro::TnDataModulePtr Criar(const char* classe) {
        return FEmpresa.Ctx().CriarDMNovo(classe);
    }

private:
    TEmpresaGrande& FEmpresa;
    kestro::ui::ScriptedUserInterface FUi;
    kestro::expr::FunctionRegistry FFuncoes;
};

TAmbienteCadastro& Ambiente() {
    static TAmbienteCadastro ambiente;
    return ambiente;
}

kestro::TnDMClientDataSet& Cadastro(kestro::TnDataModulePtr& dm) {
    return dynamic_cast<kestro::TnDMClientDataSet&>(*dm);
}

double Percorrer(kestro::TnClientDataSet& ds) {
    double soma = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) soma += double(ds.FieldByName("NUMEROBEM").AsInteger());
    return soma;
}

void Abrir(benchmark::State& state, const char* classe) {
    TAmbienteCadastro& a = Ambiente();
    int linhas = 0;
    for (auto _ : state) {
        auto dm = a.Criar(classe);
        Cadastro(dm).Open();
        linhas = Cadastro(dm).nClientDataSet().RecordCount();
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
    if (linhas != a.EmpresaDoCadastro().Bens()) state.SkipWithError("linhas a menos");
    state.counters["linhas"] = linhas;
    state.counters["linhas/s"] = benchmark::Counter(double(linhas) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void Caminhar(benchmark::State& state, const char* classe) {
    TAmbienteCadastro& a = Ambiente();
    auto dm = a.Criar(classe);
    Cadastro(dm).Open();
    kestro::TnClientDataSet& ds = Cadastro(dm).nClientDataSet();
    for (auto _ : state) benchmark::DoNotOptimize(Percorrer(ds));
    state.counters["linhas"] = ds.RecordCount();
    state.counters["linhas/s"] = benchmark::Counter(double(ds.RecordCount()) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_CadastroBemAbrir(benchmark::State& state) { Abrir(state, "TOvexDMPATBEM"); }
void BM_CadastroBemPercorrer(benchmark::State& state) { Caminhar(state, "TOvexDMPATBEM"); }
void BM_ConsultaBemAbrir(benchmark::State& state) { Abrir(state, "TOvexDCPATBEM"); }
void BM_ConsultaBemPercorrer(benchmark::State& state) { Caminhar(state, "TOvexDCPATBEM"); }

// Searches in the open lookup: by the number (not its order) and by a part of the description.
void BM_ConsultaBemLocalizar(benchmark::State& state) {
    TAmbienteCadastro& a = Ambiente();
    auto dm = a.Criar("TOvexDCPATBEM");
    Cadastro(dm).Open();
    kestro::TnClientDataSet& ds = Cadastro(dm).nClientDataSet();
    const int n = a.EmpresaDoCadastro().Bens();
    int i = 0, achados = 0;
    for (auto _ : state) {
        const long long numero = 1 + (i * 7919LL) % n;
        achados += ds.Locate("NUMEROBEM", kestro::Value(numero));
        achados += ds.Locate("DESCRISAO", kestro::Value("equipamento " + std::to_string(numero)),
                             {.CaseInsensitive = true, .PartialKey = true});
        ++i;
    }
    if (achados != 2 * i) state.SkipWithError("não achou");
    state.counters["linhas"] = n;
}

} // namespace

BENCHMARK(BM_CadastroBemAbrir)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CadastroBemPercorrer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConsultaBemAbrir)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConsultaBemPercorrer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConsultaBemLocalizar)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace ovex::bench
