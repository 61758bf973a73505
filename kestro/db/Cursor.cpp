/*
 * Runs a query and hands over its rows one at a time. The constructor parses the text, binds the
 * values, picks the connection and opens the statement; Next then replaces the single row the
 * field readers look at.
 */
#include "kestro/db/Cursor.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Connection.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlKind.h"

#include <fmt/format.h>

namespace kestro::db {

Cursor::Cursor(Database& db, const std::string& sql, const NamedParams& params) : FSql(ParseSql(sql)) {
    if (!detail::IsQuery(FSql.Text) && detail::FirstKeyword(FSql.Text) != "EXECUTE")
        throw Exception("Um cursor lê uma consulta (select)");
    FValores = BindValues(FSql, Params(params));
    // The snapshot serves only while no write transaction is open. With both depths at 1, the
    // cursor reads on the main connection, inside that transaction.
    const bool leitura = db.FSnapshotDepth > 0 && db.FDepth == 0;
    if (!leitura && db.FDepth == 0)
        throw Exception("Um cursor só se abre dentro de uma transação: os dados mudariam durante a leitura");
    // Borrowed, not owned: the Database must stay open for as long as the cursor reads.
    FConexao = leitura ? db.FSnapshot.get() : &db.Main();
    // Not from the cache: another call of the same text must not move this cursor.
    FStatement = FConexao->Prepare(FSql, false);
    std::vector<const Value*> refs;
    refs.reserve(FValores.size());
    for (const Value& v : FValores) refs.push_back(&v);
    FConexao->Open(*FStatement, refs);
    FAberto = true;
}

Cursor::~Cursor() {
    if (FStatement) detail::Connection::Close(*FStatement);
}

// Past the end FAberto is false, so a further call never reaches Fetch. The row then holds one
// default Value per column, so Field still accepts valid positions.
bool Cursor::Next() {
    FNaLinha = FAberto && FConexao->Fetch(*FStatement, FLinha);
    if (!FNaLinha) {
        FAberto = false;
        FLinha.assign(ColumnCount(), Value());
    }
    return FNaLinha;
}

std::size_t Cursor::ColumnCount() const { return detail::Connection::Columns(*FStatement).size(); }

const std::string& Cursor::ColumnName(std::size_t i) const { return detail::Connection::Columns(*FStatement).at(i).Name; }

int Cursor::ColumnIndex(std::string_view name) const {
    const auto& columns = detail::Connection::Columns(*FStatement);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameText(columns[i].Name, name)) return int(i);
    return -1;
}

const Value& Cursor::FieldByName(std::string_view name) const {
    const int i = ColumnIndex(name);
    if (i < 0) throw Exception(fmt::format("Campo {} não existe na consulta", name));
    return Field(std::size_t(i));
}

} // namespace kestro::db
