#include "kestro/db/Transaction.h"

#include "kestro/db/Database.h"

namespace kestro::db {

TransactionGuard::TransactionGuard(Database& db, int id) : FDb(db), FId(id) { FDb.StartTransaction(FId); }

TransactionGuard::~TransactionGuard() {
    if (FDone) return;
    try {
        FDb.RollBack(FId);
    } catch (...) {
        // Unwinding already: the engine drops the work with the failed transaction.
    }
}

LeituraGuard::LeituraGuard(Database& db, int id) : FDb(db), FId(id) { FDb.StartTransactionRO(FId); }

LeituraGuard::~LeituraGuard() {
    try {
        FDb.CommitRO(FId);
    } catch (...) {
        // Only read: nothing of the snapshot is kept either way.
    }
}

void TransactionGuard::Commit() {
    FDone = true; // a failed commit has rolled back already
    FDb.Commit(FId);
}

Savepoint::Savepoint(Database& db) : FDb(db), FOwnsTransaction(!db.InTransaction(1)) {
    if (FOwnsTransaction) FDb.StartTransaction(1);
    try {
        FName = FDb.NextSavepointName();
        FDb.ExecuteControl("SAVEPOINT " + FName);
    } catch (...) {
        if (FOwnsTransaction) FDb.RollBack(1);
        throw;
    }
}

Savepoint::~Savepoint() {
    if (FDone) return;
    try {
        FDb.ExecuteControl("ROLLBACK TO SAVEPOINT " + FName);
        FDb.ExecuteControl("RELEASE SAVEPOINT " + FName);
    } catch (...) {
        // The work could not be undone in part: doom the whole transaction instead.
        FDb.MarkRollbackOnly();
    }
    if (FOwnsTransaction) {
        try {
            FDb.RollBack(1);
        } catch (...) {
        }
    }
}

void Savepoint::Release() {
    FDone = true;
    try {
        FDb.ExecuteControl("RELEASE SAVEPOINT " + FName);
    } catch (...) {
        FDb.MarkRollbackOnly();
        if (FOwnsTransaction) FDb.RollBack(1);
        throw;
    }
    if (FOwnsTransaction) FDb.Commit(1);
}

} // namespace kestro::db
