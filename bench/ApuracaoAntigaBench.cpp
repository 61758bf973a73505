// The legacy monthly charge calculation of a large company beside its floor: the engine doing the
// month by itself (an EXECUTE BLOCK going over the rows the calculation reads, pass by pass, and
// inserting the same charge rows into the same tables again in its own loop, row by row, from a
// copy of what the calculation wrote). The company has OVEX_BENCH_ITENS legacy items (10,000 for a plain run), one in two split
// over two cost centres; March 2024 is calculated. Every run is rolled back, so the runs are alike.
#include "BancoBench.h"
#include "Medicao.h"
#include "Piso.h"

#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/db/BatchStatement.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using kestro::Date;
using ovex::bench::Segundos;

// Generates a company of legacy items once, runs the March 2024 calculation on it and times that
// against the database engine reading and writing the same rows. A first, untimed run gives the
// expected row count and the copy the floor inserts from; its results are then deleted, so the
// timed runs start from empty charge tables. Each iteration runs the calculation and then the
// floor, each in its own transaction that is checked by row count and rolled back. The month is
// stated twice, as these dates for the floor and as text for the process, and the two must agree.
const Date Inicio = Date::FromYMD(2024, 3, 1);
// The last day belongs to the month: the floor's queries use between and <=, which include it.
const Date Fim = Date::FromYMD(2024, 3, 31);

// Adds the generated data to the base class's open database. The base is constructed first, so the
// connection and the plug-in are ready when Gerar runs.
class TEmpresaAntiga : public ovex::bench::TBancoBench {
public:
    // FItens must be set before the body runs, since Gerar loops up to it. The generation time
    // goes to stderr, which keeps it out of the benchmark report on stdout.
    TEmpresaAntiga() : TBancoBench(OVEX_PK_PLUGIN), FItens(ovex::bench::Tamanho("OVEX_BENCH_ITENS", 10000)) {
        const double s = Segundos([&] { Gerar(); });
        std::fprintf(stderr, "empresa gerada: %d itens em %.2f s\n", FItens, s);
    }
    int Quantos() const { return FItens; }

private:
    // Writes everything in one transaction, the company, its branch, account and configuration
    // first, and then the items that refer to their codes. Nothing is checked for existing rows,
    // so it can run only once on a database.
    void Gerar() {
        FDb.StartTransaction(1);
        FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
        FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (1, 1)");
        // The type of charge is 2 because the item query skips accounts whose TIPOENCARGO is 1;
        // with that value the floor would find no items at all.
        FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CONTAIMOB, TIPOENCARGO, "
                              "LIMITEENCARGO) values (1, 101, 2, 1, 2, 100)");
        // Cost centres are switched on from January 2024, before the month calculated, so the cost
        // centre pass has work to do.
        FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO, UTILCENTROCUSTO, "
                              "INICIOUTILCENTROCUSTO) values (1, :I, :F, '0', '0', 1, '1', :I2)",
                              // The fiscal year starts in March: the month calculated needs none before it.
                              {{"I", Date::FromYMD(2024, 3, 1)}, {"F", Date::FromYMD(2024, 12, 31)},
                               {"I2", Date::FromYMD(2024, 1, 1)}});
        kestro::db::BatchStatement obj(FDb, "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, "
                                            "DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, DESCRPATRIMONIO) values (1, :C, "
                                            ":D, 2, :V, 'Item')");
        // One number fills the item key, the key of its object and NUMEROITEM, so item 7 is 7 in
        // all three columns and the loop needs no lookup to join them.
        kestro::db::BatchStatement ctb(FDb, "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                            "CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, "
                                            "DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM, "
                                            "BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, :C, :C, 1, "
                                            "101, :C, 0, :D, 2, :V, 10, 0, '0', 1, :H, 2)");
        // Each row holds a quantity of 1, so the two centres of an item add up to the 2 units
        // written for the item itself.
        kestro::db::BatchStatement cc(FDb, "insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                           "CODIGOCENTROCUSTO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                                           "DATAHORAUSUARIO) values (1, :C, :CC, :D, 1, :V, 1, :H)");
        // An acquisition long before March makes every item eligible for the month. The cost
        // centre rows take the same date, so the floor finds them through its query for the latest
        // allocation before the month, not through the one for allocations within it.
        const Date aquisicao = Date::FromYMD(2022, 6, 15);
        const kestro::DateTime hora(aquisicao);
        for (int i = 1; i <= FItens; ++i) {
            // Values repeat every 977 items: item 1 gets 1003.17, item 976 gets 4093.92 and item
            // 977 is back at 1000. The data vary but are the same on every run.
            const double valor = 1000 + (i % 977) * 3.17;
            obj.SetParam("C", i);
            obj.SetParam("D", aquisicao);
            obj.SetParam("V", valor);
            obj.AddRow();
            ctb.SetParam("C", i);
            ctb.SetParam("D", aquisicao);
            ctb.SetParam("V", valor);
            ctb.SetParam("H", hora);
            ctb.AddRow();
            // Even items only, so 10,000 items give 5,000 split ones and 10,000 cost centre rows.
            if (i % 2 == 0)
                for (int centro : {1, 2}) {
                    cc.SetParam("C", i);
                    cc.SetParam("CC", centro);
                    cc.SetParam("D", aquisicao);
                    // Item 2 is worth 1006.34, so each of its two centres receives 503.17.
                    cc.SetParam("V", valor / 2);
                    cc.SetParam("H", hora);
                    cc.AddRow();
                }
            // Watching one batch is enough: the objects grow at the same pace, and two rows for
            // every second item bring the cost centres to 4096 as well. The flush goes in the
            // order objects, items, allocations, so a row is never sent before the one it refers
            // to.
            if (ctb.Pending() >= 4096)
                for (auto* s : {&obj, &ctb, &cc}) s->Flush();
        }
        // Sends the remainder that never reached the threshold; with 10,000 items that is the last
        // 1,808.
        for (auto* s : {&obj, &ctb, &cc}) s->Flush();
        // The company has to be committed, because the benchmark rolls back transaction 1 after
        // every run and would otherwise take the data with it.
        FDb.Commit(1);
    }

    int FItens;
};

