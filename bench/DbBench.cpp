// 100,000 inserts in one transaction and one read of them: through kestro::db row by row, in
// blocks, and written directly against SOCI, each beside the engine doing the same by itself (an
// EXECUTE BLOCK inserting the same rows, a FOR SELECT reading them).
#include "Medicao.h"

#include "kestro/db/BatchStatement.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"

#include <benchmark/benchmark.h>
#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>

#include <fmt/format.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <tuple>
#include <unistd.h>

namespace {

using ovex::bench::Segundos;

const int Rows = ovex::bench::Tamanho("OVEX_BENCH_LINHAS", 100000);
constexpr const char* CreateTable =
    "CREATE TABLE BENCH (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR DOUBLE PRECISION, DATA DATE)";
// Shared by the three client writers. SOCI binds its values by position, so the order of the
// placeholders here is the order of the use() calls in SociInsert.
constexpr const char* InsertSql = "INSERT INTO BENCH (CODIGO, NOME, VALOR, DATA) VALUES (:CODIGO, :NOME, :VALOR, :DATA)";
constexpr const char* SelectSql = "SELECT CODIGO, NOME, VALOR, DATA FROM BENCH";

// A fresh database file holding the empty table; removed when it goes out of scope.
class ScratchDatabase {
public:
    // The process id and a random number in the name keep parallel runs apart. The connection is
    // local and gone before a benchmark opens the file by its path.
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
    // The error code overload keeps a failed removal from throwing out of a destructor. Users
    // declare their connection after the scratch database, or in an inner scope, so it closes
    // before the file goes.
    ~ScratchDatabase() {
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    const std::string& Path() const { return FPath; }
    std::string Soci() const { return fmt::format("service={} user=SYSDBA charset=UTF8", FPath); }

private:
    std::string FPath;
};

// The dates repeat every 365 rows: row 364 falls on 2024-12-30 and row 365 is back on 2024-01-01.
// EngineInsert uses the same mod, so both write the same dates.
kestro::Date Day(int i) { return kestro::Date::FromYMD(2024, 1, 1).AddDays(i % 365); }

// std::tm counts years from 1900 and months from 0, so 2024-03-05 becomes 124, 2, 5. The time
// fields stay zero.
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
    const std::size_t codigo = insert.ParamIndex("CODIGO"), nome = insert.ParamIndex("NOME"),
                      valor = insert.ParamIndex("VALOR"), data = insert.ParamIndex("DATA");
    for (int i = 0; i < Rows; ++i) {
        insert.SetParam(codigo, i);
        insert.SetParam(nome, "Bem número " + std::to_string(i));
        insert.SetParam(valor, i * 1.25);
        insert.SetParam(data, Day(i));
        insert.Run();
    }
    db.Commit(1);
}

void BatchInsert(kestro::db::Database& db) {
    db.StartTransaction(1);
    kestro::db::BatchStatement insert(db, InsertSql);
    const std::size_t codigo = insert.ParamIndex("CODIGO"), nome = insert.ParamIndex("NOME"),
                      valor = insert.ParamIndex("VALOR"), data = insert.ParamIndex("DATA");
    for (int i = 0; i < Rows; ++i) {
        insert.SetParam(codigo, i);
        insert.SetParam(nome, "Bem número " + std::to_string(i));
        insert.SetParam(valor, i * 1.25);
        insert.SetParam(data, Day(i));
        insert.AddRow();
        // Pending grows by one row at a time, so the equality test hits each full block. With
        // 100,000 rows that makes 24 blocks of 4096, and the Flush after the loop sends the last
        // 1,696 before the commit.
        if (insert.Pending() == 4096) insert.Flush();
    }
    insert.Flush();
    db.Commit(1);
}

void SociInsert(soci::session& s) {
    int codigo = 0;
    std::string nome;
    double valor = 0;
    std::tm data{};
    s.begin();
    // The statement is bound to these variables by reference, so they must stay alive while it
    // runs, and each row is written by assigning to them.
    soci::statement st = (s.prepare << InsertSql, soci::use(codigo), soci::use(nome), soci::use(valor), soci::use(data));
    for (int i = 0; i < Rows; ++i) {
        codigo = i;
        nome = "Bem número " + std::to_string(i);
        valor = i * 1.25;
        data = TmOf(Day(i));
        // true asks for the data exchange, which sends the current values of the bound variables;
        // the default would skip it.
        st.execute(true);
    }
    s.commit();
}

// The floor: the engine writing the same rows into the same table by itself.
void EngineInsert(kestro::db::Database& db) {
    db.StartTransaction(1);
    // One call carries only N; the loop and the expressions run in the engine, with no trip for
    // each row. They must mirror the client's formulas: row 3 is 'Bem número 3', 3.75, 2024-01-04
    // on both sides.
    db.ExecutarSQLDireto("execute block (N integer = :N) as declare I integer = 0; begin "
                         "while (:I < :N) do begin "
                         "insert into BENCH (CODIGO, NOME, VALOR, DATA) values (:I, 'Bem número ' || :I, :I * 1.25, "
                         "dateadd(mod(:I, 365) day to date '2024-01-01')); I = :I + 1; end end",
                         {{"N", Rows}});
    db.Commit(1);
}

// Each iteration times our insert and the floor on fresh databases, one after the other.
void Inserir(benchmark::State& state, const std::function<void(const ScratchDatabase&)>& nosso) {
    ovex::bench::TMedida m;
    for (auto _ : state) {
        double t = 0;
        {
            // Ours and the floor each get a new database, because both write keys from 0 and would
            // collide on the primary key in a shared one. Creating it stays outside the timed
            // call.
            ScratchDatabase scratch;
            ovex::bench::ZerarPico();
            t = Segundos([&] { nosso(scratch); }, &m.NossoCpu);
            m.Pico = std::max(m.Pico, ovex::bench::PicoMB());
        }
        {
            ScratchDatabase scratch;
            kestro::db::Database db;
            db.Open(scratch.Path());
            m.Piso += Segundos([&] { EngineInsert(db); }, &m.PisoCpu);
            if (db.PegarValorCampo("BENCH", "count(*)", "").AsInteger() != Rows) state.SkipWithError("piso incompleto");
        }
        m.Nosso += t;
        // Only our time goes to the library; the floor's reaches the report through m.
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_InsertLayer(benchmark::State& state) {
    Inserir(state, [](const ScratchDatabase& s) {
        kestro::db::Database db;
        db.Open(s.Path());
        LayerInsert(db);
    });
}

void BM_InsertLote(benchmark::State& state) {
    Inserir(state, [](const ScratchDatabase& s) {
        kestro::db::Database db;
        db.Open(s.Path());
        BatchInsert(db);
    });
}

void BM_InsertSoci(benchmark::State& state) {
    Inserir(state, [](const ScratchDatabase& s) {
        soci::session session("firebird", s.Soci());
        SociInsert(session);
    });
}

// One filled database shared by both read benchmarks.
const ScratchDatabase& Filled() {
    // Built at the first call, which the read benchmarks make before their loops, so filling it is
    // not timed. It is held by pointer because the class cannot be copied, and lives until the
    // program ends, when the file is removed.
    static const std::unique_ptr<ScratchDatabase> filled = [] {
        auto d = std::make_unique<ScratchDatabase>();
        kestro::db::Database db;
        db.Open(d->Path());
        BatchInsert(db);
        return d;
    }();
    return *filled;
}

// The floor of a read: the engine going over the same rows and columns by itself.
double EngineRead(kestro::db::Database& db, double* cpu) {
    return Segundos([&] {
        // Fetching into four variables makes the engine deliver each column, yet just the count
        // comes back, as a single row. A wrong count throws, since a short read would make the
        // floor look too fast.
        auto ds = db.ExecutarSQL("execute block returns (N integer) as declare C integer; declare NM varchar(40); "
                                 "declare V double precision; declare D date; begin N = 0; "
                                 "for select CODIGO, NOME, VALOR, DATA from BENCH into :C, :NM, :V, :D do N = :N + 1; "
                                 "suspend; end");
        if (ds->Field(0).AsInteger() != Rows) throw std::runtime_error("piso incompleto");
    }, cpu);
}

void Ler(benchmark::State& state, const std::function<void(benchmark::State&)>& nosso) {
    kestro::db::Database db;
    db.Open(Filled().Path());
    ovex::bench::TMedida m;
    for (auto _ : state) {
        ovex::bench::ZerarPico();
        const double t = Segundos([&] { nosso(state); }, &m.NossoCpu);
        m.Pico = std::max(m.Pico, ovex::bench::PicoMB());
        m.Piso += EngineRead(db, &m.PisoCpu);
        m.Nosso += t;
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_ReadLayer(benchmark::State& state) {
    kestro::db::Database db;
    db.Open(Filled().Path());
    Ler(state, [&](benchmark::State& st) {
        auto ds = db.ExecutarSQL(SelectSql);
        double sum = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) sum += ds->Field(2).AsFloat();
        // The sum is used nowhere else, so without this the compiler could drop the work of
        // computing it.
        benchmark::DoNotOptimize(sum);
        if (ds->RecordCount() != Rows) st.SkipWithError("wrong row count");
    });
}

void BM_ReadSoci(benchmark::State& state) {
    soci::session s("firebird", Filled().Soci());
    Ler(state, [&](benchmark::State& st) {
        std::vector<std::tuple<int, std::string, double, std::tm>> rows;
        rows.reserve(std::size_t(Rows));
        soci::rowset<soci::row> rs = (s.prepare << SelectSql);
        // The rows are copied out before they are summed. get<T> without a default throws on a
        // null; BatchInsert fills all four columns, so none occurs here.
        for (const auto& r : rs)
            rows.emplace_back(r.get<int>(0), r.get<std::string>(1), r.get<double>(2), r.get<std::tm>(3));
        s.commit();
        double sum = 0;
        for (const auto& row : rows) sum += std::get<2>(row);
        benchmark::DoNotOptimize(sum);
        if (rows.size() != std::size_t(Rows)) st.SkipWithError("wrong row count");
    });
}

} // namespace

// Manual time makes the library report what SetIterationTime receives, leaving out the setup and
// the floor that share the loop.
BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_InsertLote)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_InsertSoci)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ReadSoci)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
