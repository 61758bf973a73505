#pragma once
// Row builders of the asset tables: set the columns of one row, ExecSQL inserts it with named
// parameters only. Every row starts from nothing: ExecSQL (and Limpar) forget the columns set,
// so no column of one row leaks into the next. A key left unset comes from the table's generator.
#include "pack/Export.h"

#include "kestro/core/Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnInsertLinha {
public:
    // Throws kestro::Exception for a column the table does not have (names compared in upper case).
    void Set(std::string_view column, kestro::Value value);
    const kestro::Value& Get(std::string_view column) const;
    void Limpar() { FValues.clear(); }
    // Inserts the row in the caller's transaction (its own statement when none) and gives its key.
    std::int64_t ExecSQL();

protected:
    TnInsertLinha(kestro::app::Context& context, std::string table, std::string keyColumn,
                  std::string generator, std::vector<std::string> columns);

private:
    kestro::app::Context& FContext;
    std::string FTable, FKey, FGenerator;
    std::vector<std::string> FColumns;
    std::map<std::string, kestro::Value> FValues; // upper-case column
};

// PATBEM. Columns left unset take the table's defaults.
class PACK_API TnInsertPatBem : public TnInsertLinha {
public:
    explicit TnInsertPatBem(kestro::app::Context& context);
};

// PATBEMCONTACONTABIL.
class PACK_API TnInsertPatBemContaContabil : public TnInsertLinha {
public:
    explicit TnInsertPatBemContaContabil(kestro::app::Context& context);
};

} // namespace pack