// Built on the first call and kept until the program ends, so the cost of generation falls outside
// the timed part and listing the benchmarks creates no database.
TEmpresaAntiga& Empresa() {
    static TEmpresaAntiga empresa;
    return empresa;
}

// Creates a new process object on each call, so no state of one run reaches the next. It opens no
// transaction itself: inside the loop the caller has one open and can undo the work.
void ApurarMarco(TEmpresaAntiga& e) {
    auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPApuracaoEncargos");
    p->LimparParamsINI();
    // The accounting and cost centre passes are on and physical locations off, which matches the
    // two passes and two charge tables of the floor. Turning another pass on here means adding its
    // reads and rows to PisoMes. The dates are written day first.
    for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{
             {"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pExibirProgresso", "0"}, {"pEncargoCtb", "1"},
             {"pEncargoCCusto", "1"}, {"pEncargoLFisico", "0"}, {"pCodigoEmpresa", "1"},
             {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}})
        p->SetParam(a, v);
    p->Executar();
}

// The items a pass goes over, with what was charged and written off before the month.
std::string SqlItens(bool rateio) {
    // The three sums look strictly before the month, and each is null, not zero, for an item
    // without such rows.
    std::string sql =
        "select POC.CODIGOPATRIMONIOOBJCTB, POC.CONTACTB, POC.VALORPATRIMONIO, POC.QUANTIDADE, POC.PERCENTENCARGO,"
        " PE.LIMITEENCARGO, POC.VALORENCARGOACUM, POC.DATALCTOPAT,"
        " (select sum(B.VALORBAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :I) as VALORBAIXA,"
        " (select sum(B.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :I) as QUANTIDADEBAIXA,"
        " (select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        "  and E.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL < :I) as VALORENCARGO"
        " from PATRIMONIOOBJCTB POC join PLANOESPEC PE on PE.CODIGOEMPRESA = POC.CODIGOEMPRESA"
        " and PE.CONTACTB = POC.CONTACTB where POC.CODIGOEMPRESA = :E and PE.TIPOENCARGO <> 1 and POC.DATALCTOPAT <= :F";
    // The accounting pass leaves out items with a write-off before the month. The cost centre pass
    // takes items that have an allocation, or cost centre charges from the month on; in this
    // company those are the even ones.
    if (!rateio)
        sql += " and not exists (select 1 from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = POC.CODIGOEMPRESA"
               " and B.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB and B.DATABAIXA < :I)";
    else
        sql += " and (exists (select 1 from PATRIMONIOOBJCCUSTO A where A.CODIGOEMPRESA = POC.CODIGOEMPRESA and "
               "A.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB) or exists (select 1 from PATRIMONIOENCCCUSTO S "
               "where S.CODIGOEMPRESA = POC.CODIGOEMPRESA and S.CODIGOPATRIMONIOOBJCTB = POC.CODIGOPATRIMONIOOBJCTB "
               "and S.DATAINICIAL >= :I))";
    // The ordering is added last because both branches above extend the where clause.
    return sql + " order by POC.CODIGOPATRIMONIOOBJCTB";
}

