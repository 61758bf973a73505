// 100,000 prepared inserts in one transaction and one read of them, through kestro::db and
// written directly against SOCI: the ratio of the two is the framework's overhead.
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"

#include <benchmark/benchmark.h>
#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>

#include <fmt/format.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <tuple>
#include <unistd.h>

namespace {

constexpr int Rows = 100000;
constexpr const char* CreateTable =
    "CREATE TABLE BENCH (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR DOUBLE PRECISION, DATA DATE)";
constexpr const char* InsertSql = "INSERT INTO BENCH (CODIGO, NOME, VALOR, DATA) VALUES (:CODIGO, :NOME, :VALOR, :DATA)";
constexpr const char* SelectSql = "SELECT CODIGO, NOME, VALOR, DATA FROM BENCH";

// A fresh database file holding the empty table; removed when it goes out of scope.
class ScratchDatabase {
public:
    ScratchDatabase() {
        std::random_device random;
        FPath = (std::filesystem::temp_directory_path() / fmt::format("ovex-bench-{}-{:x}.fdb", ::getpid(), random()))
                    .string();
        kestro::db::Database db;
        db.Open(FPath);
        db.ExecutarSQLDireto(CreateTable);
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    ~ScratchDatabase() {
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    const std::string& Path() const { return FPath; }
    std::string Soci() const { return fmt::format("service={} user=SYSDBA charset=UTF8", FPath); }

private:
    std::string FPath;
};

kestro::Date Day(int i) { return kestro::Date::FromYMD(2024, 1, 1).AddDays(i % 365); }

std::tm TmOf(kestro::Date d) {
    std::tm t{};
    t.tm_year = d.Year() - 1900;
    t.tm_mon = d.Month() - 1;
    t.tm_mday = d.Day();
    return t;
}

void LayerInsert(kestro::db::Database& db) {
    db.StartTransaction(1);
    kestro::db::Statement insert(db, InsertSql);
    for (int i = 0; i < Rows; ++i) {
        insert.SetParam("CODIGO", i);
        insert.SetParam("NOME", "Bem número " + std::to_string(i));
        insert.SetParam("VALOR", i * 1.25);
        insert.SetParam("DATA", Day(i));
        insert.Execute();
    }
    db.Commit(1);
}

void SociInsert(soci::session& s) {
    int codigo = 0;
    std::string nome;
    double valor = 0;
    std::tm data{};
    s.begin();
    soci::statement st = (s.prepare << InsertSql, soci::use(codigo), soci::use(nome), soci::use(valor), soci::use(data));
    for (int i = 0; i < Rows; ++i) {
        codigo = i;
        nome = "Bem número " + std::to_string(i);
        valor = i * 1.25;
        data = TmOf(Day(i));
        st.execute(true);
    }
    s.commit();
}

void BM_InsertLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scratch = std::make_unique<ScratchDatabase>();
        kestro::db::Database db;
        db.Open(scratch->Path());
        state.ResumeTiming();
        LayerInsert(db);
        state.PauseTiming();
        db.Close();
        scratch.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_InsertSoci(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scratch = std::make_unique<ScratchDatabase>();
        auto session = std::make_unique<soci::session>("firebird", scratch->Soci());
        state.ResumeTiming();
        SociInsert(*session);
        state.PauseTiming();
        session.reset();
        scratch.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// One filled database shared by both read benchmarks.
const ScratchDatabase& Filled() {
    static const std::unique_ptr<ScratchDatabase> filled = [] {
        auto d = std::make_unique<ScratchDatabase>();
        kestro::db::Database db;
        db.Open(d->Path());
        LayerInsert(db);
        return d;
    }();
    return *filled;
}

void BM_ReadLayer(benchmark::State& state) {
    kestro::db::Database db;
    db.Open(Filled().Path());
    for (auto _ : state) {
        auto ds = db.ExecutarSQL(SelectSql);
        double sum = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) sum += ds->Field(2).AsFloat();
        benchmark::DoNotOptimize(sum);
        if (ds->RecordCount() != Rows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_ReadSoci(benchmark::State& state) {
    soci::session s("firebird", Filled().Soci());
    for (auto _ : state) {
        std::vector<std::tuple<int, std::string, double, std::tm>> rows;
        rows.reserve(Rows);
        soci::rowset<soci::row> rs = (s.prepare << SelectSql);
        for (const auto& r : rs)
            rows.emplace_back(r.get<int>(0), r.get<std::string>(1), r.get<double>(2), r.get<std::tm>(3));
        s.commit();
        double sum = 0;
        for (const auto& row : rows) sum += std::get<2>(row);
        benchmark::DoNotOptimize(sum);
        if (rows.size() != std::size_t(Rows)) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertSoci)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSoci)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
