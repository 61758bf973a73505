// The structure conversion of a large legacy company beside its floor: the engine inserting the
// same asset, allocation, configuration, history and charge rows by itself (an EXECUTE BLOCK going
// over a copy of what the conversion wrote, row by row, every column), in the same database and
// the same tables with their indexes. The company has OVEX_BENCH_ITENS legacy items (default 100,000) over ten accounts
// and two branches, most of their life charged (about a year left at 10 %), every other one split
// over two cost centres, so the slow path (several allocations and their charges) is taken.
#include "support/DatabaseFixture.h"

#include "pack/antigo/OvexConversor.h"

#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/db/Database.h"
#include "kestro/db/BatchStatement.h"

#include "BancoBench.h"
#include "Medicao.h"
#include "Piso.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {


int Itens() {
    if (const char* n = std::getenv("OVEX_BENCH_ITENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}

double Segundos(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// This one list drives the read-back, the copies, the floor's inserts and both row counts. A table
// the conversion writes but that is absent here would still cost time in the conversion and none
// in the floor, raising the ratio.
const char* const Tabelas[] = {"PATBEM", "PATBEMCONTACONTABIL", "PATCFGBEM", "PATHISTORICOCONVERSAO",
                               "PATENCCONTACONTABIL"};

class TEmpresaConversao : public ovex::bench::TBancoBench {
public:
    TEmpresaConversao() : TBancoBench(), FItens(Itens()) {
        FCtx.GetGlobals().SetUsuario(1, "bench");
        const auto t0 = std::chrono::steady_clock::now();
        Gerar();
        std::fprintf(stderr, "empresa gerada: %d itens em %.2f s\n", FItens, Segundos(t0));
    }

private:
    // Builds the legacy side with insert-select statements, so the engine generates the items and
    // no item row travels from the client. The digit table is created before the transaction
    // opens, and the rest is committed at the end, so the rollbacks in the benchmark leave this
    // data in place.
    void Gerar() {
        FDb.ExecutarDDL("create table BENCH_DIGITO (D integer)");
        FDb.StartTransaction(1);
        for (int d = 0; d < 10; ++d) FDb.ExecutarSQLDireto("insert into BENCH_DIGITO values (:D)", {{"D", d}});
        FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
        for (int e = 1; e <= 2; ++e)
            FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, :E, :A)",
                                  {{"E", e}, {"A", fmt::format("Filial {}", e)}});
        for (int c = 0; c < 10; ++c)
            FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                                  "CONTAIMOB, TIPOENCARGO, TAXAENCARGO) values (1, :C, 2, :K, :D, 1, 2, 10)",
                                  {{"C", 1231 + c}, {"K", fmt::format("1.2.{:02d}", c + 1)}, {"D", fmt::format("Conta {}", c)}});
        FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO, UTILCENTROCUSTO, "
                              "INICIOUTILCENTROCUSTO) values (1, '2024-01-01', '2024-12-31', '0', '0', 1, '1', "
                              "'2015-01-01')");
        // Six digits joined give each number from 1 to 1,000,000 once, which is also the largest
        // company this can build: units 4 and tens 2 with the rest 0 give 4 + 20 + 1 = 25. The
        // filter then keeps the first ITENS of them.
        const std::string numeros = "(select A.D + 10 * B.D + 100 * C.D + 1000 * E.D + 10000 * F.D + 100000 * G.D + 1 "
                                    "as N from BENCH_DIGITO A, BENCH_DIGITO B, BENCH_DIGITO C, BENCH_DIGITO E, "
                                    "BENCH_DIGITO F, BENCH_DIGITO G) X where X.N <= :ITENS";
        // The value formula is repeated in the next insert and must match it: item 100 has mod 3,
        // so 1200 + 3 * 12 = 1236 here and there, with 1236 * 0.9 = 1112.40 already charged.
        FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
                              "VALORPATRIMONIO, DESCRPATRIMONIO) select 1, X.N, '2016-01-15', 2, 1200 + mod(X.N, 97) * "
                              "12, 'Item' from " + numeros,
                              {{"ITENS", FItens}});
        // Nine years of a ten-year life charged already.
        FDb.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
            "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) select 1, X.N, X.N, 1 + mod(X.N, "
            "2), 1231 + mod(X.N, 10), X.N, 0, '2016-01-15', 2, 1200 + mod(X.N, 97) * 12, 10, (1200 + mod(X.N, 97) * "
            "12) * 0.9, '0', 1, '2016-01-15 00:00:00', 2 from " + numeros,
            {{"ITENS", FItens}});
        // Even items get one row for each of cost centres 5 and 6, each with half the value and
        // one of the two units, so the parts add up to the item: item 2 is worth 1224 and splits
        // into 612 and 612. Odd items get none.
        for (int c = 0; c < 2; ++c)
            FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                  "CODIGOCENTROCUSTO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                                  "DATAHORAUSUARIO) select 1, P.CODIGOPATRIMONIOOBJCTB, :C, '2016-01-15', 1, "
                                  "P.VALORPATRIMONIO / 2, 1, '2016-01-15 00:00:00' from PATRIMONIOOBJCTB P where "
                                  "mod(P.CODIGOPATRIMONIOOBJCTB, 2) = 0",
                                  {{"C", 5 + c}});
        FDb.ExecutarSQLDireto("insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                              "DATAHORAUSUARIO) values (1, '2024-12-01', '2024-12-31', 1, '2024-12-31 00:00:00')");
        FDb.Commit(1);
    }

    int FItens;
};

