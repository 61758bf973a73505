// The monthly posting on a company of its own in the large database (company 2): every asset
// with one allocation and a fiscal and a corporate charge in March 2024. Each posting is compared
// with its floor: reading the month's charge rows and inserting the same number of entries and
// links with bare prepared statements. Every run is rolled back, so the runs are alike. The size
// comes from OVEX_BENCH_BENS like the rest of the large company.
#include "EmpresaGrande.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/contabilizacao/RepositorioContabilizacao.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"

#include "kestro/core/Date.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Statement.h"

#include "Medicao.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace ovex::bench {
namespace {

using kestro::Date;
using kestro::Value;

constexpr int Empresa2 = 2;
const Date Inicio = Date::FromYMD(2024, 3, 1);
const Date Fim = Date::FromYMD(2024, 3, 31);

Value V(std::int64_t n) { return Value(static_cast<long long>(n)); }

// Peak resident memory of the process, in MB.

struct DadosContabilizacao {
    int Bens = 0;
    DadosContabilizacao() {
        TEmpresaGrande& e = Empresa();
        kestro::db::Database& db = e.Db();
        Bens = e.Bens();
        const auto inicio = std::chrono::steady_clock::now();
        db.StartTransaction(1);
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'Empresa contabilizada')");
        db.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (2, 1)");
        db.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                             "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) values (2, '2024-01-01', "
                             "'2024-12-31', '0', '0', 1)");
        for (auto [conta, descr] : {std::pair{1231, "MÁQUINAS"}, {1239, "DEPRECIAÇÃO ACUMULADA"},
                                    {3311, "DESPESA FISCAL"}, {3321, "DESPESA SOCIETÁRIA"}, {1249, "DEPR. SOCIETÁRIA"}})
            db.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                                 "TIPOCONTA) values (2, :C, :CL, :D, 2)",
                                 {{"C", conta}, {"CL", std::to_string(conta)}, {"D", descr}});
        db.ExecutarSQLDireto("update or insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (10, 'DEPR') "
                             "matching (CODIGOHISTCTB)");
        db.ExecutarSQLDireto("insert into PATTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) values (2, 1231, 'Máquinas')");
        const char* linhas[][4] = {{"1", "LF", "1", "3311"}, {"2", "LF", "-1", "1239"},
                                   {"3", "LS", "1", "3321"}, {"4", "LS", "-1", "1249"}};
        for (auto& l : linhas)
            db.ExecutarSQLDireto(fmt::format("insert into PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, "
                                             "NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) "
                                             "values (2, 1231, {}, '{}', {}, {}, 10, 'Depreciação [COMPET]', '{}')",
                                             l[0], l[1], l[2], l[3], l[1] == std::string("LF") ? "VLRENC" : "VLRENCSOC"));
        kestro::db::Statement bem(db, "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
                                      "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (:C, 2, :C, 0, "
                                      "'2020-01-01', '2020-01-01', 1, :V, 'Equipamento')");
        kestro::db::Statement aloc(db, "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, "
                                       "CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values (:C, 2, "
                                       ":C, 1, 1231, '2020-01-01', 1, :V)");
        kestro::db::Statement enc(db, "insert into PATENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, "
                                      "CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, VALOR, TIPOENCARGO, "
                                      "TIPODEPRECIACAO, TIPOCONFIGURACAO) values (:K, :C, 2, 1, 1231, '2024-03-01', "
                                      "'2024-03-31', :V, 1, :T, 1)");
        const std::int64_t base = 10'000'000; // clear of company 1's keys
        for (int i = 0; i < Bens; ++i) {
            const std::int64_t c = base + i;
            const double valor = 1000 + (i % 500) * 17.35;
            bem.SetParams({{"C", V(c)}, {"V", valor}});
            bem.Execute();
            aloc.SetParams({{"C", V(c)}, {"V", valor}});
            aloc.Execute();
            enc.SetParams({{"K", V(2 * c)}, {"C", V(c)}, {"V", kestro::RoundValor(valor / 120, 2)}, {"T", 1}});
            enc.Execute();
            enc.SetParams({{"K", V(2 * c + 1)}, {"V", kestro::RoundValor(valor / 60, 2)}, {"T", 2}});
            enc.Execute();
        }
        db.Commit(1);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::fprintf(stderr, "empresa 2 para a contabilização: %d bens em %.2f s\n", Bens, s);
    }
};

DadosContabilizacao& Dados() {
    static DadosContabilizacao dados;
    return dados;
}

// What the run does for the branch and its month: clear, generate, write.
int Contabilizar(kestro::app::Context& ctx, bool porItem) {
    auto servico = pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(ctx);
    auto grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    servico->LimparContabilizacao(Empresa2, 1, Inicio, Fim);
    servico->GerarLancamentos(grupo, Empresa2, 1, Inicio, "LF;LS", porItem, nullptr);
    if (grupo.PossuiDiferenca()) throw std::runtime_error("grupo desbalanceado");
    return pack::TOvexRespositorioContabilizacao::GravarGrupoLancamentos(ctx, grupo);
}

