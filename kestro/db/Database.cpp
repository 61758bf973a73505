/*
 * Routes SQL to one of two connections: the main one, and a read-only snapshot attached on first
 * use. Nested transactions are counted, not opened: FDepth and FSnapshotDepth say how many callers
 * are inside, and only the outermost call reaches the engine. Work on the main connection outside
 * a transaction goes through InWork, which commits it at once or rolls it back. Open must come
 * first, since Main throws while nothing is attached.
 */
#include "kestro/db/Database.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Connection.h"
#include "kestro/db/SqlKind.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

namespace kestro::db {

namespace {

// The environment wins over the prompt, and a user without a password gives an empty one. A prompt
// left unanswered ends in EAbort, while having no prompt at all is an ordinary error.
std::optional<Credentials> ServerCredentials(const std::string& server, const CredentialsPrompt& prompt) {
    const char* user = std::getenv("OVEX_DB_USER");
    const char* password = std::getenv("OVEX_DB_PASSWORD");
    if (user && *user) return Credentials{user, password ? password : ""};
    if (prompt) {
        if (auto given = prompt(server); given && !given->User.empty()) return given;
        throw EAbort();
    }
    throw Exception(fmt::format("Usuário e senha do servidor {} não informados (OVEX_DB_USER e OVEX_DB_PASSWORD)", server));
}

// Accepts only a whole number from 0 to 3600: "30" gives 30, while "30s" (text left over) and
// "4000" (out of range) fall back to 5.
int LockTimeoutPadrao() {
    if (const char* env = std::getenv("OVEX_LOCK_TIMEOUT"); env && *env) {
        char* end = nullptr;
        const long value = std::strtol(env, &end, 10);
        if (end && *end == '\0' && value >= 0 && value <= 3600) return int(value);
    }
    return 5;
}

} // namespace

Database::Database() = default;

Database::~Database() {
    try {
        Close();
    } catch (...) {
        // Destroying: the engine drops what was not committed.
    }
}

void Database::CreateDatabase(const std::string& path) { detail::CreateDatabaseFile(path); }

// Checks a connection text without attaching. The connect string is built only for the exception
// it throws on a value that cannot be quoted.
void Database::VerificarCaminho(const std::string& connection) {
    const ConnectionTarget target = ParseConnectionText(connection);
    detail::PrepararNomeArquivo(target.Service);
    (void)SociConnectString(target, std::nullopt);
}

void Database::Open(const std::string& connection, CredentialsPrompt prompt) {
    Abrir(connection, std::move(prompt), false);
}

void Database::OpenCriando(const std::string& connection, CredentialsPrompt prompt) {
    Abrir(connection, std::move(prompt), true);
}

// The old connection is closed first, so a failure here leaves the database closed. A missing
// local file is created along with its folders; a missing server file only when criarNoServidor is
// set.
void Database::Abrir(const std::string& connection, CredentialsPrompt prompt, bool criarNoServidor) {
    Close();
    ConnectionTarget target = ParseConnectionText(connection);
    std::optional<Credentials> credentials;
    if (target.Remote) credentials = ServerCredentials(target.Service, prompt);
    // What the engine cannot take is refused before anything is created.
    detail::PrepararNomeArquivo(target.Service);
    std::string connect = SociConnectString(target, credentials);
    if (!target.Remote && !std::filesystem::exists(target.Service)) {
        std::filesystem::path parent = std::filesystem::path(target.Service).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
        CreateDatabase(target.Service);
    }
    // A negative value means no timeout was chosen. Once resolved it survives Close and serves
    // later opens.
    if (FLockTimeout < 0) FLockTimeout = LockTimeoutPadrao();
    try {
        FMain = std::make_unique<detail::Connection>(connect, FLockTimeout);
    } catch (const EDatabaseError& e) {
        // The server says so in the system's words: its file is not there.
        if (!criarNoServidor || !target.Remote || e.EngineText().find("No such file or directory") == std::string::npos)
            throw;
        detail::CreateDatabaseFile(target.Service, credentials);
        FMain = std::make_unique<detail::Connection>(connect, FLockTimeout);
    }
    FConnect = std::move(connect);
    FDisplay = target.Service;
    FCredentials = std::move(credentials);
}

// The new object gets its own main connection and transaction depths. It also takes the connect
// text and credentials, which it needs to attach a snapshot or run a backup itself.
std::unique_ptr<Database> Database::OutraConexao(int lockTimeoutSeconds) const {
    if (!FMain) throw Exception("O banco de dados não está aberto");
    auto outra = std::make_unique<Database>();
    outra->SetLockTimeout(lockTimeoutSeconds);
    outra->FMain = std::make_unique<detail::Connection>(FConnect, outra->FLockTimeout);
    outra->FConnect = FConnect;
    outra->FDisplay = FDisplay;
    outra->FCredentials = FCredentials;
    return outra;
}

void Database::Close() {
    FSnapshot.reset();
    FSnapshotDepth = 0;
    FDepth = 0;
    FRollbackOnly = false;
    FMain.reset();
    FConnect.clear();
    FDisplay.clear();
    FCredentials.reset();
}

void Database::BackupPeloServidor(const std::string& arquivoNoServidor) {
    Main();
    if (!FCredentials) throw Exception("A cópia de segurança pelo servidor só existe para um banco num servidor");
    detail::BackupServidor(FDisplay, *FCredentials, arquivoNoServidor);
}

detail::Connection& Database::Main() {
    if (!FMain) throw Exception("O banco de dados não está aberto");
    return *FMain;
}

// The depth rises only after Begin succeeds, so a failed start leaves no transaction counted.
void Database::StartTransaction(int, bool, bool) {
    if (FDepth == 0) {
        detail::Connection& c = Main();
        c.Rollback(); // nothing may be pending here; never adopt leftover work
        c.Begin();
        FRollbackOnly = false;
    }
    ++FDepth;
}

// An inner commit only lowers the depth. After Start, Start, RollBack, Commit the depth goes 2, 1,
// 0, and the last call finds FRollbackOnly set, undoes everything and throws.
void Database::Commit(int) {
    if (FDepth == 0) throw Exception("Não há transação aberta para confirmar");
    if (FDepth > 1) {
        --FDepth;
        return;
    }
    FDepth = 0;
    detail::Connection& c = Main();
    if (FRollbackOnly) {
        FRollbackOnly = false;
        c.Rollback();
        throw Exception("A transação foi desfeita porque uma etapa interna falhou e foi cancelada; nada foi gravado.");
    }
    try {
        c.Commit();
    } catch (...) {
        // A second failure is swallowed so that the caller sees the commit's own error.
        try {
            c.Rollback();
        } catch (...) {
        }
        throw;
    }
}

// Does nothing at depth 0, so it may be called after a Commit that threw. An inner call cannot
// undo its part alone: it marks the whole transaction to be undone.
void Database::RollBack(int) {
    if (FDepth == 0) return;
    if (FDepth > 1) {
        --FDepth;
        FRollbackOnly = true;
        return;
    }
    FDepth = 0;
    FRollbackOnly = false;
    Main().Rollback();
}

bool Database::InTransaction(int) const { return FDepth > 0; }

// Nested calls share the first call's transaction and so its view of the data. The connection is
// kept after CommitRO for the next report.
void Database::StartTransactionRO(int) {
    if (FSnapshotDepth == 0) {
        Main();
        if (!FSnapshot) {
            FSnapshot = std::make_unique<detail::Connection>(FConnect, FLockTimeout);
            FSnapshot->SetSomenteLeitura(true); // a report's snapshot never writes
        }
        FSnapshot->Rollback();
        FSnapshot->Begin();
    }
    ++FSnapshotDepth;
}

void Database::CommitRO(int) {
    if (FSnapshotDepth == 0) throw Exception("Não há transação de leitura aberta para encerrar");
    if (--FSnapshotDepth == 0) FSnapshot->Commit();
}

bool Database::InTransactionRO(int) const { return FSnapshotDepth > 0; }

// Inside an open transaction nothing is committed or undone here: an exception passes to the
// caller, who must call RollBack.
void Database::InWork(const std::function<void(detail::Connection&)>& work) {
    detail::Connection& c = Main();
    if (FDepth > 0) {
        work(c);
        return;
    }
    try {
        work(c);
        c.Commit();
    } catch (...) {
        try {
            c.Rollback();
        } catch (...) {
        }
        throw;
    }
}

long long Database::Run(const std::string& sql, const Params& params, SQLDataSet* out) {
    if (detail::IsDdl(sql)) {
        bool none = params.ByName() ? params.Named().empty() : params.List().empty();
        if (!none) throw Exception("Instruções de estrutura (DDL) não aceitam parâmetros");
        // Cached statements were compiled against the old structure, so both caches are emptied
        // before it changes.
        ClearStatementCache();
        InWork([&](detail::Connection& c) { c.ExecuteRaw(sql); });
        if (out) out->Reset({}, params);
        return 0;
    }
    ParsedSql parsed = ParseSql(sql);
    Values values = BindValues(parsed, params);
    if (out) out->Reset({}, params);
    long long rows = 0;
    // With a write transaction open, even a query runs on the main connection, so it sees rows not
    // yet committed.
    if (FSnapshotDepth > 0 && FDepth == 0 && detail::IsQuery(parsed.Text)) {
        auto prepared = FSnapshot->Prepare(parsed);
        return FSnapshot->Run(*prepared, values, out);
    }
    InWork([&](detail::Connection& c) {
        auto prepared = c.Prepare(parsed);
        rows = c.Run(*prepared, values, out);
    });
    return rows;
}

// The caller keeps only a weak reference, so clearing the cache can free the statement; lock then
// fails and the text is prepared again. The local shared pointer keeps it alive during the run.
long long Database::RunPrepared(const ParsedSql& sql, std::weak_ptr<detail::PreparedStatement>& prepared,
                                std::span<const Value* const> values, SQLDataSet* out, bool contar) {
    auto run = [&](detail::Connection& c) {
        std::shared_ptr<detail::PreparedStatement> statement = prepared.lock();
        if (!statement) {
            statement = c.Prepare(sql);
            prepared = statement;
        }
        return c.Run(*statement, values, out, contar);
    };
    // The loops of writes run inside transaction 1: no wrapper on that path.
    if (FDepth > 0) return run(Main());
    long long rows = 0;
    InWork([&](detail::Connection& c) { rows = run(c); });
    return rows;
}

void Database::Prepare(const ParsedSql& sql, std::weak_ptr<detail::PreparedStatement>& prepared) {
    InWork([&](detail::Connection& c) { prepared = c.Prepare(sql); });
}

void Database::ExecutarDDL(const std::string& sql) {
    if (detail::IsDdl(sql)) ClearStatementCache();
    InWork([&](detail::Connection& c) { c.ExecuteRaw(sql); });
}

// Refused at depth 0 because a savepoint lives only within its transaction. It skips InWork, which
// would add nothing inside one.
void Database::ExecuteControl(const std::string& sql) {
    if (FDepth == 0) throw Exception("Ponto de salvamento fora de uma transação");
    Main().ExecuteRaw(sql);
}

void Database::ClearStatementCache() {
    if (FMain) FMain->ClearCache();
    if (FSnapshot) FSnapshot->ClearCache();
}

std::size_t Database::StatementCacheSize() const { return FMain ? FMain->CacheSize() : 0; }

} // namespace kestro::db
