// The legacy charge balance by ledger account of a large company beside one bare read of the rows
// it covers (the items and their charges of the year), and the close of that company's year. The
// company has OVEX_BENCH_ITENS legacy items (default 100,000) over ten accounts and two branches,
// twelve months of charges each, one in fifty written off in full and one in fifty in part.
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include "EmpresaItensAntigos.h"
#include "Medicao.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ovex::bench::PicoMemoriaMB;

using TEmpresaSaldos = ovex::bench::TEmpresaItensAntigos;
using ovex::bench::Segundos;

TEmpresaSaldos& Empresa() {
    static TEmpresaSaldos empresa;
    return empresa;
}

int SaldoPorConta(TEmpresaSaldos& e) {
    auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPGerarSaldoEncargoCtb");
    p->Inicializar();
    for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{
             {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"},
             {"pRelacionarEstab", "2"}})
        p->SetParam(a, v);
    if (!p->ExecutarPeloFramework()) std::abort();
    const int linhas = p->DataSetPorNome("nClientDataSet")->RecordCount();
    p->Finalizar();
    return linhas;
}

// The floor: the same rows read bare, in one statement: every item of the company with each of
// its charge rows of the range.
long long LeituraDasLinhas(TEmpresaSaldos& e) {
    const auto ds = e.Db().ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, P.VALORPATRIMONIO, P.VALORENCARGOACUM, "
        "E.DATAINICIAL, E.VALORENCARGO from PATRIMONIOOBJCTB P left join PATRIMONIOENCCTB E on E.CODIGOEMPRESA = "
        "P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= :F where "
        "P.CODIGOEMPRESA = 1 and P.DATALCTOPAT <= :F2",
        {{"F", kestro::Date::FromYMD(2024, 12, 31)}, {"F2", kestro::Date::FromYMD(2024, 12, 31)}});
    return ds->RecordCount();
}

// A stricter floor beside it: the engine summing each item's charges itself, in one statement.
long long LeituraSomada(TEmpresaSaldos& e) {
    const auto ds = e.Db().ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, P.VALORPATRIMONIO, P.VALORENCARGOACUM, (select "
        "sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA and "
        "E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= :F) from PATRIMONIOOBJCTB P where "
        "P.CODIGOEMPRESA = 1 and P.DATALCTOPAT <= :F2",
        {{"F", kestro::Date::FromYMD(2024, 12, 31)}, {"F2", kestro::Date::FromYMD(2024, 12, 31)}});
    return ds->RecordCount();
}

void BM_SaldoPorContaContraLeitura(benchmark::State& state) {
    TEmpresaSaldos& e = Empresa();
    double saldo = 0, leitura = 0, somada = 0;
    int linhas = 0;
    long long lidas = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        linhas = SaldoPorConta(e);
        saldo += Segundos(t0);
        t0 = std::chrono::steady_clock::now();
        lidas = LeituraDasLinhas(e);
        leitura += Segundos(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LeituraSomada(e));
        somada += Segundos(t0);
    }
    const double n = double(state.iterations());
    state.counters["itens"] = e.Quantos();
    state.counters["linhas_saldo"] = linhas;
    state.counters["linhas_lidas"] = double(lidas);
    state.counters["saldo_s"] = saldo / n;
    state.counters["leitura_s"] = leitura / n;
    state.counters["razao_motor"] = leitura > 0 ? saldo / leitura : 0;
    state.counters["leitura_somada_s"] = somada / n;
    state.counters["razao_somada"] = somada > 0 ? saldo / somada : 0;
    state.counters["pico_mb"] = PicoMemoriaMB();
}

// Last: it deletes what the balance reads.
void BM_EncerramentoExercicio(benchmark::State& state) {
    TEmpresaSaldos& e = Empresa();
    kestro::ui::ScriptedUserInterface ui;
    e.Ctx().SetUI(&ui);
    double tempo = 0;
    for (auto _ : state) {
        ui.AnswerButton(kestro::ui::Botao::Sim);
        auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPEncerrarPeriodoExercSocial");
        p->Inicializar();
        p->SetParam("pCodigoEmpresa", "1");
        const auto t0 = std::chrono::steady_clock::now();
        if (!p->ExecutarPeloFramework()) std::abort();
        tempo += Segundos(t0);
        p->Finalizar();
    }
    e.Ctx().SetUI(nullptr);
    state.counters["itens"] = e.Quantos();
    state.counters["encerramento_s"] = tempo / double(state.iterations());
    state.counters["pico_mb"] = PicoMemoriaMB();
}

} // namespace

BENCHMARK(BM_SaldoPorContaContraLeitura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EncerramentoExercicio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
