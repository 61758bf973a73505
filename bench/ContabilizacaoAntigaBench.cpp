// The legacy posting of a month of a large company beside its floor. The company has
// OVEX_BENCH_ITENS legacy items (default 100,000) over two accounts, shared over cost centres (one
// in two over two centres), each with its March 2024 charge and its cost-centre charges; one in a
// hundred is sold on 15/03 with its written-off charge. The menu process posts the month to the
// database, per account and per item; the floor, in the same run, reads the month's charges and
// cost-centre charges and inserts as many entries and cost-centre lines, every column filled, with
// bare prepared statements. Every run is rolled back, so the runs are alike.
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include "bench/BancoBench.h"
#include "bench/Medicao.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kestro::Date;
using kestro::Value;
using ovex::bench::PicoMemoriaMB;

// The size comes from the environment. atoi gives 0 for text that isn't a number, so "abc", "0"
// and "-5" fall back to 100,000 just as an unset variable does.
int Itens() {
    if (const char* n = std::getenv("OVEX_BENCH_ITENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}


Value V(std::int64_t n) { return Value(static_cast<long long>(n)); }

// The month's bounds, used for the generated charges and as the floor's parameters. Contabilizar
// gives the process the same month as text, and Piso has it in its key text, so a change of month
// has to reach all three places.
const Date Inicio = Date::FromYMD(2024, 3, 1);
const Date Fim = Date::FromYMD(2024, 3, 31);
const Date Venda = Date::FromYMD(2024, 3, 15);

// A database with one generated company, filled by the constructor and committed. The benchmarks
// share it and undo their own work by rolling back. Nothing they post may be committed, or the
// next run would start from a month that already has entries.
class TEmpresaAntiga : public ovex::bench::TBancoBench {
public:
    TEmpresaAntiga() : TBancoBench(OVEX_PK_PLUGIN), FItens(Itens()) {
        FCtx.GetGlobals().SetUsuario(1, "bench");
        const auto t0 = std::chrono::steady_clock::now();
        Gerar();
        std::fprintf(stderr, "empresa gerada: %d itens em %.2f s\n", FItens,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    int Quantos() const { return FItens; }

private:
    // Writes the whole company in one transaction: first the company, its accounts and the posting
    // setup, then the items with what hangs from them. The item rows follow from the item number i
    // alone, so the same size gives the same data.
    void Gerar() {
        FDb.StartTransaction(1);
        FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
        FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (1, 1)");
        // Each tuple is the account, its CONTAIMOB and its TIPOENCARGO. Accounts 101 and 102 hold
        // the items; the other four are the ones TABELACTBPAT names below for the charge's debit
        // and credit, the sale's cost and the written-off charge.
        for (auto [conta, imob, encargo] : {std::tuple{101, 1, 2}, {102, 1, 2}, {3311, 0, 1}, {1239, 0, 1},
                                            {3611, 0, 1}, {3613, 0, 1}})
            FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, "
                                  "CONTAIMOB, TIPOENCARGO, LIMITEENCARGO) values (1, :C, :K, :D, 2, :I, :T, 100)",
                                  {{"C", conta}, {"K", std::to_string(conta)}, {"D", fmt::format("Conta {}", conta)},
                                   {"I", imob}, {"T", encargo}});
        FDb.ExecutarSQLDireto("insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (10, 'Depreciação')");
        for (int conta : {101, 102})
            FDb.ExecutarSQLDireto(
                "insert into TABELACTBPAT (CODIGOEMPRESA, CONTACTB, CODIGOESTAB, CONTACTBDEBENC, CODIGOHISTCTBDEBENC, "
                "COMPLHISTCTBDEBENC, CONTACTBCREDENC, CODIGOHISTCTBCREDENC, COMPLHISTCTBCREDENC, CONTACTBVENDACUSTO, "
                "CODIGOHISTCTBVENDACUSTO, COMPLHISTCTBVENDACUSTO, CONTACTBBAIXAENC, CODIGOHISTCTBBAIXAENC, "
                "COMPLHISTCTBBAIXAENC) values (1, :C, 1, 3311, 10, 'Depreciação [COMPET] - [DESCRCONTACTB]', 1239, 10, "
                "'Depreciação acumulada [COMPET]', 3611, 10, 'Venda [DATA]', 3613, 10, 'Encargo baixado [COMPET]')",
                {{"C", conta}});
        FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO, UTILCENTROCUSTO, "
                              "INICIOUTILCENTROCUSTO) values (1, '2024-01-01', '2024-12-31', '0', '0', 1, '1', "
                              "'2023-01-01')");
        kestro::db::Statement obj(FDb, "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, "
                                       "QUANTIDADE, VALORPATRIMONIO, DESCRPATRIMONIO) values (1, :C, :D, 2, :V, 'Item')");
        kestro::db::Statement ctb(FDb, "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                       "CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, "
                                       "QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM, BAIXADO, "
                                       "CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, :C, :C2, 1, :K, :C3, 0, "
                                       ":D, 2, :V, 10, :A, :B, 1, :H, 2)");
        kestro::db::Statement cc(FDb, "insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                      "CODIGOCENTROCUSTO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                                      "DATAHORAUSUARIO) values (1, :C, :CC, :D, 1, :V, 1, :H)");
        kestro::db::Statement enc(FDb, "insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, "
                                       "DATAINICIAL, DATAFINAL, VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) "
                                       "values (1, :C, :K, :I, :F, :V, :P, 2, 1)");
        kestro::db::Statement encCC(FDb, "insert into PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                         "CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, CONTACTB, VALORENCARGO) values "
                                         "(1, :C, :CC, :I, :F, :K, :V)");
        kestro::db::Statement baixa(FDb, "insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, "
                                         "CODIGOESTAB, CONTACTB, TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, "
                                         "QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, BAIXA) "
                                         "values (1, :C, 1, 1, :K, 1, :D, 2, :V, 2, :V2, 1, :H, 1, 1)");
        const Date aquisicao = Date::FromYMD(2022, 6, 15);
        const kestro::DateTime hora(aquisicao);
        for (int i = 1; i <= FItens; ++i) {
            // Values go from 1000.00 to 4093.92 in steps of 3.17 and start over every 977 items:
            // item 1 is worth 1003.17, item 977 exactly 1000.00 and item 978 again 1003.17.
            const double valor = kestro::RoundValor(1000 + (i % 977) * 3.17, 2);
            const int conta = i % 2 ? 101 : 102;
            // A multiple of 100 is even, so the sold items all lie in account 102 and, by the
            // choice of centros below, are split over two cost centres.
            const bool vendido = i % 100 == 0;
            obj.SetParams({{"C", i}, {"D", aquisicao}, {"V", valor}});
            obj.Execute();
            ctb.SetParams({{"C", i}, {"C2", i}, {"C3", i}, {"K", conta}, {"D", aquisicao}, {"V", valor},
                           {"A", kestro::RoundValor(valor * 0.15, 2)}, {"B", vendido ? "1" : "0"}, {"H", hora}});
            ctb.Execute();
            const Date fim = vendido ? Venda : Fim;
            // One month of 10% a year is the value over 120, and a sale in mid-month takes half of
            // that. Item 1 gets 1003.17 / 120 = 8.36; item 100, worth 1317.00 and sold, gets 1317
            // / 120 * 0.5 = 5.49.
            const double encargo = kestro::RoundValor(valor / 120 * (vendido ? 0.5 : 1), 2);
            enc.SetParams({{"C", i}, {"K", conta}, {"I", Inicio}, {"F", fim}, {"V", encargo}, {"P", valor}});
            enc.Execute();
            const int centros = i % 2 ? 1 : 2;
            // What is still to be shared. The last centre takes it whole instead of a rounded
            // half, so the centre charges add up to the item's charge to the cent: of 8.39, the
            // first half rounds to 4.19 or 4.20 and the second centre gets the rest.
            double resto = encargo;
            for (int c = 1; c <= centros; ++c) {
                cc.SetParams({{"C", i}, {"CC", c}, {"D", aquisicao}, {"V", kestro::RoundValor(valor / centros, 2)},
                              {"H", kestro::DateTime(aquisicao, 0, 0, c)}});
                cc.Execute();
                const double parte = c == centros ? resto : kestro::RoundValor(encargo / centros, 2);
                // Rounding after the subtraction drops the binary residue of the doubles; without
                // it the last centre's charge could come out a hair off two decimals.
                resto = kestro::RoundValor(resto - parte, 2);
                encCC.SetParams({{"C", i}, {"CC", c}, {"I", Inicio}, {"F", fim}, {"K", conta}, {"V", parte}});
                encCC.Execute();
            }
            if (vendido) {
                baixa.SetParams({{"C", i}, {"K", conta}, {"D", Venda}, {"V", valor}, {"V2", valor}, {"H", hora}});
                baixa.Execute();
            }
        }
        FDb.Commit(1);
    }

    int FItens;
};

// Built at the first call and shared by both benchmarks. Medir calls it ahead of its loop, so the
// generation doesn't fall in a measured iteration.
TEmpresaAntiga& Empresa() {
    static TEmpresaAntiga empresa;
    return empresa;
}

// The menu process over the month, to the database; inside the caller's transaction.
void Contabilizar(TEmpresaAntiga& e) {
    auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPContabilizar");
    for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{
             {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"},
             {"pContabilizar", "2;3"}, {"pTipoContabilizar", "2"}, {"pCodigoEstab", "1"}})
        p->SetParam(a, v);
    // A false result alone doesn't say why the posting stopped, so the messages go to stderr
    // before the throw; going on would time an incomplete posting.
    if (!p->ExecutarPeloFramework()) {
        p->GetMsgTree().Walk([](const kestro::TnMsgNode& n, int) { std::fprintf(stderr, "%s\n", n.Texto().c_str()); });
        throw std::runtime_error("contabilização falhou");
    }
}

// The floor: the reads the month needs (its charges, its cost-centre charges as they are split,
// its sales with the charge each took), the branch's earlier entries deleted, then `entradas`
// entries and `linhas` cost-centre lines inserted, every column filled.
void Piso(kestro::db::Database& db, bool porItem, long long entradas, long long linhas) {
    // Per item this gives one row for each item with a charge in the month; per account, one for
    // 101 and one for 102. Sold items count too, as the filter is on DATAINICIAL, which is 1 March
    // for them as well.
    auto encargos = db.ExecutarSQL(
        porItem ? "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, sum(E.VALORENCARGO) from PATRIMONIOENCCTB E join "
                  "PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
                  "E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = 1 and E.DATAINICIAL between :I and :F and "
                  "P.CODIGOESTAB = 1 group by P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB"
                : "select P.CONTACTB, sum(E.VALORENCARGO) from PATRIMONIOENCCTB E join PATRIMONIOOBJCTB P on "
                  "P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where "
                  "E.CODIGOEMPRESA = 1 and E.DATAINICIAL between :I and :F and P.CODIGOESTAB = 1 group by P.CONTACTB",
        {{"I", Inicio}, {"F", Fim}});
    // Per item the centre rows are read as they stand. Per account they are summed, and this
    // company gives three groups: 101 with centre 1, and 102 with centres 1 and 2.
    auto centros = db.ExecutarSQL(
        porItem ? "select CODIGOPATRIMONIOOBJCTB, CODIGOCENTROCUSTO, VALORENCARGO from PATRIMONIOENCCCUSTO where "
                  "CODIGOEMPRESA = 1 and DATAINICIAL between :I and :F"
                : "select P.CODIGOESTAB, C.CONTACTB, C.CODIGOCENTROCUSTO, sum(C.VALORENCARGO) from PATRIMONIOENCCCUSTO C "
                  "join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
                  "C.CODIGOPATRIMONIOOBJCTB where C.CODIGOEMPRESA = 1 and C.DATAINICIAL between :I and :F and "
                  "C.CONTACTB = P.CONTACTB group by P.CODIGOESTAB, C.CONTACTB, C.CODIGOCENTROCUSTO",
        {{"I", Inicio}, {"F", Fim}});
    // The sales of the month with the charge each took, and the branch's earlier entries cleared.
    auto vendas = db.ExecutarSQL(
        "select BA.CODIGOPATRIMONIOOBJCTB, BA.VALORBAIXA, P.VALORENCARGOACUM, (select sum(E.VALORENCARGO) from "
        "PATRIMONIOENCCTB E where E.CODIGOEMPRESA = BA.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = "
        "BA.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= BA.DATABAIXA) from PATRIMONIOOBJBAIXA BA join "
        "PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = BA.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
        "BA.CODIGOPATRIMONIOOBJCTB where BA.CODIGOEMPRESA = 1 and BA.DATABAIXA between :I and :F",
        {{"I", Inicio}, {"F", Fim}});
    // The eight underscores stand for the date in the key, as in PAT20240331E0000000000. The
    // delete has to come before the inserts: the floor's own entries have such keys and dates, and
    // it would remove them too.
    db.ExecutarSQLDireto("delete from LCTOCTB where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and DATALCTOCTB between :I "
                         "and :F and (CHAVEORIGEM like 'PAT________E%' or CHAVEORIGEM like 'PAT________V%' or "
                         "CHAVEORIGEM like 'PAT________B%')",
                         {{"I", Inicio}, {"F", Fim}});
    benchmark::DoNotOptimize(vendas->RecordCount());
    benchmark::DoNotOptimize(encargos->RecordCount() + centros->RecordCount());
    kestro::db::Statement lcto(db, "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                   "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                                   "CHAVEORIGEM, CODIGOORIGLCTOCTB, ORIGEMDADO, NUMERODCTO, TRANSCTB, CODIGOESTABORI, "
                                   "CODIGOUSUARIO, DATAHORAUSUARIO) values (1, :K, 1, :D, 'LN', 3311, 0, 10, :T, :V, :O, "
                                   "'IM', 1, null, :X, 0, 1, :H)");
    kestro::db::Statement ger(db, "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
                                  "VALORLCTOGER, ORIGEMDADO) values (1, :K, :C, 1, :V, 1)");
    const std::int64_t base = 900'000'000;
    const kestro::DateTime agora(Fim);
    // Lines are shared by whole division and the last entry takes what is left: 10 lines over 4
    // entries go 2, 2, 2 and 4. The test keeps a posting without entries from dividing by zero;
    // the loop then writes nothing.
    const long long porEntrada = entradas > 0 ? linhas / entradas : 0;
    long long gravadas = 0;
    for (long long i = 0; i < entradas; ++i) {
        // Entries go in pairs through TRANSCTB: i = 0 and 1 share base, 2 and 3 share base + 1.
        // Values and texts are fixed, as the floor matches the posting's row counts and not its
        // amounts.
        lcto.SetParams({{"K", V(base + i)}, {"D", Fim}, {"T", "Depreciação 03/2024 - Conta 101"}, {"V", 10.0},
                        {"O", fmt::format("PAT20240331E{:010}", i)}, {"X", V(base + i / 2)}, {"H", agora}});
        lcto.Execute();
        const long long n = i + 1 == entradas ? linhas - gravadas : porEntrada;
        for (long long j = 0; j < n; ++j, ++gravadas) {
            ger.SetParams({{"K", V(base + i)}, {"C", V(1 + j % 2)}, {"V", 5.0}});
            ger.Execute();
        }
    }
}

// Times the process and the floor by turns, each in a transaction that is rolled back. The posting
// runs first because its row counts tell the floor how much to write.
void Medir(benchmark::State& state, bool porItem) {
    TEmpresaAntiga& e = Empresa();
    kestro::db::Database& db = e.Db();
    // Set ahead of the loop's transactions, as it has to outlast their rollbacks: 2 posts per
    // item, 1 per account.
    db.ExecutarSQLDireto("update CFGEMPRESAPAT set TIPOCONTABILIZACAO = :T", {{"T", porItem ? 2 : 1}});
    double tempo = 0, piso = 0;
    long long entradas = 0, linhas = 0;
    // The benchmark's own time covers the whole body, with the counting, the rollbacks and the
    // floor. The times to compare are the counters contabilizacao_s and piso_s, taken around the
    // two calls.
    for (auto _ : state) {
        db.StartTransaction(1);
        auto t0 = std::chrono::steady_clock::now();
        Contabilizar(e);
        tempo += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The clock has stopped by now, and the posted rows last only until the rollback. The
        // counts take whole tables, so they are the posting's own only while nothing else is
        // stored there.
        entradas = db.PegarValorCampo("LCTOCTB", "count(*)", "").AsInteger();
        linhas = db.PegarValorCampo("LCTOGER", "count(*)", "").AsInteger();
        db.RollBack(1);
        db.StartTransaction(1);
        t0 = std::chrono::steady_clock::now();
        Piso(db, porItem, entradas, linhas);
        piso += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        db.RollBack(1);
    }
    const double n = double(state.iterations());
    state.counters["itens"] = e.Quantos();
    state.counters["lancamentos"] = double(entradas);
    state.counters["gerenciais"] = double(linhas);
    state.counters["contabilizacao_s"] = tempo / n;
    state.counters["piso_s"] = piso / n;
    state.counters["razao_motor"] = piso > 0 ? tempo / piso : 0;
    state.counters["pico_mb"] = PicoMemoriaMB();
}

void BM_ContabilizacaoAntigaPorConta(benchmark::State& state) { Medir(state, false); }
void BM_ContabilizacaoAntigaPorItem(benchmark::State& state) { Medir(state, true); }

} // namespace

// The repeats are fixed, so n in Medir is 3 here and 1 per item. Wall-clock time is used because
// time spent waiting on the database isn't CPU time of this thread.
BENCHMARK(BM_ContabilizacaoAntigaPorConta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ContabilizacaoAntigaPorItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
