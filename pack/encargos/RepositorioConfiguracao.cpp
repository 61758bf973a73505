/*
 * Turns PATCFGBEM rows into configuration objects, with TIPODEPRECIACAO choosing the class.
 * Carregar runs two queries under the same filter: first the monthly units of the type 4 rows,
 * grouped by configuration, then the configurations, each handed its own month map if it has one.
 * The lookups by asset and by code go through it, and the fiscal list is filtered from the one by
 * asset. ConfiguracaoDaLinha serves callers that already hold a row and supply the units
 * themselves.
 */
#include "pack/encargos/RepositorioConfiguracao.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/db/Cursor.h"
#include "kestro/db/Database.h"

#include <map>
#include <string>

namespace pack {

namespace {

using kestro::Date;
using kestro::db::SQLDataSet;

// A template so that a data set and a cursor are read by the same code. The row must also carry
// DATAAQUISICAO, which Carregar takes from PATBEM by a join.
template <class Linha> ConfiguracaoPtr Criar(const Linha& ds, std::shared_ptr<const UnidadesPorMes> unidades) {
    const std::int64_t codigo = ds.FieldByName("CODIGOCFGBEM").AsInteger();
    const std::int64_t bem = ds.FieldByName("CODIGOBEM").AsInteger();
    const Date inicio = detail::DataOuZero(ds.FieldByName("DATAINICIAL"));
    const Date fim = detail::DataOuZero(ds.FieldByName("DATAFINAL"));
    const Date aquisicao = detail::DataOuZero(ds.FieldByName("DATAAQUISICAO"));
    const double vs = ds.FieldByName("VALORSOCIETARIO").AsFloat();
    const double vr = ds.FieldByName("VALORRESIDUAL").AsFloat();
    const double ea = ds.FieldByName("ENCARGOACUMULADO").AsFloat();
    const double vida = ds.FieldByName("VIDAUTIL").AsFloat();
    const std::int64_t conta = ds.FieldByName("CONTACTBENCARGO").AsInteger();
    const int tipoCfg = int(ds.FieldByName("TIPOCONFIGURACAO").AsInteger(1));
    // The constructors differ in what they take and in what order: type 1 gets the percentage and
    // no corporate value, and 3 and 5 also get the acquisition date. Amounts are plain doubles, so
    // two of them swapped would still compile.
    switch (ds.FieldByName("TIPODEPRECIACAO").AsInt()) {
    case 1:
        return std::make_shared<TConfiguracaoFiscal>(codigo, bem, ds.FieldByName("PERCENTUALENCARGO").AsFloat(),
                                                     inicio, fim, conta, ea);
    case 2:
        return std::make_shared<TConfiguracaoLinhaReta>(codigo, bem, vida, inicio, fim, vs, conta, vr, ea, tipoCfg);
    case 3:
        return std::make_shared<TConfiguracaoSaldoDecrescente>(codigo, bem, vida, inicio, fim, aquisicao, vs, conta,
                                                               vr, ea, tipoCfg);
    case 4:
        // `unidades` may be null here, when the configuration has no monthly figures.
        return std::make_shared<TConfiguracaoUnidadeProduzida>(
            codigo, bem, ds.FieldByName("PRODUCAOTOTALUNIDADES").AsFloat(),
            ds.FieldByName("PRODUCAOMENSALUNIDADES").AsFloat(), inicio, fim, vs, conta, std::move(unidades), vr, ea,
            tipoCfg);
    case 5:
        return std::make_shared<TConfiguracaoSaldoCrescente>(codigo, bem, vida, inicio, fim, aquisicao, vs, conta, vr,
                                                             ea, tipoCfg);
    default:
        return nullptr; // not a method the engine knows: it charges nothing
    }
}

} // namespace

ConfiguracaoPtr ConfiguracaoDaLinha(const SQLDataSet& linha, std::shared_ptr<const UnidadesPorMes> unidades) {
    return Criar(linha, std::move(unidades));
}

ConfiguracaoPtr ConfiguracaoDaLinha(const kestro::db::Cursor& linha, std::shared_ptr<const UnidadesPorMes> unidades) {
    return Criar(linha, std::move(unidades));
}

// `coluna` is pasted into the SQL text, so it must be a fixed PATCFGBEM column name, as both
// callers pass; the code itself is bound as a parameter.
std::vector<ConfiguracaoPtr> TOvexRepositorioConfiguracao::Carregar(const char* coluna, std::int64_t codigo) const {
    kestro::db::Database& db = FContext.Db();
    const std::string filtro = std::string("C.") + coluna + " = :CODIGO";
    auto linhasUnidades = db.ExecutarSQL(
        "select U.CODIGOCFGBEM, U.DATACFG, U.UNIDADESPRODUZIDAS from PATCFGBEMUNIDADEPRODUZIDA U "
        "join PATCFGBEM C on C.CODIGOCFGBEM = U.CODIGOCFGBEM where " + filtro + " and C.TIPODEPRECIACAO = 4",
        {{"CODIGO", codigo}});
    std::map<std::int64_t, std::shared_ptr<UnidadesPorMes>> unidades;
    for (linhasUnidades->First(); !linhasUnidades->Eof(); linhasUnidades->Next()) {
        // operator[] creates a null pointer the first time a configuration appears, hence the
        // allocation on the next line.
        auto& mapa = unidades[linhasUnidades->FieldByName("CODIGOCFGBEM").AsInteger()];
        if (!mapa) mapa = std::make_shared<UnidadesPorMes>();
        // Days are dropped from the key: figures dated 05/03 and 20/03 both land on 01/03.
        const Date mes = kestro::StartOfTheMonth(linhasUnidades->FieldByName("DATACFG").AsDate());
        // Two figures for one month add up: the month produced both.
        (*mapa)[mes] += Centavos(linhasUnidades->FieldByName("UNIDADESPRODUZIDAS").AsFloat());
    }
    // Cancelar in the revaluation generator relies on this order to find the latest configuration;
    // the code settles equal start dates.
    auto ds = db.ExecutarSQL("select C.*, B.DATAAQUISICAO from PATCFGBEM C join PATBEM B on B.CODIGOBEM = C.CODIGOBEM "
                             "where " + filtro + " order by C.DATAINICIAL, C.CODIGOCFGBEM",
                             {{"CODIGO", codigo}});
    std::vector<ConfiguracaoPtr> out;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // find() rather than operator[], so a configuration without units gets null and no empty
        // entry is added.
        auto it = unidades.find(ds->FieldByName("CODIGOCFGBEM").AsInteger());
        // Rows of an unknown type are dropped, so the result can be shorter than the query's.
        if (auto cfg = Criar(*ds, it == unidades.end() ? nullptr : it->second)) out.push_back(std::move(cfg));
    }
    return out;
}

std::vector<ConfiguracaoPtr> TOvexRepositorioConfiguracao::ConfiguracoesBem(std::int64_t codigoBem) const {
    return Carregar("CODIGOBEM", codigoBem);
}

// Keeps the order of ConfiguracoesBem. The cast shares ownership with the original pointer, so the
// objects outlive the full list.
std::vector<std::shared_ptr<TConfiguracaoFiscal>>
TOvexRepositorioConfiguracao::ConfiguracoesFiscaisBem(std::int64_t codigoBem) const {
    std::vector<std::shared_ptr<TConfiguracaoFiscal>> out;
    for (auto& cfg : ConfiguracoesBem(codigoBem))
        if (auto fiscal = std::dynamic_pointer_cast<TConfiguracaoFiscal>(cfg)) out.push_back(std::move(fiscal));
    return out;
}

// The filter is on the row's own code, so the first element is the one wanted. Null also comes
// back for an existing row whose type Criar does not know.
ConfiguracaoPtr TOvexRepositorioConfiguracao::ConfiguracaoPeloCodigo(std::int64_t codigoCfgBem) const {
    auto todas = Carregar("CODIGOCFGBEM", codigoCfgBem);
    return todas.empty() ? nullptr : todas.front();
}

} // namespace pack
