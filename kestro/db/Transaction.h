#pragma once
// Scopes over transaction 1: a guard that rolls back unless committed, and a savepoint that
// leaves nothing behind unless released, whatever the caller does afterwards; and the read-only
// snapshot a report reads from, closed however the report ends.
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

class LeituraGuard {
public:
    explicit LeituraGuard(Database& db, int id = 1);
    ~LeituraGuard();
    LeituraGuard(const LeituraGuard&) = delete;
    LeituraGuard& operator=(const LeituraGuard&) = delete;

private:
    Database& FDb;
    int FId;
};

} // namespace kestro::db
