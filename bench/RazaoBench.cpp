// The asset ledger by account over 2024 on a large company, beside its floor: the same row sets
// read and summed by the engine alone (the allocations held at the period's ends, the period's
// acquisitions, write-offs and transfers, and the charge rows up to its end), without the book's
// configurations, the plan, the result table or its titles. The company has OVEX_BENCH_BENS assets
// (default 100,000) with one allocation, a fiscal configuration, the charges accumulated before 2024
// as one row and the twelve monthly charges of 2024; about one in a hundred was transferred to
// another branch on 01/07/2024 and one in ninety sold on 15/09/2024.
#include "BancoBench.h"
#include "Medicao.h"
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Gerar writes this company code as the literal 3 in its statements, while the ledger's parameter
// and the floor's :E take it from here, so a new value has to go to both places.
constexpr int Empresa = 3;

// atoi gives 0 for text that is not a number, and the test on v then falls through to the default:
// "250000" gives 250000, while "abc" or "-5" gives 100000.
int Bens() {
    if (const char* n = std::getenv("OVEX_BENCH_BENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}

// A bench database filled with the one company that both the ledger and its floor read. The
// constructor does all the writing, so the generation happens once per object and its time is
// printed apart.
class TEmpresaRazao : public ovex::bench::TBancoBench {
public:
    // FBens has to be set before Gerar runs, since the number sequence there is cut at it. A
    // statement that fails throws out of the constructor, so no half-filled company reaches the
    // benchmark.
    TEmpresaRazao() : TBancoBench(OVEX_PK_PLUGIN), FBens(Bens()) {
        const auto t0 = std::chrono::steady_clock::now();
        Gerar();
        std::fprintf(stderr, "empresa gerada: %d bens em %.2f s\n", FBens,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    int Quantos() const { return FBens; }

private:
    // Fills the tables from parents to details. Each value comes from the asset's number by
    // arithmetic, not at random, so the same count gives the same rows on every run and later
    // statements can find their assets with a mod over the code.
    void Gerar() {
        // A statement that fails says which it was.
        struct Comandos {
            kestro::db::Database& D;
            // Has the same name as the database's own method, so the statements below read like
            // direct calls while each one passes through Rodar.
            void ExecutarSQLDireto(const std::string& sql, const kestro::db::NamedParams& p = {}) {
                Rodar([&] { D.ExecutarSQLDireto(sql, p); }, sql);
            }
            void ExecutarDDL(const std::string& sql) {
                Rodar([&] { D.ExecutarDDL(sql); }, sql);
            }
            // Runs the call and, when it throws, throws again with the engine's message followed
            // by the first 160 characters of the SQL, enough to tell the statement without
            // printing a long insert whole.
            void Rodar(const std::function<void()>& f, const std::string& sql) {
                try {
                    f();
                } catch (const std::exception& e) {
                    throw std::runtime_error(std::string(e.what()) + "\nem: " + sql.substr(0, 160));
                }
            }
            void StartTransaction(int i) { D.StartTransaction(i); }
            void Commit(int i) { D.Commit(i); }
        } db{FDb};
        // One transaction covers every insert and update down to the Commit, and the later
        // statements read rows the earlier ones wrote inside it.
        db.StartTransaction(1);
        db.ExecutarSQLDireto(
            "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (3, 'Empresa do razão')");
        // Branches 1 to 4 must match the mod(..., 4) used for the allocations and the transfers
        // below.
        for (int f = 1; f <= 4; ++f)
            db.ExecutarSQLDireto(
                "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (3, :F, :A)",
                {{"F", f}, {"A", fmt::format("Filial {}", f)}});
        for (int c = 0; c < 5; ++c)
            db.ExecutarSQLDireto(
                "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                "values (3, :C, :CL, :D, 2)",
                {{"C", 1231 + c},
                 {"CL", fmt::format("1.2.3.0{}", c + 1)},
                 {"D", fmt::format("Conta {}", c)}});
        // Everything is written by the engine itself, from a sequence of numbers and of months.
        const std::string numeros = fmt::format("with recursive N (X) as (select 0 from RDB$DATABASE union "
                                                "all select X + 1 from N where X < 999), "
                                                "S (I) as (select A.X * 1000 + B.X + 1 from N A cross join N "
                                                "B where A.X * 1000 + B.X + 1 <= {}) ",
                                                FBens);
        // Spreads the acquisitions over 2400 days from 01/01/2018, the last being 27/07/2024, so
        // some assets are bought inside the ledger's year. Asset 1 falls 37 days in, on
        // 07/02/2018; asset 65 gives 2405, wraps to 5 and falls on 06/01/2018.
        const std::string data = "dateadd(mod(I * 37, 2400) day to date '2018-01-01')";
        // Values go from 1000.00 to 9657.65 (499 * 17.35 + 1000) and repeat every 500 assets. The
        // asset and its allocation use this same text, so their values agree.
        const std::string valor = "(1000 + mod(I, 500) * 17.35)";
        // The sequence S crosses two runs of 0 to 999 into A.X * 1000 + B.X + 1, which reaches 1
        // to 1,000,000 and is cut at FBens. Crossing keeps the recursion at a thousand levels
        // instead of one per asset.
        db.ExecutarSQLDireto(
            "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
            "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) " +
            numeros + "select I, 3, I, 0, " + data + ", " + data + ", 1, " + valor +
            ", 'Equipamento' from S");
        // The allocation takes the asset's own number as its code, which the transfers and sales
        // below build on. Asset 7 goes to branch 4 (1 + 3) and account 1233 (1231 + 2), from its
        // acquisition date on.
        db.ExecutarSQLDireto(
            "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, "
            "CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) " +
            numeros + "select I, 3, I, 1 + mod(I, 4), 1231 + mod(I, 5), " + data + ", 1, " + valor +
            " from S");
        // The rate of 10 agrees with the charges below, which take VALOR / 120 a month, a tenth of
        // the value in a year.
        db.ExecutarSQLDireto(
            "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, "
            "DATAINICIAL, PERCENTUALENCARGO) " +
            numeros + "select I, 3, I, 1, " + data + ", 10 from S");
        // What each asset had accumulated before 2024, as one previous balance.
        db.ExecutarSQLDireto(
            "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, "
            "CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, "
            "TIPOCONFIGURACAO) select A.CODIGOBEM, A.CODIGOBEM, 3, A.CODIGOESTAB, A.CONTACTB, "
            "'2023-12-31', '2023-12-31', round(A.VALOR / 120 * datediff(month from A.DATAINICIAL to "
            "date '2024-01-01'), 2), 6, 1, 1 from PATBEMCONTACONTABIL A where A.CODIGOEMPRESA = 3 and "
            "A.DATAINICIAL < '2024-01-01'");
        // The monthly charges of 2024, from the month of acquisition on.
        db.ExecutarSQLDireto(
            "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, "
            "CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, "
            "TIPOCONFIGURACAO) with recursive M (X) as (select 1 from RDB$DATABASE union all select X + 1 "
            "from M where X < 12) select M.X * 10000000 + A.CODIGOBEM, A.CODIGOBEM, 3, A.CODIGOESTAB, "
            "A.CONTACTB, dateadd(M.X - 1 month to date '2024-01-01'), dateadd(-1 day to dateadd(M.X "
            "month to date '2024-01-01')), round(A.VALOR / 120, 2), 1, 1, 1 from PATBEMCONTACONTABIL A "
            "cross join M where A.CODIGOEMPRESA = 3 and dateadd(-1 day to dateadd(M.X month to date "
            "'2024-01-01')) >= A.DATAINICIAL");
        // The transfers of 01/07/2024: the origin closed the day before, its twin opened at the next branch.
        const char* transferidos =
            "CODIGOEMPRESA = 3 and mod(CODIGOBEM, 97) = 0 and DATAINICIAL < '2024-07-01'";
        // The operation takes the asset's code as its own, and the transfer row below points to it
        // by that code. Asset 97, bought in 2021, is one of those moved.
        db.ExecutarSQLDireto(
            fmt::format("insert into PATCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO, "
                        "CODIGOEMPRESA, CODIGOBEM, TIPOOPERACAO) select CODIGOBEM, '2024-07-01', 3, "
                        "CODIGOBEM, 2 from PATBEMCONTACONTABIL where {}",
                        transferidos));
        // The row names the origin allocation but carries the destination branch: 1 +
        // mod(CODIGOESTAB, 4) is the next one, with 4 going round to 1. Asset 97 goes from branch
        // 2 to 3.
        db.ExecutarSQLDireto(
            fmt::format("insert into PATTRANSFBEMCONTACONTABIL (CODIGOTRANSFBEMCONTACONTABIL, "
                        "CODIGOCONTROLETRANSF, CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOESTAB, "
                        "DATATRANSF, CONTACTB, QUANTIDADE, VALOR) select CODIGOBEM, CODIGOBEM, "
                        "CODIGOBEMCONTACONTABIL, 3, 1 + mod(CODIGOESTAB, 4), '2024-07-01', CONTACTB, 1, "
                        "VALOR from PATBEMCONTACONTABIL where {}",
                        transferidos));
        // The twin's code is the origin's plus 10000000, above any asset number, and CODIGOORIGEM
        // leads back to the origin. This runs after the charges because they select from this same
        // table: a second allocation for an asset would give its charges the same key twice. The
        // twin starts on 01/07/2024, so the filter no longer matches it.
        db.ExecutarSQLDireto(
            fmt::format("insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOORIGEM, "
                        "CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, "
                        "VALOR) select CODIGOBEMCONTACONTABIL + 10000000, CODIGOBEMCONTACONTABIL, 3, "
                        "CODIGOBEM, 1 + mod(CODIGOESTAB, 4), CONTACTB, '2024-07-01', 1, VALOR from "
                        "PATBEMCONTACONTABIL where {}",
                        transferidos));
        // Closing the origin keeps the asset from counting twice at the year's end: there the
        // floor takes only allocations still open after 31/12/2024, which leaves the twin. At the
        // year's start only the origin had begun.
        db.ExecutarSQLDireto(
            fmt::format("update PATBEMCONTACONTABIL set DATAFINAL = '2024-06-30' where {} and "
                        "CODIGOBEMCONTACONTABIL < 10000000",
                        transferidos));
        // The sales of 15/09/2024.
        const char* vendidos = "CODIGOEMPRESA = 3 and mod(CODIGOBEM, 89) = 0 and mod(CODIGOBEM, 97) <> 0 and "
                               "DATAINICIAL < '2024-09-15'";
        // Assets divisible by 97 are left out, so a sold asset has a single allocation and this
        // gives one operation for it. Asset 89 is sold; asset 8633 (89 * 97) can only be
        // transferred. The added 10000000 sets these codes apart from the transfers' in the same
        // table.
        db.ExecutarSQLDireto(
            fmt::format("insert into PATCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO, "
                        "CODIGOEMPRESA, CODIGOBEM, TIPOOPERACAO) select CODIGOBEM + 10000000, "
                        "'2024-09-15', 3, CODIGOBEM, 1 from PATBEMCONTACONTABIL where {}",
                        vendidos));
        // The whole value and the single unit are written off, and CODIGOCONTROLEBAIXA repeats the
        // operation's code, added 10000000 included.
        db.ExecutarSQLDireto(
            fmt::format("insert into PATBAIXABEMCONTACONTABIL (CODIGOBAIXABEMCONTACONTABIL, "
                        "CODIGOCONTROLEBAIXA, CODIGOBEMCONTACONTABIL, DATABAIXA, QUANTIDADE, VALOR, "
                        "TIPOBAIXA) select CODIGOBEM, CODIGOBEM + 10000000, CODIGOBEMCONTACONTABIL, "
                        "'2024-09-15', 1, VALOR, 3 from PATBEMCONTACONTABIL where {}",
                        vendidos));
        // The filter tests DATAINICIAL, a column of the allocation, so the assets are reached
        // through a subselect on that table.
        db.ExecutarSQLDireto(fmt::format("update PATBEM set SITUACAO = 2, DATASITUACAO = '2024-09-15' where "
                                         "CODIGOBEM in (select CODIGOBEM from PATBEMCONTACONTABIL where {})",
                                         vendidos));
        // A sale closes the allocation on its own day, where a transfer closes it the day before
        // because the twin opens on the day itself.
        db.ExecutarSQLDireto(
            fmt::format("update PATBEMCONTACONTABIL set DATAFINAL = '2024-09-15' where {}", vendidos));
        db.Commit(1);
        // Recomputes the index's selectivity now that the rows are in. Otherwise the optimizer
        // would choose its plans by the figure from before the load. It comes after the Commit so
        // that the new rows count.
        db.ExecutarDDL("set statistics index IX_PATENC_EMPRESA");
    }

    // Assets asked for, which bounds the generated sequence and is reported as the counter "bens".
    int FBens;
};

// The static is built on the first call and reused after it, so the costly generation happens once
// however often the benchmark function is entered.
TEmpresaRazao& EmpresaRazao() {
    static TEmpresaRazao e;
    return e;
}

// The ledger as the framework runs it; the rows of its result.
int RodarRazao(kestro::app::Context& ctx) {
    // Creating the process, setting its parameters and building the report all fall inside the
    // time measured for the ledger, not just the run.
    kestro::TnPtr<kestro::TnDMPowerParam> p = kestro::CriarProcessoNovo(ctx, "TOvexDPRazaoContaCtb");
    p->SetParam("pCodigoEmpresa", std::to_string(Empresa));
    p->SetParam("pDataInicial", "01/01/2024");
    p->SetParam("pDataFinal", "31/12/2024");
    p->SetParam("pTipoEncargo", "0");
    // A run can return true and still have recorded errors, so both are checked. The texts of the
    // message tree go into the exception, since a failed ledger would otherwise be timed as a fast
    // one.
    if (!p->ExecutarPeloFramework() || p->TemErro()) {
        std::string erro;
        p->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { erro += n.Texto() + "\n"; });
        throw std::runtime_error("o razão falhou: " + erro);
    }
    // The report gives access to the rows the run produced, and its first band's dataset holds the
    // ledger lines. It must outlive the count read from it.
    std::unique_ptr<kestro::TnRelatorio> r = p->CriarRelatorio("OvexRRRazaoContaCtb");
    return r->Bandas().front()->DataSet->RecordCount();
}

// The floor: the same rows read and summed by the engine alone, grouped as the ledger groups them.
void Piso(kestro::db::Database& db) {
    // Both ends of the year, the same period given to the ledger as text.
    const kestro::db::NamedParams p{
        {"E", Empresa}, {"I", kestro::Date::FromYMD(2024, 1, 1)}, {"F", kestro::Date::FromYMD(2024, 12, 31)}};
    // In order: allocations held before the year and at its end, acquisitions, write-offs,
    // transfers out and in, charges of the year, charges before it and charges up to its end. The
    // acquisitions join on the allocation's start date, which leaves out the twins of transfers.
    // The transfers in find the receiving branch through CODIGOORIGEM.
    const char* consultas[] = {
        "select A.CODIGOESTAB, A.CONTACTB, sum(A.VALOR) from PATBEMCONTACONTABIL A where A.CODIGOEMPRESA = "
        ":E and "
        "A.DATAINICIAL < :I and (A.DATAFINAL is null or A.DATAFINAL >= :I) group by A.CODIGOESTAB, "
        "A.CONTACTB",
        "select A.CODIGOESTAB, A.CONTACTB, sum(A.VALOR) from PATBEMCONTACONTABIL A where A.CODIGOEMPRESA = "
        ":E and "
        "A.DATAINICIAL <= :F and (A.DATAFINAL is null or A.DATAFINAL > :F) group by A.CODIGOESTAB, "
        "A.CONTACTB",
        "select A.CODIGOESTAB, A.CONTACTB, P.DATAAQUISICAO, sum(A.VALOR) from PATBEMCONTACONTABIL A join "
        "PATBEM P on "
        "P.CODIGOBEM = A.CODIGOBEM and A.DATAINICIAL = P.DATAAQUISICAO where A.CODIGOEMPRESA = :E and "
        "P.DATAINCORPORACAO between :I and :F group by A.CODIGOESTAB, A.CONTACTB, P.DATAAQUISICAO",
        "select A.CODIGOESTAB, A.CONTACTB, B.DATABAIXA, sum(B.VALOR) from PATBAIXABEMCONTACONTABIL B join "
        "PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOEMPRESA "
        "= :E and "
        "B.DATABAIXA between :I and :F group by A.CODIGOESTAB, A.CONTACTB, B.DATABAIXA",
        "select A.CODIGOESTAB, A.CONTACTB, T.DATATRANSF, sum(T.VALOR) from PATTRANSFBEMCONTACONTABIL T join "
        "PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where T.CODIGOEMPRESA "
        "= :E and "
        "T.DATATRANSF between :I and :F group by A.CODIGOESTAB, A.CONTACTB, T.DATATRANSF",
        "select D.CODIGOESTAB, D.CONTACTB, T.DATATRANSF, sum(T.VALOR) from PATTRANSFBEMCONTACONTABIL T join "
        "PATBEMCONTACONTABIL D on D.CODIGOORIGEM = T.CODIGOBEMCONTACONTABIL where T.CODIGOEMPRESA = :E and "
        "T.DATATRANSF between :I and :F group by D.CODIGOESTAB, D.CONTACTB, T.DATATRANSF",
        "select E.CODIGOESTAB, E.CONTACTB, E.DATAFINAL, E.TIPOENCARGO, sum(E.VALOR) from PATENCCONTACONTABIL "
        "E where "
        "E.CODIGOEMPRESA = :E and E.DATAFINAL between :I and :F and E.TIPODEPRECIACAO = 1 group by "
        "E.CODIGOESTAB, "
        "E.CONTACTB, E.DATAFINAL, E.TIPOENCARGO",
        "select E.CODIGOESTAB, E.CONTACTB, sum(E.VALOR) from PATENCCONTACONTABIL E where E.CODIGOEMPRESA = "
        ":E and "
        "E.DATAFINAL < :I and E.TIPODEPRECIACAO = 1 group by E.CODIGOESTAB, E.CONTACTB",
        "select E.CODIGOESTAB, E.CONTACTB, sum(E.VALOR) from PATENCCONTACONTABIL E where E.CODIGOEMPRESA = "
        ":E and "
        "E.DATAFINAL <= :F and E.TIPODEPRECIACAO = 1 group by E.CODIGOESTAB, E.CONTACTB"};
    for (const char* sql : consultas) {
        std::string texto = sql;
        kestro::db::NamedParams usados;
        // Keeps just the parameters a statement names: the first query gets E and I, the second E
        // and F. This is a plain text search, so a longer name starting with one of these letters
        // would match too.
        for (const auto& v : p)
            if (texto.find(":" + v.Name) != std::string::npos) usados.push_back(v);
        try {
            auto ds = db.ExecutarSQL(texto, usados);
            // Uses the result, so that the compiler cannot drop the read.
            benchmark::DoNotOptimize(ds->RecordCount());
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(e.what()) + " em " + texto);
        }
    }
}

// Runs the ledger and then its floor in each iteration, so both meet similar conditions, and sums
// their times apart.
void BM_RazaoContaContabilUmAno(benchmark::State& state) {
    // Taken before the loop, so that generating the company stays out of the measured time.
    TEmpresaRazao& e = EmpresaRazao();
    double tempoRazao = 0, tempoPiso = 0;
    int linhas = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        linhas = RodarRazao(e.Ctx());
        tempoRazao += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        Piso(e.Db());
        tempoPiso += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The summed times become averages per iteration; the row count is the last run's.
    const double n = double(state.iterations());
    state.counters["bens"] = e.Quantos();
    state.counters["linhas"] = linhas;
    state.counters["razao_s"] = tempoRazao / n;
    state.counters["piso_s"] = tempoPiso / n;
    // How many times slower the ledger is than the engine alone: 6 s against 2 s gives 3. A floor
    // of zero gives 0 instead of a division by zero.
    state.counters["razao_motor"] = tempoPiso > 0 ? tempoRazao / tempoPiso : 0;
    state.counters["pico_mb"] = ovex::bench::PicoMemoriaMB();
}

} // namespace

// The time the library prints covers ledger and floor together, so the two are told apart only by
// the counters. The iterations are fixed at three because each goes over the whole company.
BENCHMARK(BM_RazaoContaContabilUmAno)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
