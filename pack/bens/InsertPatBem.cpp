/*
 * Builds a single-row insert from the columns a caller has set, checking each name against a fixed
 * list. Set stores the values, Get reads them back, and ExecSQL takes them all, fills in a null
 * key and runs one statement with a named parameter per column. The derived classes supply only
 * the table, key, generator and column list.
 */
#include "pack/bens/InsertPatBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

namespace pack {

using kestro::Value;

TnInsertLinha::TnInsertLinha(kestro::app::Context& context, std::string table, std::string keyColumn,
                             std::string generator, std::vector<std::string> columns)
    : FContext(context), FTable(std::move(table)), FKey(std::move(keyColumn)),
      FGenerator(std::move(generator)), FColumns(std::move(columns)) {}

void TnInsertLinha::Set(std::string_view column, Value value) {
    // The lookup is by exact text after this, so the column lists passed to the constructor must
    // be in upper case.
    const std::string name = kestro::UpperCase(column);
    if (std::find(FColumns.begin(), FColumns.end(), name) == FColumns.end())
        throw kestro::Exception(fmt::format("A tabela {} não tem a coluna {}", FTable, name));
    FValues[name] = std::move(value);
}

const Value& TnInsertLinha::Get(std::string_view column) const {
    // Returned by reference for a column not set, so reading never adds an entry that would then
    // reach the insert.
    static const Value nulo;
    auto it = FValues.find(kestro::UpperCase(column));
    return it == FValues.end() ? nulo : it->second;
}

std::int64_t TnInsertLinha::ExecSQL() {
    // Whatever happens, the next row starts empty.
    std::map<std::string, Value> values;
    // Emptied before the generator and the insert, either of which may throw; a retry has to set
    // the columns again.
    values.swap(FValues);
    kestro::db::Database& db = FContext.Db();
    // Adds the key when it was not set, so the insert names it in either case.
    Value& key = values[FKey];
    if (key.IsNull()) key = Value(static_cast<long long>(db.PegarProximaSequence(FGenerator)));
    std::vector<std::string> names, params;
    kestro::db::NamedParams bound;
    // Only columns present are named, in alphabetical order: CODIGOEMPRESA and VALOR set give
    // "(CODIGOBEM, CODIGOEMPRESA, VALOR)". A column set to null is still named, so it does not
    // take the table's default.
    for (const auto& [name, value] : values) {
        names.push_back(name);
        params.push_back(":" + name);
        bound.push_back({name, value});
    }
    db.ExecutarSQLDireto(fmt::format("insert into {} ({}) values ({})", FTable, kestro::Join(names, ", "),
                                     kestro::Join(params, ", ")),
                         bound);
    return key.AsInteger();
}

TnInsertPatBem::TnInsertPatBem(kestro::app::Context& context)
    : TnInsertLinha(context, "PATBEM", "CODIGOBEM", "GEN_CODIGOBEM",
                    {"CODIGOBEM",
                     "CODIGOEMPRESA",
                     "NUMEROBEM",
                     "ADICAO",
                     "DATAAQUISICAO",
                     "TIPOPATRIMONIO",
                     "DATAINCORPORACAO",
                     "QUANTIDADE",
                     "VALOR",
                     "CODIGOGRUPO",
                     "CHAVELCTOFISENT",
                     "NUMEROCHAPEIRA",
                     "DATAGARANTIA",
                     "TIPOLANCAMENTOCONTABIL",
                     "DESCRISAO",
                     "SITUACAO",
                     "DATASITUACAO",
                     "BEMAGLUTINADO",
                     "DATAFINALDEPRFISCAL",
                     "DATAFINALDEPRSOCIETARIA"}) {}

TnInsertPatBemContaContabil::TnInsertPatBemContaContabil(kestro::app::Context& context)
    : TnInsertLinha(context, "PATBEMCONTACONTABIL", "CODIGOBEMCONTACONTABIL", "GEN_CODIGOBEMCONTACONTABIL",
                    {"CODIGOBEMCONTACONTABIL", "CODIGOORIGEM", "CODIGOEMPRESA", "CODIGOBEM", "CODIGOESTAB",
                     "CONTACTB", "CODIGOCENTROCUSTO", "CODIGOLOCALFISICO", "DATAINICIAL", "DATAFINAL",
                     "QUANTIDADE", "VALOR", "VALORSOCIETARIO"}) {}

} // namespace pack
