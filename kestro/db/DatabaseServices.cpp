// The SQL services of Database that the business code calls by name.
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace kestro::db {

namespace {

// Accepts a condition with or without its keyword: "ID = :ID" gives " where ID = :ID", and "where
// ID = :ID" only gains the leading space. Blank text gives nothing, so the statement then covers
// the whole table.
std::string WhereClause(const std::string& where) {
    std::string w = Trim(where);
    if (w.empty()) return "";
    if (StartsText("where ", w)) return " " + w;
    return " where " + w;
}

// Only the table name is validated as an identifier. `columns` and `where` go into the statement
// as written, because they may be expressions, so values belong in parameters and not in these
// texts.
std::string FirstRowSql(const std::string& table, const std::string& columns, const std::string& where) {
    ValidarIdentificador(table);
    if (Trim(columns).empty()) throw Exception(fmt::format("Nenhuma coluna pedida da tabela {}", table));
    return fmt::format("select first 1 {} from {}{}", columns, table, WhereClause(where));
}

} // namespace

// The parameters are stored in the new set first and Run reads them from there, which is what lets
// RefreshSQL repeat the statement later without the caller passing them again.
std::unique_ptr<SQLDataSet> Database::ExecutarSQL(const std::string& sql, const NamedParams& params) {
    auto ds = std::make_unique<SQLDataSet>(sql, Params(params));
    Run(sql, ds->LastParams(), ds.get());
    return ds;
}

std::unique_ptr<SQLDataSet> Database::ExecutarSQL(const std::string& sql, const Values& values, Binding binding) {
    auto ds = std::make_unique<SQLDataSet>(sql, Params(values, binding));
    Run(sql, ds->LastParams(), ds.get());
    return ds;
}

void Database::RefreshSQL(SQLDataSet& ds) {
    // Works on a copy, since the same set is handed to Run as the output to fill.
    Params params = ds.LastParams();
    Run(ds.SQL(), params, &ds);
}

void Database::RefreshSQL(SQLDataSet& ds, const NamedParams& params) { Run(ds.SQL(), Params(params), &ds); }

void Database::RefreshSQL(SQLDataSet& ds, const Values& values, Binding binding) {
    Run(ds.SQL(), Params(values, binding), &ds);
}

// With no set to fill, Run's return value, the rows affected, is the whole result.
long long Database::ExecutarSQLDireto(const std::string& sql, const NamedParams& params) {
    return Run(sql, Params(params), nullptr);
}

long long Database::ExecutarSQLDireto(const std::string& sql, const Values& values, Binding binding) {
    return Run(sql, Params(values, binding), nullptr);
}

Values Database::PegarValoresCampo(const std::string& table, const std::string& columns, const std::string& where,
                                   const NamedParams& params) {
    auto ds = ExecutarSQL(FirstRowSql(table, columns, where), params);
    // The result keeps one entry per requested column even without a row, so callers can index it
    // by column position. A matching row full of Nulls looks the same; PegarTemRegistro tells the
    // two apart.
    if (ds->IsEmpty()) return Values(ds->ColumnCount());
    return ds->Row(0);
}

Values Database::PegarValoresCampo(const std::string& table, const std::string& columns, const std::string& where,
                                   const Values& values, Binding binding) {
    auto ds = ExecutarSQL(FirstRowSql(table, columns, where), values, binding);
    if (ds->IsEmpty()) return Values(ds->ColumnCount());
    return ds->Row(0);
}

Value Database::PegarValorCampo(const std::string& table, const std::string& columns, const std::string& where,
                                const NamedParams& params) {
    Values row = PegarValoresCampo(table, columns, where, params);
    // The empty check covers a result without columns, where row[0] would be out of range.
    return row.empty() ? Value() : row[0];
}

Value Database::PegarValorCampo(const std::string& table, const std::string& columns, const std::string& where,
                                const Values& values, Binding binding) {
    Values row = PegarValoresCampo(table, columns, where, values, binding);
    return row.empty() ? Value() : row[0];
}

// Existence is judged by whether a row comes back, not by its value, so a Null column still
// counts. A blank column selects the constant 1. An aggregate such as max(X) would not do here,
// because it returns a row even when nothing matches.
bool Database::PegarTemRegistro(const std::string& table, const std::string& column, const std::string& where,
                                const NamedParams& params) {
    std::string col = Trim(column).empty() ? std::string("1") : column;
    return !ExecutarSQL(FirstRowSql(table, col, where), params)->IsEmpty();
}

bool Database::PegarTemRegistro(const std::string& table, const std::string& column, const std::string& where,
                                const Values& values, Binding binding) {
    std::string col = Trim(column).empty() ? std::string("1") : column;
    return !ExecutarSQL(FirstRowSql(table, col, where), values, binding)->IsEmpty();
}

std::int64_t Database::PegarProximoCodigo(const std::string& table, const std::string& column,
                                          const std::string& where, std::int64_t start, std::int64_t step,
                                          const NamedParams& params) {
    // The column is checked here because it is about to be wrapped in max(), and FirstRowSql does
    // not validate column expressions.
    ValidarIdentificador(column);
    Value highest = PegarValorCampo(table, fmt::format("max({})", column), where, params);
    // max() over no rows yields Null, which is when `start` counts. With the defaults an empty
    // table gives 0 + 1 = 1 and a highest code of 41 gives 42; start 100 and step 10 give 110 for
    // the first row.
    return (highest.IsNull() ? start : highest.AsInteger()) + step;
}

// The new value is bound as one more parameter, added to a copy of the caller's list, so `where`
// can use its own names as long as none is OVEX$VALOR. A blank `where` updates every row of the
// table.
long long Database::UpDateValorCampo(const std::string& table, const std::string& column, const Value& value,
                                     const std::string& where, const NamedParams& params) {
    ValidarIdentificador(table);
    ValidarIdentificador(column);
    NamedParams all = params;
    all.push_back({"OVEX$VALOR", value});
    return ExecutarSQLDireto(fmt::format("update {} set {} = :OVEX$VALOR{}", table, column, WhereClause(where)), all);
}

std::int64_t Database::PegarProximaSequence(const std::string& generator) {
    // rdb$database is Firebird's system table with exactly one row, so the generator expression is
    // evaluated once and the first field can be read without an emptiness check.
    std::string sql = fmt::format("select {} from rdb$database", db::GetGenCommand(generator));
    auto ds = ExecutarSQL(sql);
    return ds->Field(0).AsInteger();
}

} // namespace kestro::db
