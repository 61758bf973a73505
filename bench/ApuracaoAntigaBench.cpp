// The legacy monthly charge calculation of a large company beside its floor: the same charge rows
// inserted into the same tables with bare prepared statements. The company has OVEX_BENCH_ITENS
// legacy items (default 100,000), one in two split over two cost centres; March 2024 is calculated.
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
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

int Itens() {
    if (const char* n = std::getenv("OVEX_BENCH_ITENS"))
        if (int v = std::atoi(n); v > 0) return v;
    return 100000;
}

struct TLinha {
    std::int64_t Item, Codigo, Conta;
    Date Inicio, Fim;
    double Valor;
};

class TEmpresaAntiga {
public:
    TEmpresaAntiga() : FCaminho(ovex::test::NewDatabaseCopy()), FItens(Itens()) {
        FDb.Open(FCaminho);
        FCtx.SetDatabase(&FDb);
        if (!FCtx.Plugins().CarregarArquivo(OVEX_PK_PLUGIN)) std::abort();
        auto t0 = std::chrono::steady_clock::now();
        Gerar();
        std::fprintf(stderr, "empresa gerada: %d itens em %.2f s\n", FItens,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    ~TEmpresaAntiga() {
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
        FDb.StartTransaction(1);
        FDb.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Empresa antiga')");
        FDb.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (1, 1)");
        FDb.ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CONTAIMOB, TIPOENCARGO, "
                              "LIMITEENCARGO) values (1, 101, 2, 1, 2, 100)");
        FDb.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO, UTILCENTROCUSTO, "
                              "INICIOUTILCENTROCUSTO) values (1, :I, :F, '0', '0', 1, '1', :I2)",
                              // The fiscal year starts in March: the month calculated needs none before it.
                              {{"I", Date::FromYMD(2024, 3, 1)}, {"F", Date::FromYMD(2024, 12, 31)},
                               {"I2", Date::FromYMD(2024, 1, 1)}});
        kestro::db::Statement obj(FDb, "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, "
                                       "QUANTIDADE, VALORPATRIMONIO, DESCRPATRIMONIO) values (1, :C, :D, 2, :V, 'Item')");
        kestro::db::Statement ctb(FDb, "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                       "CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, "
                                       "QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM, BAIXADO, "
                                       "CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, :C, :C2, 1, 101, :C3, 0, "
                                       ":D, 2, :V, 10, 0, '0', 1, :H, 2)");
        kestro::db::Statement cc(FDb, "insert into PATRIMONIOOBJCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                      "CODIGOCENTROCUSTO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                                      "DATAHORAUSUARIO) values (1, :C, :CC, :D, 1, :V, 1, :H)");
        const Date aquisicao = Date::FromYMD(2022, 6, 15);
        const kestro::DateTime hora(aquisicao);
        for (int i = 1; i <= FItens; ++i) {
            double valor = 1000 + (i % 977) * 3.17;
            obj.SetParams({{"C", i}, {"D", aquisicao}, {"V", valor}});
            obj.Execute();
            ctb.SetParams({{"C", i}, {"C2", i}, {"C3", i}, {"D", aquisicao}, {"V", valor}, {"H", hora}});
            ctb.Execute();
            if (i % 2 == 0)
                for (int centro : {1, 2}) {
                    cc.SetParams({{"C", i}, {"CC", centro}, {"D", aquisicao}, {"V", valor / 2}, {"H", hora}});
                    cc.Execute();
                }
        }
        FDb.Commit(1);
    }

    std::string FCaminho;
    int FItens;
    kestro::db::Database FDb;
    kestro::app::Context FCtx;
};

TEmpresaAntiga& Empresa() {
    static TEmpresaAntiga empresa;
    return empresa;
}

void ApurarMarco(TEmpresaAntiga& e) {
    auto p = kestro::CriarProcessoNovo(e.Ctx(), "TOvexDPApuracaoEncargos");
    p->LimparParamsINI();
    for (auto [a, v] : std::vector<std::pair<const char*, const char*>>{
             {"pIndividual", "0"}, {"pGravarEncargo", "1"}, {"pExibirProgresso", "0"}, {"pEncargoCtb", "1"},
             {"pEncargoCCusto", "1"}, {"pEncargoLFisico", "0"}, {"pCodigoEmpresa", "1"},
             {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}})
        p->SetParam(a, v);
    p->Executar();
}

std::vector<TLinha> LerLinhas(kestro::db::Database& db, const char* tabela, const char* coluna) {
    std::vector<TLinha> linhas;
    auto ds = db.ExecutarSQL(fmt::format("select CODIGOPATRIMONIOOBJCTB, {} as CODIGO, CONTACTB, DATAINICIAL, DATAFINAL, "
                                         "VALORENCARGO from {}",
                                         coluna, tabela));
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas.push_back({ds->FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger(), ds->FieldByName("CODIGO").AsInteger(),
                          ds->FieldByName("CONTACTB").AsInteger(), ds->FieldByName("DATAINICIAL").AsDate(),
                          ds->FieldByName("DATAFINAL").AsDate(), ds->FieldByName("VALORENCARGO").AsFloat()});
    return linhas;
}

void BM_ApuracaoMesEmpresa(benchmark::State& state) {
    auto& e = Empresa();
    for (auto _ : state) ApurarMarco(e);
    state.counters["itens"] = e.Quantos();
    state.counters["linhas"] = double(e.Db().PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "1 = 1").AsInteger() +
                                      e.Db().PegarValorCampo("PATRIMONIOENCCCUSTO", "count(*)", "1 = 1").AsInteger());
}

// The floor: the rows the calculation wrote, inserted again by bare prepared statements.
void BM_PisoInsercaoMesmasLinhas(benchmark::State& state) {
    auto& e = Empresa();
    ApurarMarco(e);
    auto ctb = LerLinhas(e.Db(), "PATRIMONIOENCCTB", "CONTACTB");
    auto cc = LerLinhas(e.Db(), "PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO");
    for (auto _ : state) {
        state.PauseTiming();
        e.Db().ExecutarSQLDireto("delete from PATRIMONIOENCCTB");
        e.Db().ExecutarSQLDireto("delete from PATRIMONIOENCCCUSTO");
        state.ResumeTiming();
        e.Db().StartTransaction(1);
        kestro::db::Statement i1(e.Db(), "insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, "
                                         "DATAINICIAL, DATAFINAL, VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) "
                                         "values (1, :I, :C, :D1, :D2, :V, 0, 2, 1)");
        for (const auto& l : ctb) {
            i1.SetParams({{"I", l.Item}, {"C", l.Codigo}, {"D1", l.Inicio}, {"D2", l.Fim}, {"V", l.Valor}});
            i1.Execute();
        }
        kestro::db::Statement i2(e.Db(), "insert into PATRIMONIOENCCCUSTO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                                         "CODIGOCENTROCUSTO, DATAINICIAL, DATAFINAL, CONTACTB, VALORENCARGO) values "
                                         "(1, :I, :C, :D1, :D2, :K, :V)");
        for (const auto& l : cc) {
            i2.SetParams({{"I", l.Item}, {"C", l.Codigo}, {"D1", l.Inicio}, {"D2", l.Fim}, {"K", l.Conta}, {"V", l.Valor}});
            i2.Execute();
        }
        e.Db().Commit(1);
    }
    state.counters["linhas"] = double(ctb.size() + cc.size());
}

} // namespace

BENCHMARK(BM_ApuracaoMesEmpresa)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PisoInsercaoMesmasLinhas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