// The floor: read the month's charge rows, then insert as many entries, each with one link.
void Piso(kestro::db::Database& db, int entradas, int ligacoesPorEntrada) {
    auto linhas = db.ExecutarSQL("select E.CODIGOBEM, E.CONTACTB, E.TIPODEPRECIACAO, E.VALOR from PATENCCONTACONTABIL E "
                                 "where E.CODIGOEMPRESA = :E and E.CODIGOESTAB = 1 and E.DATAFINAL between :I and :F "
                                 "and E.TIPOENCARGO = 1",
                                 {{"E", Empresa2}, {"I", Inicio}, {"F", Fim}});
    benchmark::DoNotOptimize(linhas->RecordCount());
    kestro::db::Statement lcto(db, "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                                   "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
                                   "CHAVEORIGEM) values (2, :K, 1, :D, 'LF', 3311, 0, 10, :T, :V, :O)");
    kestro::db::Statement relac(db, "insert into PATTABELACTBLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM, CONTACTB, "
                                    "SEQ, VALOR, PERIODO) values (2, :K, :B, 1231, 1, :V, :P)");
    const std::int64_t base = 900'000'000;
    int linha = 0;
    for (int i = 0; i < entradas; ++i) {
        lcto.SetParams({{"K", V(base + i)}, {"D", Fim}, {"T", "Depreciação 03/2024 bem 1"}, {"V", 10.0},
                        {"O", "PAT20240331E0000000000"}});
        lcto.Execute();
        for (int j = 0; j < ligacoesPorEntrada; ++j) {
            relac.SetParams({{"K", V(base + i)}, {"B", V(linha++)}, {"V", 1.0}, {"P", Inicio}});
            relac.Execute();
        }
    }
}

void Medir(benchmark::State& state, bool porItem) {
    TEmpresaGrande& e = Empresa();
    DadosContabilizacao& d = Dados();
    double tempoPosting = 0, tempoPiso = 0;
    int entradas = 0;
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        auto t0 = std::chrono::steady_clock::now();
        entradas = Contabilizar(e.Ctx(), porItem);
        tempoPosting += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        e.Db().RollBack(1);
        e.Db().StartTransaction(1);
        t0 = std::chrono::steady_clock::now();
        // Per account each entry gathers every asset; per item one asset each.
        Piso(e.Db(), entradas, porItem ? 1 : d.Bens);
        if (!porItem && entradas != 4) throw std::runtime_error("por conta: esperadas 4 entradas");
        tempoPiso += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        e.Db().RollBack(1);
    }
    const double n = double(state.iterations());
    state.counters["bens"] = d.Bens;
    state.counters["lancamentos"] = entradas;
    state.counters["contabilizacao_s"] = tempoPosting / n;
    state.counters["piso_s"] = tempoPiso / n;
    state.counters["razao"] = tempoPiso > 0 ? tempoPosting / tempoPiso : 0;
    state.counters["pico_MB"] = PicoMemoriaMB();
}

void BM_ContabilizarMesPorItem(benchmark::State& state) { Medir(state, true); }
void BM_ContabilizarMesPorConta(benchmark::State& state) { Medir(state, false); }

// The end of a clearing over the whole company, against one bare read of its charge rows.
void BM_AtualizarTotalmenteDepreciadosContraLeitura(benchmark::State& state) {
    TEmpresaGrande& e = Empresa();
    DadosContabilizacao& d = Dados();
    double tempo = 0, leitura = 0;
    for (auto _ : state) {
        e.Db().StartTransaction(1);
        auto t0 = std::chrono::steady_clock::now();
        pack::TOvexServicos::AtualizarTotalmenteDepreciados(e.Ctx(), Empresa2, Inicio);
        tempo += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        e.Db().RollBack(1);
        t0 = std::chrono::steady_clock::now();
        auto linhas = e.Db().ExecutarSQL("select CODIGOBEM, TIPOENCARGO, TIPODEPRECIACAO, DATAFINAL, VALOR from "
                                         "PATENCCONTACONTABIL where CODIGOEMPRESA = :E",
                                         {{"E", Empresa2}});
        benchmark::DoNotOptimize(linhas->RecordCount());
        leitura += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double n = double(state.iterations());
    state.counters["bens"] = d.Bens;
    state.counters["atualizar_s"] = tempo / n;
    state.counters["leitura_s"] = leitura / n;
    state.counters["razao"] = leitura > 0 ? tempo / leitura : 0;
}

} // namespace

BENCHMARK(BM_ContabilizarMesPorItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ContabilizarMesPorConta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_AtualizarTotalmenteDepreciadosContraLeitura)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace ovex::bench
