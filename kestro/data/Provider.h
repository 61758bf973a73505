#pragma once
// The provider of a register: writes one changed row to its table with named parameters only,
// inserting every column of the table, updating the changed ones by the key's values before the
// edit, or deleting by them. Columns that are not the table's (calculated, looked up, joined) are
// never written.
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {
class Database;
}

namespace kestro {

enum class TnUpdateKind { Insert, Modify, Delete };

// What the provider's events answer for a row that failed: fail (the error reaches the caller,
// nothing is written) or ignore (that row alone is not written, and no error is raised).
enum class TnRespostaErro { Falhar, Ignorar };

// The change packet of one row: the values before the edit (modified and deleted rows) and as
// they stand (inserted and modified rows). The events may change the new values.
class KESTRO_DATA_API TnDelta {
public:
    TnDelta(TnUpdateKind kind, std::vector<std::string> names, Values oldValues, Values newValues);

    TnUpdateKind UpdateKind() const { return FKind; }
    const std::vector<std::string>& FieldNames() const { return FNames; }
    // Case ignored; -1 when the packet has no such field.
    int IndexOf(std::string_view name) const;
    bool HasField(std::string_view name) const { return IndexOf(name) >= 0; }
    // The new value, or the old one of a deleted row. Throws EnField for an unknown name.
    const Value& FieldValue(std::string_view name) const;
    const Value& NewValue(std::string_view name) const;
    const Value& OldValue(std::string_view name) const;
    void SetNewValue(std::string_view name, Value value);
    // A modified row's field whose new value differs from the old one; every field of an insert.
    bool Changed(std::string_view name) const;
    const Values& OldValues() const { return FOld; }
    const Values& NewValues() const { return FNew; }

private:
    int Require(std::string_view name) const;
    TnUpdateKind FKind;
    std::vector<std::string> FNames;
    Values FOld;
    Values FNew;
};


class KESTRO_DATA_API TnDataSetProvider {
public:
    // keyFields "A;B". The table's columns are read from the catalog on first use.
    TnDataSetProvider(std::string tableName, std::string keyFields);

    const std::string& TableName() const { return FTable; }
    const std::vector<std::string>& KeyFields() const { return FKeys; }
    // The table's columns, upper case; throws when the table does not exist.
    const std::vector<std::string>& Columns(db::Database& db);
    bool IsColumn(db::Database& db, std::string_view name);

    // Writes the row in the caller's transaction; writable[i] says whether the packet's field i may
    // be written at all. Throws kestro::Exception when an update or a delete finds no row (changed
    // or removed by someone else) and for a register without key.
    void Apply(db::Database& db, const TnDelta& delta, const std::vector<bool>& writable);

private:
    std::string FTable;
    std::vector<std::string> FKeys;
    std::vector<std::string> FColumns;
    bool FColumnsRead = false;
};

} // namespace kestro
