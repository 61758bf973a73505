/*
 * Serves the rows held in memory through one cursor: name lookups resolve to a column index, and
 * Field reads that column of the current row.
 */
#include "kestro/db/SQLDataSet.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro::db {

namespace {
const Value& NullValue() {
    static const Value null;
    return null;
}
} // namespace

int SQLDataSet::ColumnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i].Name, name)) return int(i);
    return -1;
}

const Value& SQLDataSet::Field(std::size_t i) const {
    // The column is checked before Eof, so an unknown one throws even on an empty set.
    if (i >= FColumns.size()) throw Exception(fmt::format("Campo {} inexistente no resultado da consulta", i));
    return Eof() ? NullValue() : FRows[FCursor][i];
}

const Value* SQLDataSet::FindField(std::string_view name) const {
    int i = ColumnIndex(name);
    // nullptr means no such column; a Null value or a cursor past the last row still gives a
    // pointer.
    if (i < 0) return nullptr;
    return &Field(std::size_t(i));
}

const Value& SQLDataSet::FieldByName(std::string_view name) const {
    const Value* v = FindField(name);
    if (!v) throw Exception(fmt::format("Campo {} não encontrado no resultado da consulta", name));
    return *v;
}

void SQLDataSet::Reset(std::vector<SQLColumn> columns, Params params) {
    FColumns = std::move(columns);
    FParams = std::move(params);
    FRows.clear();
    FCursor = 0;
}

} // namespace kestro::db
