#pragma once
// A query read row by row, for reads too large to hold at once (every charge row of a company):
// only the current row is in memory. Opens inside transaction 1 or the read-only snapshot, and
// must be let go before that transaction ends; several may be open side by side.
#include "kestro/core/Value.h"
#include "kestro/db/Params.h"
#include "kestro/db/SQLDataSet.h"

#include <memory>
#include <string>
#include <string_view>

namespace kestro::db {

class Database;
namespace detail {
class Connection;
class PreparedStatement;
} // namespace detail

class Cursor {
public:
    Cursor(Database& db, const std::string& sql, const NamedParams& params = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Moves to the next row (the first, at the start); false past the last one.
    bool Next();
    bool Eof() const { return !FNaLinha; }

    std::size_t ColumnCount() const;
    const std::string& ColumnName(std::size_t i) const;
    // Position of a column, case ignored; -1 when there is none.
    int ColumnIndex(std::string_view name) const;
    const Value& Field(std::size_t i) const { return FLinha.at(i); }
    // An unknown column is an error.
    const Value& FieldByName(std::string_view name) const;
    const Values& Row() const { return FLinha; }

private:
    ParsedSql FSql;
    Values FValores;
    detail::Connection* FConexao = nullptr;
    std::shared_ptr<detail::PreparedStatement> FStatement;
    Values FLinha;
    bool FAberto = false;
    bool FNaLinha = false;
};

} // namespace kestro::db
