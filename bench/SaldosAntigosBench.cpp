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

int Itens() {
    if (const char* n = std::getenv("OVEX_BENCH_ITENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}


double Segundos(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class TEmpresaSaldos {
public:
    TEmpresaSaldos() : FCaminho(ovex::test::NewDatabaseCopy()), FItens(Itens()) {
        FDb.Open(FCaminho);
        FCtx.SetDatabase(&FDb);
        FCtx.GetGlobals().SetUsuario(1, "bench");
        if (!FCtx.Plugins().CarregarArquivo(OVEX_PK_PLUGIN)) std::abort();
        const auto t0 = std::chrono::steady_clock::now();
        Gerar();
        std::fprintf(stderr, "empresa gerada: %d itens, %lld encargos em %.2f s\n", FItens,
                     static_cast<long long>(FDb.PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "").AsInteger()), Segundos(t0));
    }
    ~TEmpresaSaldos() {
        FCtx.Classes().DestroyAllOwned();
        FCtx.Plugins().DescarregarTodos();
        FDb.Close();
        std::error_code e;
        std::filesystem::remove(FCaminho, e);
    }
    kestro::db::Database& Db() { return FDb; }
    kestro::app::Context& Ctx() { return FCtx; }
    int Quantos() const { return FItens; }

private:
    void Gerar() {
        // Rows made by the engine from a table of digits: as many as the company needs, no loop here.
        FDb.ExecutarDDL("create table BENCH_DIGITO (D integer)");
        FDb.ExecutarDDL("create table BENCH_MES (M integer, INICIO date, FIM date)");
        FDb.StartTransaction(1);
        for (int d = 0; d < 10; ++d) FDb.ExecutarSQLDireto("insert into BENCH_DIGITO values (:D)", {{"D", d}});
        for (int m = 1; m <= 12; ++m) {
            const kestro::Date inicio = kestro::Date::FromYMD(2024, m, 1);
            FDb.ExecutarSQLDireto("insert into BENCH_MES values (:M, :I, :F)",
                                  {{"M", m}, {"I", inicio}, {"F", kestro::EndOfTheMonth(inicio)}});
        }
        FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
        for (int e = 1; e <= 2; ++e)
            FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, :E, :A)",
                                  {{"E", e}, {"A", fmt::format("Filial {}", e)}});
        FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                              "CONTAIMOB) values (1, 1, 1, '1', 'ATIVO', 0)");
        FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                              "CONTAIMOB) values (1, 12, 1, '1.2', 'IMOBILIZADO', 0)");
        for (int c = 0; c < 10; ++c)
            FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                                  "CONTAIMOB, TIPOENCARGO, TAXAENCARGO) values (1, :C, 2, :K, :D, 1, 2, 10)",
                                  {{"C", 1231 + c}, {"K", fmt::format("1.2.{:02d}", c + 1)}, {"D", fmt::format("Conta {}", c)}});
        FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) values (1, '2024-01-01', "
                              "'2024-12-31', '0', '0', 1)");
        const std::string numeros = "(select A.D + 10 * B.D + 100 * C.D + 1000 * E.D + 10000 * F.D + 100000 * G.D + 1 "
                                    "as N from BENCH_DIGITO A, BENCH_DIGITO B, BENCH_DIGITO C, BENCH_DIGITO E, "
                                    "BENCH_DIGITO F, BENCH_DIGITO G) X where X.N <= :ITENS";
        FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
                              "VALORPATRIMONIO, DESCRPATRIMONIO) select 1, X.N, '2023-06-15', 1, 1000 + mod(X.N, 977) * "
                              "3.17, 'Item' from " + numeros,
                              {{"ITENS", FItens}});
        FDb.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
            "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) select 1, X.N, X.N, 1 + mod(X.N, "
            "2), 1231 + mod(X.N, 10), X.N, 0, '2023-06-15', 1, 1000 + mod(X.N, 977) * 3.17, 10, mod(X.N, 97), "
            "case when mod(X.N, 50) = 0 then '1' else '0' end, 1, '2023-06-15 00:00:00', 2 from " + numeros,
            {{"ITENS", FItens}});
        // Twelve months of charges per item, the written-off ones' to June.
        FDb.ExecutarSQLDireto("insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, "
                              "DATAINICIAL, DATAFINAL, VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) select 1, "
                              "P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, M.INICIO, M.FIM, 8.33, P.VALORPATRIMONIO, 1, "
                              "P.CODIGOESTAB from PATRIMONIOOBJCTB P, BENCH_MES M where P.CODIGOEMPRESA = 1 and (P.BAIXADO "
                              "= '0' or M.M <= 6)");
        FDb.ExecutarSQLDireto("insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, "
                              "CONTACTB, TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, "
                              "CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, BAIXA) select 1, P.CODIGOPATRIMONIOOBJCTB, 1, "
                              "P.CODIGOESTAB, P.CONTACTB, 1, '2024-06-30', 1, P.VALORPATRIMONIO, case when P.BAIXADO = '1' "
                              "then 1 else 0 end, case when P.BAIXADO = '1' then P.VALORPATRIMONIO else 100 end, 1, "
                              "'2024-06-30 00:00:00', 1, case when P.BAIXADO = '1' then 1 else 2 end from "
                              "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and mod(P.CODIGOPATRIMONIOOBJCTB, 50) in (0, "
                              "25)");
        // Every month calculated and posted in both branches, so the close may run.
        FDb.ExecutarSQLDireto("insert into PERIODOAPURADOPAT (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, "
                              "DATAHORAUSUARIO) select 1, M.INICIO, M.FIM, 1, '2024-12-31 00:00:00' from BENCH_MES M");
        FDb.ExecutarSQLDireto("insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, "
                              "CHAVEORIGEM) select 1, M.M * 10 + E.CODIGOESTAB, E.CODIGOESTAB, M.FIM, 1, "
                              "'PAT00000000E0000000001' from BENCH_MES M, ESTAB E where E.CODIGOEMPRESA = 1");
        FDb.Commit(1);
    }

    std::string FCaminho;
    int FItens;
    kestro::db::Database FDb;
    kestro::app::Context FCtx;
};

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