// The floor: the month's record cleared, each pass's reads gone over, the same rows written.
ovex::bench::TPisoPorChave PisoMes() {
    // Takes percentages that cover the first day or begin within the month. One from 10 February
    // to 20 March passes the first test, one from 15 March to 30 April the second. Both passes
    // read it, so it is listed twice below.
    const char* percentuais = "select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from PATRIMONIOOBJPERC "
                              "where CODIGOEMPRESA = :E and ((:I between DATAINICIAL and DATAFINAL) or (DATAINICIAL "
                              "between :I and :F))";
    // RDB$DATABASE has a single row, so the key query yields one key for the whole month. The
    // first six reads belong to the accounting pass and the next six to the cost centre pass. The
    // rows written come from the PISO_ tables, which must have been filled before this is
    // executed.
    return ovex::bench::TPisoPorChave{
        "select 1 from RDB$DATABASE",
        {
            SqlItens(false),
            percentuais,
            "select distinct CODIGOPATRIMONIOOBJCTB from PATRIMONIOENCCTB where CODIGOEMPRESA = :E and DATAINICIAL >= :I",
            "select CODIGOPATRIMONIOOBJCTB, DATABAIXA, VALORBAIXA, QUANTIDADEBAIXA, BAIXA from PATRIMONIOOBJBAIXA where "
            "CODIGOEMPRESA = :E and DATABAIXA between :I and :F order by DATABAIXA, SEQ",
            "select CONTACTB, LIMITEENCARGO from PLANOESPEC where CODIGOEMPRESA = :E",
            "select CODIGOPATRIMONIOOBJCTB, CODIGOESTAB from PATRIMONIOOBJCTB where CODIGOEMPRESA = :E",
            SqlItens(true),
            percentuais,
            "select distinct CODIGOPATRIMONIOOBJCTB from PATRIMONIOENCCCUSTO where CODIGOEMPRESA = :E and DATAINICIAL >= :I",
            "select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, CONTACTB from PATRIMONIOENCCTB where CODIGOEMPRESA = "
            ":E and DATAINICIAL between :I and :F order by CODIGOPATRIMONIOOBJCTB, DATAINICIAL",
            "select CODIGOPATRIMONIOOBJCTB, DATALCTOPAT, CODIGOCENTROCUSTO as CODIGOALOCACAO, VALORPATRIMONIO, QUANTIDADE "
            "from PATRIMONIOOBJCCUSTO where CODIGOEMPRESA = :E and DATALCTOPAT between :I and :F",
            "select A.CODIGOPATRIMONIOOBJCTB, A.DATALCTOPAT, A.CODIGOCENTROCUSTO as CODIGOALOCACAO, A.VALORPATRIMONIO, "
            "A.QUANTIDADE from PATRIMONIOOBJCCUSTO A where A.CODIGOEMPRESA = :E and A.DATALCTOPAT = (select "
            "max(B.DATALCTOPAT) from PATRIMONIOOBJCCUSTO B where B.CODIGOEMPRESA = A.CODIGOEMPRESA and "
            "B.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB and B.DATALCTOPAT < :I)",
        },
        {
            "delete from PERIODOAPURADOPAT where CODIGOEMPRESA = :E and DATAINICIAL between :I and :F",
            "update or insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
            "DATAHORAUSUARIO) values (:E, :I, :F, 1, current_timestamp) matching (CODIGOEMPRESA, DATAINICIAL)",
        },
        {
            {"PATRIMONIOENCCTB", "", "", "select * from PISO_PATRIMONIOENCCTB"},
            {"PATRIMONIOENCCCUSTO", "", "", "select * from PISO_PATRIMONIOENCCCUSTO"},
        },
    };
}

