// The legacy ledger by ledger account of a large company over a year beside the bare reads of the
// same rows (its items, their write-offs and their charge rows up to the end). On top of the
// generated company (EmpresaItensAntigos.h), one item in fifty is transferred on 01/09/2024 to
// another account of the other branch and the items sold in part leave their rest in an item
// split off, so the ledger follows items across accounts and branches.
#include "EmpresaItensAntigos.h"
#include "Medicao.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using ovex::bench::PicoMemoriaMB;
using ovex::bench::Segundos;
using ovex::bench::TEmpresaItensAntigos;

TEmpresaItensAntigos& Empresa() {
    static TEmpresaItensAntigos* empresa = [] {
        auto* e = new TEmpresaItensAntigos;
        kestro::db::Database& db = e->Db();
        db.StartTransaction(1);
        // The rest of each item sold in part goes on in an item split off on the day.
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
            "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, CODIGOPATRIMONIOOBJCTBORI, "
            "TIPOENTRADA) select P.CODIGOEMPRESA, P.CODIGOPATRIMONIOOBJCTB + 1000000, P.CODIGOPATRIMONIOOBJ, "
            "P.CODIGOESTAB, P.CONTACTB, P.NUMEROITEM, 1, '2024-06-30', 1, P.VALORPATRIMONIO - 100, 10, "
            "P.VALORENCARGOACUM + 50, '0', 1, '2024-06-30 00:00:00', 1, P.CODIGOPATRIMONIOOBJCTB, 2 from "
            "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and mod(P.CODIGOPATRIMONIOOBJCTB, 50) = 25");
        // One in fifty moves to the next account of the other branch on 01/09/2024.
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
            "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, CODIGOPATRIMONIOOBJCTBORI, "
            "TIPOENTRADA) select P.CODIGOEMPRESA, P.CODIGOPATRIMONIOOBJCTB + 2000000, P.CODIGOPATRIMONIOOBJ, "
            "3 - P.CODIGOESTAB, 1231 + mod(P.CONTACTB - 1230, 10), P.NUMEROITEM, 0, '2024-09-01', 1, "
            "P.VALORPATRIMONIO, 10, P.VALORENCARGOACUM + 66.64, '0', 1, '2024-09-01 00:00:00', 1, "
            "P.CODIGOPATRIMONIOOBJCTB, 3 from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and "
            "mod(P.CODIGOPATRIMONIOOBJCTB, 50) = 10 and P.CODIGOPATRIMONIOOBJCTB < 1000000");
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, CONTACTB, "
            "TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, CODIGOUSUARIO, "
            "DATAHORAUSUARIO, ORIGEMDADO, BAIXA) select 1, P.CODIGOPATRIMONIOOBJCTB, 1, P.CODIGOESTAB, P.CONTACTB, 3, "
            "'2024-09-01', 1, P.VALORPATRIMONIO, 1, P.VALORPATRIMONIO, 1, '2024-09-01 00:00:00', 1, 1 from "
            "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and mod(P.CODIGOPATRIMONIOOBJCTB, 50) = 10 and "
            "P.CODIGOPATRIMONIOOBJCTB < 1000000");
        db.ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1' where CODIGOEMPRESA = 1 and "
                             "CODIGOPATRIMONIOOBJCTB < 1000000 and mod(CODIGOPATRIMONIOOBJCTB, 50) in (10, 25)");
        // The charges after the day go with the item that carries on.
        for (auto [resto, dia, soma] : {std::tuple{25, "2024-07-01", 1000000}, std::tuple{10, "2024-09-01", 2000000}})
            db.ExecutarSQLDireto(
                "update PATRIMONIOENCCTB E set E.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB + :SOMA, E.CONTACTB = "
                "(select P.CONTACTB from PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = 1 and P.CODIGOPATRIMONIOOBJCTB = "
                "E.CODIGOPATRIMONIOOBJCTB + :SOMA2) where E.CODIGOEMPRESA = 1 and E.CODIGOPATRIMONIOOBJCTB < 1000000 "
                "and mod(E.CODIGOPATRIMONIOOBJCTB, 50) = :RESTO and E.DATAINICIAL >= :DIA",
                {{"SOMA", soma}, {"SOMA2", soma}, {"RESTO", resto}, {"DIA", kestro::Date::ParseIso(dia)}});
        db.Commit(1);
        return e;
    }();
    return *empresa;
}

int RazaoPorConta(TEmpresaItensAntigos& e) {
    auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPGerarRazaoContaCtb");
    p->Inicializar();
    for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{
             {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}})
        p->SetParam(a, v);
    if (!p->ExecutarPeloFramework()) std::abort();
    const int linhas = p->DataSetPorNome("nClientDataSet")->RecordCount();
    p->Finalizar();
    return linhas;
}

// The floor: the same rows, read bare, each statement once.
long long LeituraDasLinhas(TEmpresaItensAntigos& e) {
    const kestro::db::NamedParams params{{"E", 1}, {"F", kestro::Date::FromYMD(2024, 12, 31)}};
    long long linhas = 0;
    for (const char* sql :
         {"select P.CODIGOPATRIMONIOOBJCTB, P.CODIGOESTAB, P.CONTACTB, P.DATALCTOPAT, P.VALORPATRIMONIO, "
          "P.VALORENCARGOACUM, P.TIPOENTRADA, P.CODIGOPATRIMONIOOBJCTBORI from PATRIMONIOOBJCTB P where "
          "P.CODIGOEMPRESA = :E and P.DATALCTOPAT <= :F",
          "select B.CODIGOPATRIMONIOOBJCTB, B.SEQ, B.DATABAIXA, B.TIPOBAIXA, B.VALORBAIXA from PATRIMONIOOBJBAIXA B "
          "where B.CODIGOEMPRESA = :E and B.DATABAIXA <= :F",
          "select E.CODIGOPATRIMONIOOBJCTB, E.CONTACTB, E.DATAFINAL, E.VALORENCARGO from PATRIMONIOENCCTB E where "
          "E.CODIGOEMPRESA = :E and E.DATAFINAL <= :F"})
        linhas += e.Db().ExecutarSQL(sql, params)->RecordCount();
    return linhas;
}

void BM_RazaoPorContaContraLeitura(benchmark::State& state) {
    TEmpresaItensAntigos& e = Empresa();
    double razao = 0, leitura = 0;
    int linhas = 0;
    long long lidas = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        linhas = RazaoPorConta(e);
        razao += Segundos(t0);
        t0 = std::chrono::steady_clock::now();
        lidas = LeituraDasLinhas(e);
        leitura += Segundos(t0);
    }
    const double n = double(state.iterations());
    state.counters["itens"] = e.Quantos();
    state.counters["linhas_razao"] = linhas;
    state.counters["linhas_lidas"] = double(lidas);
    state.counters["razao_s"] = razao / n;
    state.counters["leitura_s"] = leitura / n;
    state.counters["razao_motor"] = leitura > 0 ? razao / leitura : 0;
    state.counters["pico_mb"] = PicoMemoriaMB();
}

} // namespace

BENCHMARK(BM_RazaoPorContaContraLeitura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
