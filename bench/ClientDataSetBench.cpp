// The in-memory data set on 100,000 rows: filling, sorting by an index, searching by halves on
// the index and row by row off it, and a walk.
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>

namespace ovex::bench {
namespace {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::Value;

constexpr int Linhas = 100000;

// Numbers spread over the rows so that no index matches the order of insertion.
long long Embaralhado(int i) { return (i * 7919LL) % Linhas; }

std::unique_ptr<TnClientDataSet> Preencher() {
    auto ds = std::make_unique<TnClientDataSet>("Bens");
    ds->AddFieldDef({.Name = "CODIGO", .Type = TnFieldType::Integer});
    ds->AddFieldDef({.Name = "NOME", .Type = TnFieldType::Text, .Size = 40});
    ds->AddFieldDef({.Name = "VALOR", .Type = TnFieldType::Float});
    ds->AddFieldDef({.Name = "DATA", .Type = TnFieldType::Date});
    ds->CreateDataSet();
    ds->DisableControls();
    const kestro::Date base = kestro::Date::FromYMD(2020, 1, 1);
    for (int i = 0; i < Linhas; ++i) {
        const long long n = Embaralhado(i);
        ds->Append();
        ds->FieldByName("CODIGO").SetAsInteger(n);
        ds->FieldByName("NOME").SetAsString(fmt::format("Bem {:06}", (n * 31) % Linhas));
        ds->FieldByName("VALOR").SetAsFloat(double(n) * 1.25);
        ds->FieldByName("DATA").SetAsDate(base.AddDays(int(n % 1500)));
        ds->Post();
    }
    ds->EnableControls();
    return ds;
}

void BM_CdsPreencher(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Preencher());
    state.SetItemsProcessed(state.iterations() * Linhas);
}

void BM_CdsOrdenar(benchmark::State& state) {
    auto ds = Preencher();
    const char* indices[] = {"NOME", "DATA;CODIGO", "VALOR"};
    int i = 0;
    for (auto _ : state) {
        ds->SetIndexFieldNames(indices[i++ % 3]);
        ds->First();
    }
    state.SetItemsProcessed(state.iterations() * Linhas);
}

void BM_CdsLocalizarNoIndice(benchmark::State& state) {
    auto ds = Preencher();
    ds->SetIndexFieldNames("CODIGO");
    int i = 0, achados = 0;
    for (auto _ : state) achados += ds->Locate("CODIGO", Value(Embaralhado(i++)));
    if (achados != i) state.SkipWithError("não achou");
}

void BM_CdsLocalizarForaDoIndice(benchmark::State& state) {
    auto ds = Preencher();
    ds->SetIndexFieldNames("CODIGO");
    int i = 0, achados = 0;
    for (auto _ : state) achados += ds->Locate("VALOR", Value(double(Embaralhado(i++)) * 1.25));
    if (achados != i) state.SkipWithError("não achou");
    state.SetItemsProcessed(state.iterations() * Linhas / 2);
}

void BM_CdsLocalizarTextoParcial(benchmark::State& state) {
    auto ds = Preencher();
    int i = 0, achados = 0;
    for (auto _ : state)
        achados += ds->Locate("NOME", Value(fmt::format("bem {:06}", Embaralhado(i++))),
                              {.CaseInsensitive = true, .PartialKey = true});
    if (achados != i) state.SkipWithError("não achou");
    state.SetItemsProcessed(state.iterations() * Linhas / 2);
}

void BM_CdsPercorrer(benchmark::State& state) {
    auto ds = Preencher();
    ds->SetIndexFieldNames("NOME");
    for (auto _ : state) {
        double soma = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) soma += ds->FieldByName("VALOR").AsFloat();
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * Linhas);
}

} // namespace

BENCHMARK(BM_CdsPreencher)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CdsOrdenar)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_CdsLocalizarNoIndice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsLocalizarForaDoIndice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsLocalizarTextoParcial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsPercorrer)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ovex::bench
