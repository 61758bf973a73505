// The in-memory data set on 100,000 rows: filling, sorting by an index, searching by halves on
// the index and row by row off it, and a walk. The floor of each is the engine doing the same to
// the same rows in a table of its own: writing them, reading them sorted, finding them by the key,
// by a column without an index and by the start of a text, and reading them in the index's order.
#include "Medicao.h"

#include "support/DatabaseFixture.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <filesystem>
#include <memory>

namespace ovex::bench {
namespace {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::Value;

const int Linhas = Tamanho("OVEX_BENCH_LINHAS", 100000);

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

// The same rows, written by the engine into a table of its own (an index on NOME, the walk's order).
constexpr const char* Escrever =
    "execute block (N integer = :N) as declare I integer = 0; declare C bigint; begin while (:I < :N) do begin "
    "C = mod(:I * 7919, :N); insert into CDSBENCH (CODIGO, NOME, VALOR, DATA) values (:C, 'Bem ' || lpad(mod(:C * 31, "
    ":N), 6, '0'), :C * 1.25, dateadd(mod(:C, 1500) day to date '2020-01-01')); I = :I + 1; end end";

class TBancoCds {
public:
    TBancoCds() : FCaminho(ovex::test::NewDatabaseCopy()) {
        FDb.Open(FCaminho);
        FDb.ExecutarDDL("create table CDSBENCH (CODIGO bigint not null primary key, NOME varchar(40), VALOR double "
                        "precision, DATA date)");
        FDb.ExecutarDDL("create index IX_CDSBENCH_NOME on CDSBENCH (NOME)");
        FDb.StartTransaction(1);
        FDb.ExecutarSQLDireto(Escrever, {{"N", Linhas}});
        FDb.Commit(1);
    }
    ~TBancoCds() {
        FDb.Close();
        std::error_code e;
        std::filesystem::remove(FCaminho, e);
    }
    kestro::db::Database& Db() { return FDb; }

