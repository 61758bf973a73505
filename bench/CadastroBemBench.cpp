// The asset register and its lookup on the large company, created by name with the plug-in
// loaded by the framework's loader: open, a walk of every row, and searches in the lookup. The
// floor of each: the engine reading the register's rows by itself (its command with the
// company's selection), and for the searches the engine finding the same rows by itself.
#include "EmpresaGrande.h"
#include "Medicao.h"
#include "Piso.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/SqlCommand.h"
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
    // The interface, the expressions and the active company are in place before the plug-in is
    // loaded, so its code finds a complete context from the start.
    TAmbienteCadastro() : FEmpresa(Empresa()) {
        kestro::app::Context& ctx = FEmpresa.Ctx();
        // The context receives the addresses of members of this object, which is why the
        // destructor takes them back.
        ctx.SetUI(&FUi);
        ctx.SetExpressoes(&FFuncoes);
        ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", std::to_string(EmpresaGrande));
        ctx.GetGlobals().SetExternalVar("gCodigoEstab", "1");
        // The company is given both as a global and to the module's control object. The two must
        // name the same company, the one the floor's query selects, or the two sides would read
        // different rows.
        pack::ControlePat(ctx).SetCodigoEmpresa(EmpresaGrande);
        // Nothing can be measured without the plug-in, since the register classes are created by
        // name from it, so the program stops here.
        if (!ctx.Plugins().CarregarArquivo(OVEX_PKPB_PLUGIN)) {
            std::fprintf(stderr, "plug-in não carregado: %s\n", OVEX_PKPB_PLUGIN);
            std::abort();
        }
    }
    // Order matters: objects created from plug-in classes go first, while their code is still
    // loaded, and then the plug-in. The two pointers are cleared before the members they point to
    // are destroyed, as the context belongs to the company and not to this object.
    ~TAmbienteCadastro() {
        FEmpresa.Ctx().Classes().DestroyAllOwned();
        FEmpresa.Ctx().Plugins().DescarregarTodos();
        FEmpresa.Ctx().SetUI(nullptr);
        FEmpresa.Ctx().SetExpressoes(nullptr);
    }
    // A copy would leave the context pointing at the members of the first object, and both
    // destructors would unload the plug-ins.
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

// One environment serves all the benchmarks of the program, so the plug-in is loaded once, outside
// the timed parts.
TAmbienteCadastro& Ambiente() {
    static TAmbienteCadastro ambiente;
    return ambiente;
}

// Expects a non-null module. A class of another kind raises std::bad_cast here instead of failing
// later in a measurement.
kestro::TnDMClientDataSet& Cadastro(kestro::TnDataModulePtr& dm) {
    return dynamic_cast<kestro::TnDMClientDataSet&>(*dm);
}

// Reads one field per row so that the walk includes field access. It begins with First, so it can
// be repeated on a dataset left at its end.
double Percorrer(kestro::TnClientDataSet& ds) {
    double soma = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) soma += double(ds.FieldByName("NUMEROBEM").AsInteger());
    return soma;
}

// The register's own read, as it opens for the company: the engine going over it by itself.
double LeituraDoCadastro(TAmbienteCadastro& a, kestro::TnDMClientDataSet& cadastro, double* cpu) {
    // The condition needs the main table's alias as used in the command: an alias T gives
    // T.CODIGOEMPRESA = :EMPRESA. Taking the command from the definition keeps the floor in step
    // with the register.
    const std::string comando = cadastro.Definicao().CommandText;
    const std::string sql =
        kestro::AdicionarCondicao(comando, kestro::AliasTabelaPrincipal(comando) + ".CODIGOEMPRESA = :EMPRESA");
    return Segundos([&] { LeituraDoMotor(a.EmpresaDoCadastro().Db(), sql, {{"EMPRESA", EmpresaGrande}}); }, cpu);
}

// Creates and opens a new instance in each iteration, so no run profits from rows an earlier one
// had read.
void Abrir(benchmark::State& state, const char* classe) {
    TAmbienteCadastro& a = Ambiente();
    int linhas = 0;
    TMedida m;
    for (auto _ : state) {
        kestro::TnDataModulePtr dm;
        const double t = m.Medir(
            [&] {
                dm = a.Criar(classe);
                Cadastro(dm).Open();
                linhas = Cadastro(dm).nClientDataSet().RecordCount();
            },
            [] {});
        // The floor takes its command from the open module, so it must run before the reset, which
        // in turn stays out of the time reported.
        m.Piso += LeituraDoCadastro(a, Cadastro(dm), &m.PisoCpu);
        dm.reset();
        state.SetIterationTime(t);
    }
    if (linhas != a.EmpresaDoCadastro().Bens()) state.SkipWithError("linhas a menos");
    m.Relatar(state);
    state.counters["linhas"] = linhas;
}

