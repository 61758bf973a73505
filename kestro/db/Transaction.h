#pragma once
// Scopes over transaction 1: a guard that rolls back unless committed, and a savepoint that
// leaves nothing behind unless released, whatever the caller does afterwards.
#include <string>

namespace kestro::db {

class Database;

class TransactionGuard {
public:
    explicit TransactionGuard(Database& db, int id = 1);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    void Commit();

private:
    Database& FDb;
    int FId;
    bool FDone = false;
};

// The read-only snapshot of a report (StartTransactionRO) for a scope: its queries see one
// consistent state of the database, and it ends with the scope however the scope is left.
class TransacaoLeitura {
public:
    explicit TransacaoLeitura(Database& db, int id = 1);
    ~TransacaoLeitura();
    TransacaoLeitura(const TransacaoLeitura&) = delete;
    TransacaoLeitura& operator=(const TransacaoLeitura&) = delete;

private:
    Database& FDb;
    int FId;
};

class Savepoint {
public:
    // Inside the open transaction 1; when none is open it opens one of its own.
    explicit Savepoint(Database& db);
    ~Savepoint(); // undoes everything since the savepoint unless released
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void Release();

private:
    Database& FDb;
    std::string FName;
    bool FOwnsTransaction = false;
    bool FDone = false;
};

} // namespace kestro::db