    // The engine going over the rows by itself in the order given; the time it took.
    double Ler(const char* ordem, double* cpu) {
        return Segundos(
            [&] {
                FDb.ExecutarSQL(fmt::format("execute block returns (N integer) as declare C bigint; declare NM "
                                            "varchar(40); declare V double precision; declare D date; begin N = 0; for "
                                            "select CODIGO, NOME, VALOR, DATA from CDSBENCH order by {} into :C, :NM, "
                                            ":V, :D do N = :N + 1; suspend; end",
                                            ordem));
            },
            cpu);
    }
    // The engine finding `vezes` rows one after another by `condicao` over :X (the row's number);
    // the time of one search.
    double Buscar(const std::string& condicao, const std::string& valor, int vezes, double* cpu) {
        const double s = Segundos(
            [&] {
                FDb.ExecutarSQL(fmt::format("execute block (N integer = :N, LINHAS integer = :LINHAS) returns (ACHADOS "
                                            "integer) as declare I integer = 0; declare X bigint; declare C bigint; "
                                            "begin ACHADOS = 0; while (:I < :N) do begin X = mod(:I * 7919, :LINHAS); "
                                            "C = null; select first 1 CODIGO from CDSBENCH where {} into :C; if (C is "
                                            "not null) then ACHADOS = :ACHADOS + 1; I = :I + 1; end suspend; end",
                                            fmt::format(fmt::runtime(condicao), valor)),
                                {{"N", vezes}, {"LINHAS", Linhas}});
            },
            cpu);
        if (cpu) *cpu /= vezes;
        return s / vezes;
    }

private:
    std::string FCaminho;
    kestro::db::Database FDb;
};

TBancoCds& Banco() {
    static TBancoCds banco;
    return banco;
}

void BM_CdsPreencher(benchmark::State& state) {
    TBancoCds& b = Banco();
    TMedida m;
    for (auto _ : state)
        state.SetIterationTime(m.Medir([] { benchmark::DoNotOptimize(Preencher()); },
                                       [&] {
                                           b.Db().StartTransaction(1);
                                           b.Db().ExecutarSQLDireto("delete from CDSBENCH");
                                           b.Db().ExecutarSQLDireto(Escrever, {{"N", Linhas}});
                                           b.Db().RollBack(1);
                                       }));
    m.Relatar(state);
    state.SetItemsProcessed(state.iterations() * Linhas);
}

void BM_CdsOrdenar(benchmark::State& state) {
    TBancoCds& b = Banco();
    auto ds = Preencher();
    const char* indices[] = {"NOME", "DATA;CODIGO", "VALOR"};
    const char* ordens[] = {"NOME", "DATA, CODIGO", "VALOR"};
    int i = 0;
    TMedida m;
    for (auto _ : state) {
        const int k = i++ % 3;
        state.SetIterationTime(m.Medir(
            [&] {
                ds->SetIndexFieldNames(indices[k]);
                ds->First();
            },
            [] {}));
        // Sorted by the engine: NOME goes by its index, the others by a sort.
        m.Piso += b.Ler(k == 0 ? "NOME || ''" : ordens[k], &m.PisoCpu);
    }
    m.Relatar(state);
    state.SetItemsProcessed(state.iterations() * Linhas);
}

// A search loop of ours beside the engine's same searches, per search.
template <class F> void Buscas(benchmark::State& state, F&& buscar, const std::string& condicao, const std::string& valor) {
    TBancoCds& b = Banco();
    int i = 0, achados = 0;
    double cpu = 0;
    ZerarPico();
    const double nosso = Segundos(
        [&] {
            for (auto _ : state) achados += buscar(i++);
        },
        &cpu);
    const double pico = PicoMB();
    if (achados != i) state.SkipWithError("não achou");
    double cpuPiso = 0;
    const double piso = b.Buscar(condicao, valor, std::min(std::max(i, 1), 2000), &cpuPiso);
    const double n = double(std::max(i, 1));
    state.counters["nosso_us"] = nosso / n * 1e6;
    state.counters["piso_us"] = piso * 1e6;
    state.counters["razao_motor"] = piso > 0 ? nosso / n / piso : 0;
    state.counters["razao_cpu"] = cpuPiso > 0 ? cpu / n / cpuPiso : 0;
    state.counters["pico_mb"] = pico;
}

void BM_CdsLocalizarNoIndice(benchmark::State& state) {
    auto ds = Preencher();
    ds->SetIndexFieldNames("CODIGO");
    Buscas(state, [&](int i) { return ds->Locate("CODIGO", Value(Embaralhado(i))); }, "CODIGO = {}", ":X");
}

void BM_CdsLocalizarForaDoIndice(benchmark::State& state) {
    auto ds = Preencher();
    ds->SetIndexFieldNames("CODIGO");
    Buscas(state, [&](int i) { return ds->Locate("VALOR", Value(double(Embaralhado(i)) * 1.25)); }, "VALOR = {}",
           ":X * 1.25");
    state.SetItemsProcessed(state.iterations() * Linhas / 2);
}

void BM_CdsLocalizarTextoParcial(benchmark::State& state) {
    auto ds = Preencher();
    Buscas(
        state,
        [&](int i) {
            return ds->Locate("NOME", Value(fmt::format("bem {:06}", Embaralhado(i))),
                              {.CaseInsensitive = true, .PartialKey = true});
        },
        "upper(NOME) starting with {}", "upper('bem ' || lpad(:X, 6, '0'))");
    state.SetItemsProcessed(state.iterations() * Linhas / 2);
}

void BM_CdsPercorrer(benchmark::State& state) {
    TBancoCds& b = Banco();
    auto ds = Preencher();
    ds->SetIndexFieldNames("NOME");
    TMedida m;
    for (auto _ : state)
        state.SetIterationTime(m.Medir(
            [&] {
                double soma = 0;
                for (ds->First(); !ds->Eof(); ds->Next()) soma += ds->FieldByName("VALOR").AsFloat();
                benchmark::DoNotOptimize(soma);
            },
            [&] { b.Ler("NOME", nullptr); }));
    m.Relatar(state);
    state.SetItemsProcessed(state.iterations() * Linhas);
}

} // namespace

BENCHMARK(BM_CdsPreencher)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CdsOrdenar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_CdsLocalizarNoIndice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsLocalizarForaDoIndice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsLocalizarTextoParcial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdsPercorrer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace ovex::bench
