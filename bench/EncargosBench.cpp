// The charge engine on the large company: one asset, every asset in one transaction, and the
// completion status of the company.
#include "EmpresaGrande.h"

#include "pack/encargos/OvexServicos.h"

#include "kestro/core/Date.h"

#include <benchmark/benchmark.h>

namespace ovex::bench {
namespace {

using kestro::Date;
using pack::TOvexServicos;

long long EncargosDoBem(TEmpresaGrande& e, std::int64_t bem) {
    return e.Db()
        .PegarValorCampo("PATENCCONTACONTABIL", "count(*)", "CODIGOBEM = :B", {{"B", static_cast<long long>(bem)}})
        .AsInteger();
}

void BM_RegerarEncargosUmBem(benchmark::State& state) {
    TEmpresaGrande& e = Empresa();
    const std::int64_t bem = e.Bens() / 2 + 1;
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        TOvexServicos::RegerarEncargos(e.Ctx(), bem, Date());
        e.Db().Commit(1);
    }
    const long long linhas = EncargosDoBem(e, bem);
    state.counters["linhas"] = double(linhas);
    state.counters["linhas/s"] = benchmark::Counter(double(linhas) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// Every asset of the company in one transaction; the rows stay for the benchmarks after it.
void BM_RegerarEncargosEmpresa(benchmark::State& state) {
    TEmpresaGrande& e = Empresa();
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        for (std::int64_t bem = 1; bem <= e.Bens(); ++bem) TOvexServicos::RegerarEncargos(e.Ctx(), bem, Date());
        e.Db().Commit(1);
    }
    const long long linhas = e.Encargos();
    state.counters["bens"] = e.Bens();
    state.counters["linhas"] = double(linhas);
    state.counters["linhas/s"] = benchmark::Counter(double(linhas) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.counters["bens/s"] = benchmark::Counter(double(e.Bens()) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void BM_AtualizarTotalmenteDepreciados(benchmark::State& state) {
    TEmpresaGrande& e = Empresa();
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        TOvexServicos::AtualizarTotalmenteDepreciados(e.Ctx(), EmpresaGrande, Date::FromYMD(2028, 12, 31));
        e.Db().Commit(1);
    }
    state.counters["bens"] = e.Bens();
    state.counters["concluidos"] = double(
        e.Db().PegarValorCampo("PATBEM", "count(*)", "CODIGOEMPRESA = :E and SITUACAO in (4, 5, 6)",
                               {{"E", EmpresaGrande}})
            .AsInteger());
    state.counters["bens/s"] = benchmark::Counter(double(e.Bens()) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_RegerarEncargosUmBem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_RegerarEncargosEmpresa)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AtualizarTotalmenteDepreciados)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace ovex::bench