// Opens once before the loop, so only the walk is timed; its floor is still the engine's full read
// of the rows.
void Caminhar(benchmark::State& state, const char* classe) {
    TAmbienteCadastro& a = Ambiente();
    auto dm = a.Criar(classe);
    Cadastro(dm).Open();
    kestro::TnClientDataSet& ds = Cadastro(dm).nClientDataSet();
    TMedida m;
    for (auto _ : state) {
        // The sum goes to DoNotOptimize because it is not used otherwise and the compiler could
        // drop the work behind it.
        const double t = m.Medir([&] { benchmark::DoNotOptimize(Percorrer(ds)); }, [] {});
        m.Piso += LeituraDoCadastro(a, Cadastro(dm), &m.PisoCpu);
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.counters["linhas"] = ds.RecordCount();
}

void BM_CadastroBemAbrir(benchmark::State& state) { Abrir(state, "TOvexDMPATBEM"); }
void BM_CadastroBemPercorrer(benchmark::State& state) { Caminhar(state, "TOvexDMPATBEM"); }
void BM_ConsultaBemAbrir(benchmark::State& state) { Abrir(state, "TOvexDCPATBEM"); }
void BM_ConsultaBemPercorrer(benchmark::State& state) { Caminhar(state, "TOvexDCPATBEM"); }

// Searches in the open lookup: by the number (not its order) and by a part of the description.
// The floor: the engine finding the same rows by itself, the same searches one after another.
void BM_ConsultaBemLocalizar(benchmark::State& state) {
    TAmbienteCadastro& a = Ambiente();
    auto dm = a.Criar("TOvexDCPATBEM");
    Cadastro(dm).Open();
    kestro::TnClientDataSet& ds = Cadastro(dm).nClientDataSet();
    const int n = a.EmpresaDoCadastro().Bens();
    int i = 0, achados = 0;
    ZerarPico();
    double cpu = 0;
    // The loop is timed as a whole, as a single search is too short to be measured well by itself.
    const double nosso = Segundos(
        [&] {
            for (auto _ : state) {
                // Jumps about the table instead of following its order: with 10,000 assets the
                // numbers run 1, 7920, 5839. The result stays between 1 and n, and the long long
                // factor keeps the product from overflowing an int.
                const long long numero = 1 + (i * 7919LL) % n;
                achados += ds.Locate("NUMEROBEM", kestro::Value(numero));
                // A partial key may stop at a longer number, as "equipamento 12" also begins
                // "equipamento 120"; the count only needs a row to be found.
                achados += ds.Locate("DESCRISAO", kestro::Value("equipamento " + std::to_string(numero)),
                                     {.CaseInsensitive = true, .PartialKey = true});
                ++i;
            }
        },
        &cpu);
    // Read before the floor runs, so the peak covers our searches alone.
    const double pico = PicoMB();
    // Two hits are expected per iteration, one for each kind of search.
    if (achados != 2 * i) state.SkipWithError("não achou");
    // The floor repeats at most 500 searches, and at least one to keep the divisions valid. Each
    // side is divided by its own count, so the averages stay comparable.
    const int vezes = std::min(std::max(i, 1), 500);
    double cpuPiso = 0;
    const double piso = Segundos(
        [&] {
            // C is set to null before each select because a select that finds no row leaves the
            // variable as it was, and an earlier hit would be counted again. Starting with over
            // upper mirrors the partial, case-insensitive Locate.
            a.EmpresaDoCadastro().Db().ExecutarSQL(
                "execute block (E integer = :E, N integer = :N, BENS integer = :BENS) returns (ACHADOS integer) as "
                "declare I integer = 0; declare C bigint; declare NUMERO bigint; begin ACHADOS = 0; while (:I < :N) "
                "do begin NUMERO = 1 + mod(:I * 7919, :BENS); C = null; select first 1 CODIGOBEM from PATBEM where "
                "CODIGOEMPRESA = :E and NUMEROBEM = :NUMERO into :C; if (C is not null) then ACHADOS = :ACHADOS + 1; "
                "C = null; select first 1 CODIGOBEM from PATBEM where CODIGOEMPRESA = :E and upper(DESCRISAO) "
                "starting with upper('equipamento ' || :NUMERO) into :C; if (C is not null) then ACHADOS = :ACHADOS "
                "+ 1; I = :I + 1; end suspend; end",
                {{"E", EmpresaGrande}, {"N", vezes}, {"BENS", n}});
        },
        &cpuPiso);
    const double porBusca = nosso / double(std::max(i, 1)), pisoPorBusca = piso / double(vezes);
    state.counters["nosso_us"] = porBusca * 1e6;
    state.counters["piso_us"] = pisoPorBusca * 1e6;
    // Above 1 our search is slower than the engine's: 30 us against 10 us gives 3. A floor of zero
    // reports 0 instead of dividing by it.
    state.counters["razao_motor"] = pisoPorBusca > 0 ? porBusca / pisoPorBusca : 0;
    state.counters["razao_cpu"] =
        cpuPiso > 0 ? (cpu / double(std::max(i, 1))) / (cpuPiso / double(vezes)) : 0;
    state.counters["pico_mb"] = pico;
    state.counters["linhas"] = n;
}

} // namespace

BENCHMARK(BM_CadastroBemAbrir)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CadastroBemPercorrer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ConsultaBemAbrir)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ConsultaBemPercorrer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// No manual time is set in this one, so it goes by the wall clock and the library chooses the
// number of iterations.
BENCHMARK(BM_ConsultaBemLocalizar)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace ovex::bench