// Counts both tables whole, which is enough because they hold one company. Only the total is
// compared, so this notices missing or extra rows but not different amounts.
long long Linhas(kestro::db::Database& db) {
    return db.PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "1 = 1").AsInteger() +
           db.PegarValorCampo("PATRIMONIOENCCCUSTO", "count(*)", "1 = 1").AsInteger();
}

void BM_ApuracaoMesEmpresa(benchmark::State& state) {
    auto& e = Empresa();
    kestro::db::Database& db = e.Db();
    // One month of ours committed and copied for the floor, then taken back.
    ApurarMarco(e);
    const long long linhas = Linhas(db);
    // The copies must be taken between the first calculation and the deletes below, the only time
    // the charges are there as committed rows.
    ovex::bench::CopiarParaPiso(db, "PATRIMONIOENCCTB", "CODIGOEMPRESA = 1");
    ovex::bench::CopiarParaPiso(db, "PATRIMONIOENCCCUSTO", "CODIGOEMPRESA = 1");
    db.StartTransaction(1);
    db.ExecutarSQLDireto("delete from PATRIMONIOENCCTB");
    db.ExecutarSQLDireto("delete from PATRIMONIOENCCCUSTO");
    // The record of the calculated month goes too, so the timed runs meet a month that was never
    // calculated.
    db.ExecutarSQLDireto("delete from PERIODOAPURADOPAT");
    db.Commit(1);
    const std::vector<std::string> tabelas{"PATRIMONIOENCCTB", "PATRIMONIOENCCCUSTO", "PERIODOAPURADOPAT"};
    // Called after the commit and after each rollback, always outside the timed parts, so its cost
    // counts for neither side.
    ovex::bench::Varrer(db, tabelas);
    const ovex::bench::TPisoPorChave piso = PisoMes();
    const kestro::db::NamedParams params{{"E", 1}, {"I", Inicio}, {"F", Fim}};
    ovex::bench::TMedida m;
    for (auto _ : state) {
        db.StartTransaction(1);
        const double t = m.Medir([&] { ApurarMarco(e); }, [] {});
        // SkipWithError marks the run as failed but does not leave the loop body, so the rollback
        // below still happens.
        if (Linhas(db) != linhas) state.SkipWithError("outra contagem de linhas");
        db.RollBack(1);
        ovex::bench::Varrer(db, tabelas);
        // The floor starts from the same empty tables as the calculation. Without the rollback
        // before it, its rows would come on top of the calculation's and the count would double.
        db.StartTransaction(1);
        m.Piso += Segundos([&] { ovex::bench::ExecutarPiso(db, piso, params); }, &m.PisoCpu);
        if (Linhas(db) != linhas) state.SkipWithError("o piso escreveu outras linhas");
        db.RollBack(1);
        ovex::bench::Varrer(db, tabelas);
        // Only the calculation's time is reported as the iteration's; the floor's is gathered in
        // the measure.
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.counters["itens"] = e.Quantos();
    state.counters["linhas"] = double(linhas);
}

} // namespace

// Manual time makes the library use the value given to SetIterationTime, and the fixed count keeps
// it from repeating the long calculation until a minimum time is reached.
BENCHMARK(BM_ApuracaoMesEmpresa)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK_MAIN();
