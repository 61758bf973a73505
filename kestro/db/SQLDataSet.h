#pragma once
// The in-memory result of ExecutarSQL: its columns, its rows and a cursor. The caller owns it;
// RefreshSQL runs its statement again with new values.
#include "kestro/core/Value.h"
#include "kestro/db/Params.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {

struct SQLColumn {
    std::string Name;
    ValueType Type = ValueType::Null;
};

class SQLDataSet {
public:
    SQLDataSet(std::string sql, Params params) : FSql(std::move(sql)), FParams(std::move(params)) {}

    const std::string& SQL() const { return FSql; }
    const Params& LastParams() const { return FParams; }

    std::size_t ColumnCount() const { return FColumns.size(); }
    const std::string& ColumnName(std::size_t i) const { return FColumns.at(i).Name; }
    ValueType ColumnType(std::size_t i) const { return FColumns.at(i).Type; }
    // Position of a column, case ignored; -1 when there is none.
    int ColumnIndex(std::string_view name) const;

    int RecordCount() const { return int(FRows.size()); }
    bool IsEmpty() const { return FRows.empty(); }
    void First() { FCursor = 0; }
    void Next() { if (FCursor < FRows.size()) ++FCursor; }
    bool Eof() const { return FCursor >= FRows.size(); }
    // 1 for the first row; 0 on an empty set.
    int RecNo() const { return FRows.empty() ? 0 : int(std::min(FCursor, FRows.size() - 1)) + 1; }

    // The current row's value; Null past the last row. An unknown column is an error.
    const Value& FieldByName(std::string_view name) const;
    const Value& Field(std::size_t i) const;
    const Value* FindField(std::string_view name) const;
    bool HasField(std::string_view name) const { return ColumnIndex(name) >= 0; }
    const Values& Row(std::size_t i) const { return FRows.at(i); }

    // Filled by the database layer.
    void Reset(std::vector<SQLColumn> columns, Params params);
    void AddRow(Values row) { FRows.push_back(std::move(row)); }
    void Reserve(std::size_t rows) { FRows.reserve(rows); }

private:
    std::string FSql;
    Params FParams;
    std::vector<SQLColumn> FColumns;
    std::vector<Values> FRows;
    std::size_t FCursor = 0;
};

} // namespace kestro::db
