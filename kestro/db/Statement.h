#pragma once
// A statement prepared once and run many times with new values (loops of inserts). Parameters
// are set by name; one left unset keeps its last value. Must not outlive its Database.
#include "kestro/core/Value.h"
#include "kestro/db/Params.h"
#include "kestro/db/SQLDataSet.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {

class Database;
namespace detail {
class PreparedStatement;
}

class Statement {
public:
    explicit Statement(Database& db);
    Statement(Database& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Prepare(const std::string& sql);
    void SetParam(std::string_view name, Value value);
    void SetParams(const NamedParams& params);
    void ClearParams();
    const std::vector<std::string>& ParamNames() const { return FSql.Distinct; }
    // The value set for a parameter (name as in ParamNames, case ignored); nullptr when unset.
    const Value* ParamValue(std::string_view name) const;
    const std::string& SQL() const { return FSql.Original; }

    long long Execute(); // rows affected
    std::unique_ptr<SQLDataSet> Open();

private:
    Values OccurrenceValues() const;

    Database& FDb;
    ParsedSql FSql;
    Values FValues; // one per distinct name
    std::vector<bool> FSet;
    std::weak_ptr<detail::PreparedStatement> FPrepared;
};

} // namespace kestro::db
