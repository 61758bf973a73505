// The charge engine on the large company, each run beside its floor: the engine rebuilding the
// same assets by itself (an EXECUTE BLOCK doing the same reads and the same delete per asset and
// inserting the same rows again in its own loop, row by row, taken from a copy of what the run
// wrote), and for the update of the fully depreciated assets the engine's own read of the charge
// rows.
#include "EmpresaGrande.h"
#include "Medicao.h"
#include "Piso.h"

#include "pack/encargos/OvexServicos.h"

#include "kestro/core/Date.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace ovex::bench {
namespace {

using kestro::Date;
using pack::TOvexServicos;

// A day by which every book of the company has stopped charging: every asset takes the full check.
const Date Conclusao = Date::FromYMD(2035, 12, 31);

// What the rebuild of asset :K from :D reads and writes, for the engine to do by itself.
TPisoPorChave PisoRegeracao(const std::string& chaves) {
    return TPisoPorChave{
        chaves,
        {
            "select CODIGOEMPRESA, DATAAQUISICAO, VALOR, SITUACAO from PATBEM where CODIGOBEM = :K with lock",
            "select A.CODIGOBEMCONTACONTABIL, A.CODIGOORIGEM, A.CODIGOESTAB, A.CONTACTB, A.CODIGOCENTROCUSTO, "
            "A.CODIGOLOCALFISICO, A.DATAINICIAL, A.DATAFINAL, A.VALOR from PATBEMCONTACONTABIL A where A.CODIGOBEM = :K "
            "order by A.CODIGOBEMCONTACONTABIL",
            "select U.CODIGOCFGBEM, U.DATACFG, U.UNIDADESPRODUZIDAS from PATCFGBEMUNIDADEPRODUZIDA U join PATCFGBEM C on "
            "C.CODIGOCFGBEM = U.CODIGOCFGBEM where C.CODIGOBEM = :K and C.TIPODEPRECIACAO = 4",
            "select C.*, B.DATAAQUISICAO from PATCFGBEM C join PATBEM B on B.CODIGOBEM = C.CODIGOBEM where "
            "C.CODIGOBEM = :K order by C.DATAINICIAL, C.CODIGOCFGBEM",
            "select B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOBEMCONTACONTABIL, B.DATABAIXA, B.VALOR, B.TIPOBAIXA from "
            "PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
            "B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :K order by B.CODIGOBAIXABEMCONTACONTABIL",
            "select T.CODIGOTRANSFBEMCONTACONTABIL, T.CODIGOBEMCONTACONTABIL, T.DATATRANSF, T.VALOR, 0 from "
            "PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
            "T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :K order by T.CODIGOTRANSFBEMCONTACONTABIL",
            "select min(DATAAGLUTINACAO) from PATAGLUTINACAO where CODIGOBEM = :K",
            "select E.CODIGOESTAB, E.CONTACTB, E.CODIGOCENTROCUSTO, E.CODIGOLOCALFISICO, E.DATAINICIAL, E.DATAFINAL, "
            "E.VALOR, E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO from PATENCCONTACONTABIL E where "
            "E.CODIGOBEM = :K and E.DATAFINAL < :D order by E.DATAFINAL, E.CODIGOENCCONTACONTABIL",
            "select distinct CODIGOESTAB from PATENCCONTACONTABIL where CODIGOBEM = :K and DATAFINAL >= :D",
            "select first 1 P.CODIGOEMPRESA from PATPERIODOCONTABILIZADO P join PATBEMCONTACONTABIL A on "
            "A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOESTAB = P.CODIGOESTAB where A.CODIGOBEM = :K and "
            "P.DATAFINAL >= :D",
        },
        {"delete from PATENCCONTACONTABIL where CODIGOBEM = :K and DATAFINAL >= :D"},
        {{"PATENCCONTACONTABIL",
          "CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
          "CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO",
          "gen_id(GEN_CODIGOENCCONTACONTABIL, 1)",
          "select CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, DATAINICIAL, "
          "DATAFINAL, VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO from PISO_PATENCCONTACONTABIL where "
          "CODIGOBEM = :K and DATAFINAL >= :D"}},
    };
}

void RegerarTodos(TEmpresaGrande& e) {
    e.Db().StartTransaction(1);
    for (std::int64_t bem = 1; bem <= e.Bens(); ++bem) TOvexServicos::RegerarEncargos(e.Ctx(), bem, Date());
    e.Db().Commit(1);
}

// The company's charge rows, written once outside any timed region, and their copy for the floor.
TEmpresaGrande& ComEncargos() {
    static bool feito = false;
    TEmpresaGrande& e = Empresa();
    if (!feito) {
        const double s = Segundos([&] { RegerarTodos(e); });
        CopiarParaPiso(e.Db(), "PATENCCONTACONTABIL", "CODIGOEMPRESA = :E", {{"E", EmpresaGrande}},
                       "CODIGOBEM, DATAFINAL");
        Varrer(e.Db(), {"PATENCCONTACONTABIL"});
        std::fprintf(stderr, "encargos gerados: %lld linhas em %.2f s\n", e.Encargos(), s);
        feito = true;
    }
    return e;
}

void BM_RegerarEncargosUmBem(benchmark::State& state) {
    TEmpresaGrande& e = ComEncargos();
    const std::int64_t bem = e.Bens() / 2 + 1;
    const TPisoPorChave piso = PisoRegeracao("select CODIGOBEM from PATBEM where CODIGOBEM = :UM");
    TMedida m;
    for (auto _ : state) {
        const double t = m.Medir(
            [&] {
                e.Db().StartTransaction(1);
                TOvexServicos::RegerarEncargos(e.Ctx(), bem, Date());
                e.Db().Commit(1);
            },
            [] {});
        Varrer(e.Db(), {"PATENCCONTACONTABIL"});
        m.Piso += Segundos(
            [&] {
                e.Db().StartTransaction(1);
                ExecutarPiso(e.Db(), piso, {{"UM", static_cast<long long>(bem)}, {"D", Date()}});
                e.Db().Commit(1);
            },
            &m.PisoCpu);
        Varrer(e.Db(), {"PATENCCONTACONTABIL"});
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.counters["linhas"] = double(e.Db()
                                          .PegarValorCampo("PATENCCONTACONTABIL", "count(*)", "CODIGOBEM = :B",
                                                           {{"B", static_cast<long long>(bem)}})
                                          .AsInteger());
}

// Every asset of the company in one transaction, then the engine doing the same.
void BM_RegerarEncargosEmpresa(benchmark::State& state) {
    TEmpresaGrande& e = ComEncargos();
    const TPisoPorChave piso = PisoRegeracao("select CODIGOBEM from PATBEM where CODIGOEMPRESA = :E order by CODIGOBEM");
    const long long antes = e.Encargos();
    TMedida m;
    for (auto _ : state) {
        const double t = m.Medir([&] { RegerarTodos(e); }, [] {});
        Varrer(e.Db(), {"PATENCCONTACONTABIL"});
        m.Piso += Segundos(
            [&] {
                e.Db().StartTransaction(1);
                ExecutarPiso(e.Db(), piso, {{"E", EmpresaGrande}, {"D", Date()}});
                e.Db().Commit(1);
            },
            &m.PisoCpu);
        Varrer(e.Db(), {"PATENCCONTACONTABIL"});
        if (e.Encargos() != antes) state.SkipWithError("o piso ou a regeração mudou as linhas");
        state.SetIterationTime(t);
    }
    m.Relatar(state);
    state.counters["bens"] = e.Bens();
    state.counters["linhas"] = double(antes);
}

// On a day when every asset's books are complete, every asset takes the engine's full check; each
// run is rolled back, so the runs are alike. The floor: the engine reading the charge rows the run
// reads, in the same order.
void BM_AtualizarTotalmenteDepreciados(benchmark::State& state) {
    TEmpresaGrande& e = ComEncargos();
    const std::string linhas = "select E.CODIGOBEM, E.CODIGOENCCONTACONTABIL, E.CODIGOESTAB, E.CONTACTB, "
                               "E.CODIGOCENTROCUSTO, E.CODIGOLOCALFISICO, E.DATAINICIAL, E.DATAFINAL, E.VALOR, "
                               "E.TIPOENCARGO, E.TIPODEPRECIACAO, E.TIPOCONFIGURACAO from PATENCCONTACONTABIL E where "
                               "E.CODIGOEMPRESA = :EMPRESA order by E.CODIGOBEM, E.DATAFINAL";
    TMedida m;
    long long concluidos = 0;
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        state.SetIterationTime(
            m.Medir([&] { TOvexServicos::AtualizarTotalmenteDepreciados(e.Ctx(), EmpresaGrande, Conclusao); },
                    [&] { LeituraDoMotor(e.Db(), linhas, {{"EMPRESA", EmpresaGrande}}); }));
        concluidos = e.Db()
                         .PegarValorCampo("PATBEM", "count(*)", "CODIGOEMPRESA = :E and SITUACAO in (4, 5, 6)",
                                          {{"E", EmpresaGrande}})
                         .AsInteger();
        e.Db().RollBack(1);
        Varrer(e.Db(), {"PATBEM"});
    }
    m.Relatar(state);
    state.counters["bens"] = e.Bens();
    state.counters["concluidos"] = double(concluidos);
    if (concluidos < e.Bens() / 2) state.SkipWithError("menos da metade dos bens concluídos: o caminho lento não foi medido");
}

} // namespace

BENCHMARK(BM_RegerarEncargosUmBem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_RegerarEncargosEmpresa)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_AtualizarTotalmenteDepreciados)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace ovex::bench
