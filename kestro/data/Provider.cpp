/*
 * Carries one row's change as old and new values and turns it into a single insert, update or
 * delete. TnDelta holds names and values in parallel lists, so an index found by name serves all
 * three. TnDataSetProvider.Apply filters the fields through the writable flags and the table's
 * columns, builds the statement with named parameters and runs it. The columns are read from the
 * catalog once and then kept by the provider. Apply neither starts nor ends a transaction; its
 * caller does, and must undo it when Apply throws.
 */
#include "kestro/data/Provider.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro {

TnDelta::TnDelta(TnUpdateKind kind, std::vector<std::string> names, Values oldValues, Values newValues)
    : FKind(kind), FNames(std::move(names)), FOld(std::move(oldValues)), FNew(std::move(newValues)) {
    // Either list may arrive shorter than the names, as with an insert that has no old values.
    // Padding both keeps each index valid in all three lists.
    FOld.resize(FNames.size());
    FNew.resize(FNames.size());
}

int TnDelta::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], name)) return int(i);
    return -1;
}

// The checked form of IndexOf: the accessors by name go through it, so an unknown name throws
// before a list is indexed with -1.
int TnDelta::Require(std::string_view name) const {
    int i = IndexOf(name);
    if (i < 0)
        throw EnField(std::string(name), fmt::format("Campo {} não encontrado no registro gravado", name));
    return i;
}

const Value& TnDelta::FieldValue(std::string_view name) const {
    const int i = Require(name);
    return FKind == TnUpdateKind::Delete ? FOld[std::size_t(i)] : FNew[std::size_t(i)];
}

const Value& TnDelta::NewValue(std::string_view name) const {
    return FNew[std::size_t(Require(name))];
}

const Value& TnDelta::OldValue(std::string_view name) const {
    return FOld[std::size_t(Require(name))];
}

// Apply compares old and new values when it runs, so a value set here beforehand takes part in
// deciding which columns an update writes.
void TnDelta::SetNewValue(std::string_view name, Value value) {
    FNew[std::size_t(Require(name))] = std::move(value);
}

bool TnDelta::Changed(std::string_view name) const {
    // Looked up before the kind is tested, so an unknown name throws for inserts and deletes too.
    const int i = Require(name);
    if (FKind == TnUpdateKind::Insert) return true;
    if (FKind == TnUpdateKind::Delete) return false;
    return !SameFieldValue(FOld[std::size_t(i)], FNew[std::size_t(i)]);
}

TnDataSetProvider::TnDataSetProvider(std::string tableName, std::string keyFields) : FTable(Trim(tableName)) {
    // Blank parts are dropped and the rest put in upper case: "codigo; ;Item" gives CODIGO and
    // ITEM.
    for (const std::string& k : Split(keyFields, ';'))
        if (!Trim(k).empty()) FKeys.push_back(UpperCase(Trim(k)));
}

const std::vector<std::string>& TnDataSetProvider::Columns(db::Database& db) {
    if (FColumnsRead) return FColumns;
    db::ValidarIdentificador(FTable);
    auto rows =
        db.ExecutarSQL("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TABELA",
                       {{"TABELA", UpperCase(FTable)}});
    std::vector<std::string> columns;
    for (rows->First(); !rows->Eof(); rows->Next())
        columns.push_back(UpperCase(Trim(rows->Field(0).AsString())));
    // Thrown before the cache is filled, so a table created later is still found by the next call.
    if (columns.empty()) throw Exception(fmt::format("Tabela {} não encontrada no banco de dados", FTable));
    FColumns = std::move(columns);
    FColumnsRead = true;
    return FColumns;
}

bool TnDataSetProvider::IsColumn(db::Database& db, std::string_view name) {
    const auto& columns = Columns(db);
    return std::find(columns.begin(), columns.end(), UpperCase(name)) != columns.end();
}

void TnDataSetProvider::Apply(db::Database& db, const TnDelta& delta, const std::vector<bool>& writable) {
    const auto& names = delta.FieldNames();
    auto written = [&](std::size_t i) {
        // A writable list shorter than the packet leaves the remaining fields unwritten.
        return i < writable.size() && writable[i] && IsColumn(db, names[i]);
    };
    // Shared by the column loops and keyCondition, which adds the key's parameters while it builds
    // its text.
    db::NamedParams params;
    // The key by its values before the edit: an update may change the key itself.
    auto keyCondition = [&]() {
        // Without a key there would be no condition to single out one row, so the statement is
        // refused.
        if (FKeys.empty())
            throw Exception(
                fmt::format("A tabela {} não tem chave definida no cadastro: o registro não pode ser "
                            "alterado nem excluído",
                            FTable));
        std::vector<std::string> parts;
        for (const std::string& key : FKeys) {
            const int i = delta.IndexOf(key);
            if (i < 0 || !IsColumn(db, key))
                throw Exception(fmt::format("O campo {} da chave não é coluna da tabela {}", key, FTable));
            const Value& old = delta.OldValues()[std::size_t(i)];
            // In SQL "= null" matches no row, so a null key part needs "is null" and takes no
            // parameter.
            if (old.IsNull()) {
                parts.push_back(key + " is null");
            } else {
                // The OLD_ prefix keeps the two values of an edited key apart. Changing CODIGO
                // from 5 to 8 gives "set CODIGO = :CODIGO where CODIGO = :OLD_CODIGO", with 8 and
                // 5 bound.
                parts.push_back(fmt::format("{0} = :OLD_{0}", key));
                params.push_back({"OLD_" + key, old});
            }
        }
        return Join(parts, " and ");
    };

    std::string sql;
    switch (delta.UpdateKind()) {
    case TnUpdateKind::Insert: {
        std::vector<std::string> columns, values;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!written(i)) continue;
            const std::string column = UpperCase(names[i]);
            columns.push_back(column);
            values.push_back(":" + column);
            params.push_back({column, delta.NewValues()[i]});
        }
        if (columns.empty())
            throw Exception(fmt::format("Nenhum campo do cadastro é coluna da tabela {}", FTable));
        sql = fmt::format("insert into {} ({}) values ({})", FTable, Join(columns, ", "), Join(values, ", "));
        db.ExecutarSQLDireto(sql, params);
        // Returns here because the row count check below concerns only updates and deletes.
        return;
    }
    case TnUpdateKind::Modify: {
        std::vector<std::string> sets;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Only differing fields are set, so columns this edit left alone are not overwritten
            // with the values read earlier.
            if (!written(i) || SameFieldValue(delta.OldValues()[i], delta.NewValues()[i])) continue;
            const std::string column = UpperCase(names[i]);
            sets.push_back(fmt::format("{0} = :{0}", column));
            params.push_back({column, delta.NewValues()[i]});
        }
        // Leaving before keyCondition also means that an unchanged row of a table without key
        // raises no error.
        if (sets.empty()) return; // nothing of the table changed
        sql = fmt::format("update {} set {} where {}", FTable, Join(sets, ", "), keyCondition());
        break;
    }
    case TnUpdateKind::Delete:
        sql = fmt::format("delete from {} where {}", FTable, keyCondition());
        break;
    }
    // Exactly one row must be hit. No row and several rows both throw, the latter when the key
    // does not identify a single row.
    if (db.ExecutarSQLDireto(sql, params) != 1)
        throw Exception(
            fmt::format("O registro não foi encontrado na tabela {}: foi alterado ou excluído por outro "
                        "usuário",
                        FTable));
}

} // namespace kestro