TEmpresaConversao& Empresa() {
    static TEmpresaConversao empresa;
    return empresa;
}

// The converter's rows, read back before its transaction is rolled back, for the floor to write.
struct Linhas {
    std::string Tabela;
    std::vector<std::string> Colunas;
    std::vector<kestro::Values> Valores;
};

// Must run while the conversion's transaction is still open, since its rows disappear with the
// rollback. They are all held in memory, because the copies are written only after that.
std::vector<Linhas> LerLinhas(kestro::db::Database& db) {
    std::vector<Linhas> todas;
    for (const char* t : Tabelas) {
        auto ds = db.ExecutarSQL(std::string("select * from ") + t);
        Linhas l{t, {}, {}};
        for (std::size_t c = 0; c < ds->ColumnCount(); ++c) l.Colunas.push_back(ds->ColumnName(c));
        for (int r = 0; r < ds->RecordCount(); ++r) l.Valores.push_back(ds->Row(std::size_t(r)));
        todas.push_back(std::move(l));
    }
    return todas;
}

// The rows written into each table's copy (PISO_<tabela>), outside any timed region and committed,
// for the floor to insert again.
void CopiarParaPisos(kestro::db::Database& db, const std::vector<Linhas>& todas) {
    // The condition matches no row, so nothing is taken from the real tables, which have been
    // rolled back by now; the rows come from memory below.
    for (const Linhas& l : todas) ovex::bench::CopiarParaPiso(db, l.Tabela, "1 = 0");
    db.StartTransaction(1);
    for (const Linhas& l : todas) {
        // Columns A and B give the texts "A, B" and ":A, :B", so parameter c belongs to column c
        // and the cells can be set by position.
        std::string cols, params;
        for (const std::string& c : l.Colunas) {
            cols += (cols.empty() ? "" : ", ") + c;
            params += (params.empty() ? ":" : ", :") + c;
        }
        kestro::db::BatchStatement insert(db, "insert into PISO_" + l.Tabela + " (" + cols + ") values (" + params + ")");
        for (const kestro::Values& row : l.Valores) {
            for (std::size_t c = 0; c < l.Colunas.size(); ++c) insert.SetParam(c, row[c]);
            insert.AddRow();
            if (insert.Pending() >= 4096) insert.Flush();
        }
        insert.Flush();
    }
    db.Commit(1);
}

// Runs the conversion, takes its rows and rolls it back, then has the engine write those rows into
// the same tables and rolls that back too. Both sides thus begin from the same legacy data.
void BM_ConversaoEstrutura(benchmark::State& state) {
    TEmpresaConversao& e = Empresa();
    kestro::db::Database& db = e.Db();
    double motor = 0, piso = 0, pico = 0, acrescimo = 0;
    std::size_t linhas = 0, itens = 0;
    // RDB$DATABASE always holds one row, so the key query yields a single key, and the selects
    // below take each copy whole, with no key condition.
    ovex::bench::TPisoPorChave insercoes{"select 1 from RDB$DATABASE", {}, {}, {}};
    for (const char* t : Tabelas) insercoes.Insercoes.push_back({t, "", "", std::string("select * from PISO_") + t});
    for (auto _ : state) {
        db.StartTransaction(1);
        const double antes = ovex::bench::ZerarPico();
        auto t0 = std::chrono::steady_clock::now();
        {
            pack::TOvexConversor conversor(e.Ctx(), 1, "", kestro::Date::FromYMD(2025, 1, 1));
            conversor.Executar(kestro::Date::FromYMD(2025, 1, 1));
            // The clock stops before the item list is read and the converter destroyed, but
            // includes its construction.
            motor = Segundos(t0);
            itens = conversor.ItensProcessados().size();
        }
        pico = ovex::bench::PicoMB();
        acrescimo = pico - antes;
        {
            const std::vector<Linhas> todas = LerLinhas(db);
            // The rollback clears the converted rows, so the floor's inserts meet the tables as
            // the conversion found them. todas must be filled before it.
            db.RollBack(1);
            linhas = 0;
            for (const Linhas& l : todas) linhas += l.Valores.size();
            CopiarParaPisos(db, todas);
        }
        ovex::bench::Varrer(db, std::vector<std::string>(std::begin(Tabelas), std::end(Tabelas)));
        db.StartTransaction(1);
        t0 = std::chrono::steady_clock::now();
        ovex::bench::ExecutarPiso(db, insercoes);
        piso = Segundos(t0);
        std::size_t escritas = 0;
        // Counted inside the floor's transaction, before it is undone. Fewer rows than the
        // conversion left would mean less work and a ratio that compares nothing.
        for (const char* t : Tabelas) escritas += std::size_t(db.PegarValorCampo(t, "count(*)", "1 = 1").AsInteger());
        db.RollBack(1);
        if (escritas < linhas) state.SkipWithError("o piso escreveu menos linhas");
    }
    state.counters["itens"] = double(itens);
    state.counters["linhas"] = double(linhas);
    state.counters["conversao_s"] = motor;
    state.counters["piso_s"] = piso;
    state.counters["razao_motor"] = piso > 0 ? motor / piso : 0;
    // The conversion's own peak, and how far it rose above what the process held before it.
    state.counters["pico_mb"] = pico;
    state.counters["acrescimo_mb"] = acrescimo;
}
// One pass, because the counters hold the last pass only. The library's own time covers the entire
// loop body, read-back, copying and floor included, so the figures to compare are conversao_s and
// piso_s.
BENCHMARK(BM_ConversaoEstrutura)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
