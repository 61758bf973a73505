/*
 * Fills a database copy of its own with one synthetic company and keeps it, with a context bound
 * to it, for benchmarks to share. The constructor opens the copy and generates the company in one
 * transaction: settings, four branches, then for each asset one allocation and two depreciation
 * setups. The asset values are derived from the loop index, so two runs of the same size get the
 * same data. Empresa() hands out a single instance, and changes committed through it stay for the
 * next caller.
 */
#include "EmpresaGrande.h"

#include "Medicao.h"

#include "support/DatabaseFixture.h"

#include "kestro/core/Date.h"
#include "kestro/db/BatchStatement.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ovex::bench {

namespace {

using kestro::Date;
using kestro::Value;

// Modest for a plain run; measured runs set OVEX_BENCH_BENS.
int TamanhoPedido() { return Tamanho("OVEX_BENCH_BENS", 2000); }

Value V(std::int64_t n) { return Value(static_cast<long long>(n)); }

} // namespace

TEmpresaGrande::TEmpresaGrande() : FCaminho(ovex::test::NewDatabaseCopy()), FBens(TamanhoPedido()) {
    FDb = std::make_unique<kestro::db::Database>();
    FDb->Open(FCaminho);
    FContext = std::make_unique<kestro::app::Context>();
    FContext->SetDatabase(FDb.get());
    const auto inicio = std::chrono::steady_clock::now();
    Gerar();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::fprintf(stderr, "empresa gerada: %d bens em %.2f s (%s)\n", FBens, s, FCaminho.c_str());
}

// The context was given a raw pointer to the database, so it goes first; the connection goes
// before the file it has open.
TEmpresaGrande::~TEmpresaGrande() {
    FContext.reset();
    FDb.reset();
    std::error_code ignored;
    std::filesystem::remove(FCaminho, ignored);
}

// Gerar writes no charge rows, so what is counted here comes from work done after it.
long long TEmpresaGrande::Encargos() {
    return FDb->PegarValorCampo("PATENCCONTACONTABIL", "count(*)", "CODIGOEMPRESA = :E", {{"E", EmpresaGrande}})
        .AsInteger();
}

void TEmpresaGrande::Gerar() {
    kestro::db::Database& db = *FDb;
    db.StartTransaction(1);
    db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (:E, 'Empresa grande')",
                         {{"E", EmpresaGrande}});
    for (int f = 1; f <= 4; ++f)
        db.ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB) values (:E, :F)",
                             {{"E", EmpresaGrande}, {"F", f}});
    db.ExecutarSQLDireto("insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                         "USACONTROLEGRUPO, UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) "
                         "values (:E, :I, :F, '0', '0', 1)",
                         {{"E", EmpresaGrande}, {"I", Date::FromYMD(2024, 1, 1)}, {"F", Date::FromYMD(2024, 12, 31)}});

    kestro::db::BatchStatement bem(db, "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
                                  "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (:CODIGO, :EMPRESA, "
                                  ":CODIGO, 0, :DATA, :DATA, 1, :VALOR, :DESCRISAO)");
    kestro::db::BatchStatement alocacao(db, "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, "
                                       "CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, QUANTIDADE, VALOR, "
                                       "VALORSOCIETARIO) values (:CODIGO, :EMPRESA, :CODIGO, :ESTAB, 1231, :DATA, 1, "
                                       ":VALOR, :VALOR)");
    kestro::db::BatchStatement cfg(db, "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, "
                                  "DATAINICIAL, PERCENTUALENCARGO, VIDAUTIL, VALORSOCIETARIO, VALORRESIDUAL) values "
                                  "(:CODIGOCFG, :EMPRESA, :CODIGO, :TIPO, :DATA, :PERCENTUAL, :VIDA, :VALOR, 0)");
    // A parameter keeps its value from one AddRow to the next, so the company is set once for all
    // three.
    for (auto* s : {&bem, &alocacao, &cfg}) s->SetParam("EMPRESA", EmpresaGrande);
    const Date base = Date::FromYMD(2018, 1, 1);
    for (int i = 0; i < FBens; ++i) {
        const std::int64_t codigo = i + 1;
        // 37 and 2400 share no factor, so 2400 assets in a row get different days, from 2018-01-01
        // to 2024-07-27. Index 100 gives 3700 % 2400 = 1300 days and a value of 1000 + 100 * 17.35
        // = 2735.
        const Date aquisicao = base.AddDays((i * 37) % 2400);
        const double valor = 1000 + (i % 500) * 17.35;
        bem.SetParam("CODIGO", V(codigo));
        bem.SetParam("DATA", aquisicao);
        bem.SetParam("VALOR", valor);
        bem.SetParam("DESCRISAO", fmt::format("Equipamento {}", codigo));
        bem.AddRow();
        alocacao.SetParam("CODIGO", V(codigo));
        alocacao.SetParam("ESTAB", 1 + i % 4);
        alocacao.SetParam("DATA", aquisicao);
        alocacao.SetParam("VALOR", valor);
        alocacao.AddRow();
        // Fiscal at 10% or 20% a year (10 or 5 years), corporate straight line over 5 to 10 years.
        cfg.SetParam("CODIGO", V(codigo));
        cfg.SetParam("DATA", aquisicao);
        cfg.SetParam("VALOR", valor);
        // Asset 3 owns setups 5 and 6, which leaves no gaps and makes 2 * FBens the highest key,
        // the figure the generator is set to below.
        cfg.SetParam("CODIGOCFG", V(2 * codigo - 1));
        cfg.SetParam("TIPO", 1);
        cfg.SetParam("PERCENTUAL", i % 2 ? 20.0 : 10.0);
        cfg.SetParam("VIDA", Value());
        cfg.AddRow();
        cfg.SetParam("CODIGOCFG", V(2 * codigo));
        cfg.SetParam("TIPO", 2);
        // Each of the two rows must clear the field the other fills, or the value set before would
        // be carried over.
        cfg.SetParam("PERCENTUAL", Value());
        cfg.SetParam("VIDA", 60 + i % 61);
        cfg.AddRow();
        // cfg gains two rows per asset and so fills first, after 2048 assets; the default 2000
        // stays under the limit and goes out in the final flush. Assets are flushed ahead of the
        // rows that refer to them.
        if (cfg.Pending() >= 4096) {
            for (auto* s : {&bem, &alocacao, &cfg}) s->Flush();
        }
    }
    for (auto* s : {&bem, &alocacao, &cfg}) s->Flush();
    db.Commit(1);
    // The generators continue after the keys written by hand.
    db.ExecutarSQLDireto(fmt::format("set generator GEN_CODIGOBEM to {}", FBens));
    db.ExecutarSQLDireto(fmt::format("set generator GEN_CODIGOBEMCONTACONTABIL to {}", FBens));
    db.ExecutarSQLDireto(fmt::format("set generator GEN_CODIGOCFGBEM to {}", 2 * FBens));
}

TEmpresaGrande& Empresa() {
    static TEmpresaGrande empresa;
    return empresa;
}

} // namespace ovex::bench
