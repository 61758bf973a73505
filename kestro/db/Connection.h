#pragma once
// One attachment to Firebird with its cache of prepared statements. SOCI attaches and keeps the
// transaction; statements run on the engine's own client calls, so that a write pays for nothing
// it does not use (no cursor to close, no count of rows unless asked). Internal to kestro/db: the
// rest of the system reaches the database through Database.
#include "kestro/db/ConnectionString.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Params.h"
#include "kestro/db/SQLDataSet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestro::db::detail {

class PreparedStatement; // holds the engine's statement; defined in Connection.cpp

// One value per occurrence of a parameter, in text order.
using ValoresRef = std::span<const Value* const>;

class Connection {
public:
    // `sociConnect` holds the credentials: it is used to attach and is not kept. A transaction
    // waits on another's lock for `lockTimeoutSeconds` at most (0: fails at once).
    explicit Connection(const std::string& sociConnect, int lockTimeoutSeconds = 5);
    ~Connection(); // rolls back what is still open: the engine would otherwise commit it
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Begin();
    // Every transaction this connection starts from now on reads only (the reports' snapshot).
    void SetSomenteLeitura(bool on);
    void Commit();
    void Rollback();

    // A prepared statement for the text, from the cache when `cache` is set.
    std::shared_ptr<PreparedStatement> Prepare(const ParsedSql& sql, bool cache = true);
    // Binds one value per occurrence and runs; the rows go to `out` when given. Rows affected (or
    // read); without `contar` the engine is not asked how many rows changed and 0 is given.
    long long Run(PreparedStatement& statement, ValoresRef values, SQLDataSet* out, bool contar = true);
    long long Run(PreparedStatement& statement, const Values& values, SQLDataSet* out);
    // A query read row by row: Open runs it, Fetch gives the next row (false at the end, where the
    // cursor is closed), Close ends it early and never fails.
    void Open(PreparedStatement& statement, ValoresRef values);
    bool Fetch(PreparedStatement& statement, Values& row);
    static void Close(PreparedStatement& statement) noexcept;
    static const std::vector<SQLColumn>& Columns(const PreparedStatement& statement);
    // Each parameter as a PSQL declaration would type it ("NUMERIC(18,2)", "VARCHAR(40) CHARACTER
    // SET UTF8"), empty for one that has no such type (a "? is null" mark), with the bytes it
    // takes in the engine's message.
    struct DeclaracaoParametro {
        std::string Tipo;
        int Bytes = 0;
    };
    static std::vector<DeclaracaoParametro> ParamDeclarations(const PreparedStatement& statement);
    // A statement without parameters, not cached (DDL, savepoints).
    void ExecuteRaw(const std::string& sql);
    void ClearCache();
    std::size_t CacheSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// The kind of failure an engine status vector (ISC_STATUS values up to isc_arg_end) tells.
TipoErroBanco Classify(const std::vector<std::intptr_t>& status);

// The engine's text without the statement and the values SOCI appends to it.
std::string EngineText(std::string text);

// A failure of SOCI or the engine as EDatabaseError; call only inside a catch block.
[[noreturn]] void RethrowAsDatabaseError(const std::string& sql);

// Creates an empty UTF8 database: a file of the embedded engine, or "host:/path" on a server
// with the server's credentials.
void CreateDatabaseFile(const std::string& path, const std::optional<Credentials>& credentials = std::nullopt);
// A backup of the server's database "host[/port]:path" into `file`, a path on the server.
void BackupServidor(const std::string& service, const Credentials& credentials, const std::string& file);

// Refuses a name that is not UTF-8, and makes sure the engine can read an accented one.
void PrepararNomeArquivo(const std::string& path);

} // namespace kestro::db::detail
