#pragma once
// The framework's shared connection (nDMConexao): transaction 1 with nesting, a read-only
// snapshot for reports, and the SQL services the business code calls. Values always reach the
// engine as bound parameters; see SqlText.h for the places that build SQL text.
#include "kestro/core/Value.h"
#include "kestro/db/ConnectionString.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Params.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kestro::db {

namespace detail {
class Connection;
class PreparedStatement;
} // namespace detail

class Database {
public:
    Database();
    ~Database(); // open work is rolled back, never committed
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A local path opens the embedded engine and creates the file when missing; "host:/path" or
    // "host/port:alias" reaches a server with credentials from the environment or `prompt`.
    void Open(const std::string& connection, CredentialsPrompt prompt = {});
    // Open, and on a server a database that does not exist yet is created first (a local file
    // is always created when missing).
    void OpenCriando(const std::string& connection, CredentialsPrompt prompt = {});
    bool Remote() const { return FCredentials.has_value(); }
    // A backup made by the server of the open database (its services), into a file on the server.
    void BackupPeloServidor(const std::string& arquivoNoServidor);
    void Close();
    bool Connected() const { return FMain != nullptr; }
    // What was opened, without credentials (for messages and the title bar).
    const std::string& ConnectionText() const { return FDisplay; }
    // Another connection to the same database with the same credentials, waiting on locks
    // `lockTimeoutSeconds` at most.
    std::unique_ptr<Database> OutraConexao(int lockTimeoutSeconds) const;
    static void CreateDatabase(const std::string& path);
    // Throws kestro::Exception, before anything is created, for a path the engine cannot take.
    static void VerificarCaminho(const std::string& connection);

    // How long a statement waits on a row another connection has changed and not committed, in
    // seconds, before it fails with "Registro bloqueado..." (0: at once). From OVEX_LOCK_TIMEOUT
    // when set, else 5; a change applies to the connections opened after it.
    void SetLockTimeout(int seconds) { FLockTimeout = seconds < 0 ? 0 : seconds; }
    int LockTimeout() const { return FLockTimeout; }

    // Transaction 1. Every id names the same one write transaction: a start inside it nests; only
    // the outermost Commit commits. An inner RollBack dooms it: the outermost level then rolls
    // back and its Commit raises. Outside it every statement commits on its own at once.
    void StartTransaction(int id = 1, bool = true, bool = false);
    void Commit(int id = 1);
    void RollBack(int id = 1); // nothing to do when no transaction is open
    bool InTransaction(int id = 1) const;
    int TransactionDepth() const { return FDepth; }

    // A consistent snapshot for reports: queries (select/with) read from it while it is open and
    // transaction 1 is not; everything else still goes to the write connection.
    void StartTransactionRO(int id = 1);
    void CommitRO(int id = 1);
    bool InTransactionRO(int id = 1) const;

    std::unique_ptr<SQLDataSet> ExecutarSQL(const std::string& sql, const NamedParams& params = {});
    std::unique_ptr<SQLDataSet> ExecutarSQL(const std::string& sql, const Values& values, Binding binding);
    static void DestruirSQL(std::unique_ptr<SQLDataSet>& ds) { ds.reset(); }
    // Runs the set's statement again, with new values or with the last ones.
    void RefreshSQL(SQLDataSet& ds);
    void RefreshSQL(SQLDataSet& ds, const NamedParams& params);
    void RefreshSQL(SQLDataSet& ds, const Values& values, Binding binding);

    // Rows affected.
    long long ExecutarSQLDireto(const std::string& sql, const NamedParams& params = {});
    long long ExecutarSQLDireto(const std::string& sql, const Values& values, Binding binding);

    // `columns` may be expressions written by our code ("SUM(VALOR)"); `where` may be empty.
    // First row's first column, Null when no row matches.
    Value PegarValorCampo(const std::string& table, const std::string& columns, const std::string& where,
                          const NamedParams& params = {});
    Value PegarValorCampo(const std::string& table, const std::string& columns, const std::string& where,
                          const Values& values, Binding binding);
    // First row's columns, all Null when no row matches.
    Values PegarValoresCampo(const std::string& table, const std::string& columns, const std::string& where,
                             const NamedParams& params = {});
    Values PegarValoresCampo(const std::string& table, const std::string& columns, const std::string& where,
                             const Values& values, Binding binding);
    bool PegarTemRegistro(const std::string& table, const std::string& column, const std::string& where,
                          const NamedParams& params = {});
    bool PegarTemRegistro(const std::string& table, const std::string& column, const std::string& where,
                          const Values& values, Binding binding);
    // Highest value of the column among the matching rows plus `step`, or start plus step when none.
    std::int64_t PegarProximoCodigo(const std::string& table, const std::string& column, const std::string& where,
                                    std::int64_t start = 0, std::int64_t step = 1, const NamedParams& params = {});
    // Sets one column of the matching rows; rows affected.
    long long UpDateValorCampo(const std::string& table, const std::string& column, const Value& value,
                               const std::string& where, const NamedParams& params = {});
    std::int64_t PegarProximaSequence(const std::string& generator);
    static std::string GetGenCommand(const std::string& generator) { return db::GetGenCommand(generator); }
    static std::string ValorParaSQL(const Value& value) { return db::ValorParaSQL(value); }

    // A statement as it stands, without parameters and not cached (schema steps, DDL).
    void ExecutarDDL(const std::string& sql);

    // Prepared statements are kept per connection; DDL through ExecutarSQLDireto clears them
    // because the engine refuses to alter a table that a prepared statement uses.
    void ClearStatementCache();
    std::size_t StatementCacheSize() const;

private:
    friend class Statement;
    friend class Savepoint;
    friend class Cursor;
    friend class BatchStatement;

    void Abrir(const std::string& connection, CredentialsPrompt prompt, bool criarNoServidor);
    detail::Connection& Main();
    long long Run(const std::string& sql, const Params& params, SQLDataSet* out);
    long long RunPrepared(const ParsedSql& sql, std::weak_ptr<detail::PreparedStatement>& prepared,
                          std::span<const Value* const> values, SQLDataSet* out, bool contar = true);
    void Prepare(const ParsedSql& sql, std::weak_ptr<detail::PreparedStatement>& prepared);
    // Inside transaction 1 when it is open, else in a short transaction committed at once.
    void InWork(const std::function<void(detail::Connection&)>& work);
    void ExecuteControl(const std::string& sql); // savepoints
    void MarkRollbackOnly() { if (FDepth > 0) FRollbackOnly = true; }
    std::string NextSavepointName() { return "OVEX_SP_" + std::to_string(++FSavepointSeq); }

    std::unique_ptr<detail::Connection> FMain;
    std::unique_ptr<detail::Connection> FSnapshot;
    std::string FConnect; // holds the credentials: kept to open the snapshot, never shown
    std::string FDisplay;
    std::optional<Credentials> FCredentials; // a server's; never shown
    int FDepth = 0;
    bool FRollbackOnly = false;
    int FSnapshotDepth = 0;
    int FSavepointSeq = 0;
    int FLockTimeout = -1; // -1: not set, the environment's or the default
};

} // namespace kestro::db
