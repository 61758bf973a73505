#pragma once
// A statement prepared once and run many times with new values (loops of inserts). Parameters
// are set by name, or by the position ParamIndex gives for a name (what a loop over many rows
// should use); one left unset keeps its last value. Must not outlive its Database.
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
    // The position of a parameter (name as written, case ignored, ":" allowed); an unknown name
    // is an error.
    std::size_t ParamIndex(std::string_view name) const;
    void SetParam(std::size_t index, Value value);
    void SetParams(const NamedParams& params);
    void ClearParams();
    const std::vector<std::string>& ParamNames() const { return FSql.Distinct; }
    // The value set for a parameter (name as in ParamNames, case ignored); nullptr when unset.
    const Value* ParamValue(std::string_view name) const;
    const std::string& SQL() const { return FSql.Original; }

    long long Execute(); // rows affected
    // Runs without asking the engine how many rows changed: a loop of writes that does not use
    // the count saves a request per row.
    void Run();
    std::unique_ptr<SQLDataSet> Open();

private:
    void VerificarValores() const;

    Database& FDb;
    ParsedSql FSql;
    Values FValues; // one per distinct name
    std::vector<bool> FSet;
    std::vector<const Value*> FOcorrencias; // into FValues, one per occurrence
    std::weak_ptr<detail::PreparedStatement> FPrepared;
};

// The position of `name` among a statement's distinct parameter names (upper case, in order);
// ":" and blanks around are ignored, case too. Throws for a name the statement does not have.
std::size_t IndiceParametro(const std::vector<std::string>& distintos, std::string_view name);

} // namespace kestro::db
