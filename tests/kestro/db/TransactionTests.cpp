// Transaction 1 with nesting, the guards, savepoints, statements outside any transaction and the
// read-only snapshot. A second connection plays the other workstation that must not see
// uncommitted work.
#include "kestro/core/Exception.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "ItemTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace kestro::db::testing {
namespace {

using Transactions = ItemTable;

TEST_F(Transactions, OnlyTheOutermostCommitCommits) {
    auto other = OpenSecondConnection();
    Db().StartTransaction(1);
    Insert(1);
    Db().StartTransaction(1);
    Db().StartTransaction(1);
    Insert(2);
    Db().Commit(1);
    Db().Commit(1);
    EXPECT_TRUE(Db().InTransaction(1));
    EXPECT_EQ(Count(*other), 0); // inner commits wrote nothing yet
    Db().Commit(1);
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(*other), 2);
    EXPECT_THROW(Db().Commit(1), Exception);
}

TEST_F(Transactions, OuterRollBackUndoesInnerCommittedWork) {
    Db().StartTransaction(1);
    Db().StartTransaction(1);
    Insert(1);
    Db().Commit(1);
    Insert(2);
    Db().RollBack(1);
    EXPECT_EQ(Count(), 0);
    Db().RollBack(1); // nothing open: nothing to do
}

TEST_F(Transactions, InnerRollBackDoomsTheOuterCommit) {
    Db().StartTransaction(1);
    Insert(1);
    Db().StartTransaction(1);
    Insert(2);
    Db().RollBack(1);
    Insert(3); // the caller carries on, unaware
    try {
        Db().Commit(1);
        ADD_FAILURE() << "commit of a doomed transaction succeeded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().rfind("A transação foi desfeita", 0), 0u) << e.Message();
    }
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(), 0);
    // The next transaction starts clean.
    Db().StartTransaction(1);
    Insert(4);
    Db().Commit(1);
    EXPECT_EQ(Count(), 1);
}

TEST_F(Transactions, FailedStatementInsideTransactionLeavesTheDatabaseAsItWas) {
    Insert(1, "antes");
    Db().StartTransaction(1);
    try {
        Db().ExecutarSQLDireto("UPDATE ITEM SET NOME = 'depois'");
        Insert(2);
        Insert(1); // duplicate key
        Db().Commit(1);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErroBanco(), TipoErroBanco::ChaveDuplicada);
        Db().RollBack(1);
    }
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = 1"), Value("antes"));
}

TEST_F(Transactions, StatementsOutsideTransactionCommitAtOnceAndAlone) {
    auto other = OpenSecondConnection();
    Insert(1);
    EXPECT_EQ(Count(*other), 1);
    // Another connection's open work is neither joined nor committed by ours.
    other->StartTransaction(1);
    Insert(*other, 2);
    Insert(3);
    EXPECT_EQ(Count(), 2);
    other->RollBack(1);
    EXPECT_EQ(Count(), 2);
    EXPECT_THROW(Insert(1), EDatabaseError); // a failed autocommit statement leaves nothing open
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(*other), 2);
}

TEST_F(Transactions, GuardRollsBackUnlessCommitted) {
    {
        TransactionGuard guard(Db());
        Insert(1);
    }
    EXPECT_EQ(Count(), 0);
    {
        TransactionGuard guard(Db());
        Insert(2);
        guard.Commit();
    }
    EXPECT_EQ(Count(), 1);
    try {
        TransactionGuard guard(Db());
        Insert(3);
        throw Exception("falhou");
    } catch (const Exception&) {
    }
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(), 1);
}

TEST_F(Transactions, SavepointUndoesOnlyItsOwnPart) {
    Db().StartTransaction(1);
    Insert(1);
    {
        Savepoint sp(Db());
        Insert(2);
    } // not released
    {
        Savepoint sp(Db());
        Insert(3);
        sp.Release();
    }
    Db().Commit(1);
    auto ds = Db().ExecutarSQL("select CODIGO from ITEM order by CODIGO");
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->Row(0)[0], Value(1));
    EXPECT_EQ(ds->Row(1)[0], Value(3));
}

TEST_F(Transactions, SavepointWithoutTransactionOpensItsOwn) {
    {
        Savepoint sp(Db());
        EXPECT_TRUE(Db().InTransaction(1));
        Insert(1);
    }
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(), 0);
    {
        Savepoint sp(Db());
        Insert(2);
        sp.Release();
    }
    EXPECT_FALSE(Db().InTransaction(1));
    EXPECT_EQ(Count(), 1);
}

TEST_F(Transactions, ReadOnlySnapshotSeesTheDatabaseAsItWasAtItsStart) {
    auto other = OpenSecondConnection();
    Insert(1);
    Db().StartTransactionRO(1);
    Insert(*other, 2);
    EXPECT_EQ(Count(), 1);       // the report's reads stay consistent
    Insert(3);                   // writes still go through the write connection
    EXPECT_EQ(Count(*other), 3);
    Db().CommitRO(1);
    EXPECT_FALSE(Db().InTransactionRO(1));
    EXPECT_EQ(Count(), 3);
}

TEST_F(Transactions, TheReportsSnapshotReadsOnlyAndEndsWithItsScope) {
    Insert(1);
    {
        const LeituraGuard leitura(Db());
        EXPECT_TRUE(Db().InTransactionRO(1));
        EXPECT_EQ(Count(), 1);
        // A read that would lock rows needs a transaction that may write: refused here.
        EXPECT_THROW(Db().ExecutarSQL("select CODIGO from ITEM with lock"), Exception);
    }
    EXPECT_FALSE(Db().InTransactionRO(1));
}

} // namespace
} // namespace kestro::db::testing

namespace kestro::db::testing {
namespace {

// Another workstation holds an uncommitted change: a writer waits the set time at most, then the
// whole transaction fails as a lock, with the text a person can act on, and the row stays as the
// other left it.
TEST_F(Transactions, ALockWaitIsBoundedAndToldAsALock) {
    Insert(1, "antes");
    auto other = OpenSecondConnection();
    other->StartTransaction(1);
    other->ExecutarSQLDireto("update ITEM set NOME = 'outro' where CODIGO = 1");

    Database segundo;
    segundo.SetLockTimeout(1);
    segundo.Open(DatabasePath());
    EXPECT_EQ(segundo.LockTimeout(), 1);
    for (const char* sql : {"update ITEM set NOME = 'meu' where CODIGO = 1", "delete from ITEM where CODIGO = 1"}) {
        SCOPED_TRACE(sql);
        segundo.StartTransaction(1);
        Insert(segundo, 2);
        const auto inicio = std::chrono::steady_clock::now();
        try {
            segundo.ExecutarSQLDireto(sql);
            ADD_FAILURE() << "no lock";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErroBanco(), TipoErroBanco::Bloqueio);
            EXPECT_EQ(e.Message().rfind(
                          "Registro bloqueado: outro usuário está alterando os mesmos dados. Tente novamente.", 0),
                      0u)
                << e.Message();
            EXPECT_EQ(e.Message().find("update ITEM"), std::string::npos) << e.Message();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
        segundo.RollBack(1);
    }
    other->Commit(1);
    EXPECT_EQ(Count(), 1); // the rolled back insert of the second workstation is gone
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = 1").AsString(), "outro");
}

// The engine shuts a connection under the work (Ctrl-C in the embedded engine, a server that goes
// down): the statement running fails as a lost connection, every one afterwards too, and nothing
// thrown from a destructor while that failure unwinds ends the program.
TEST_F(Transactions, AConnectionShutUnderTheWorkFailsWithoutEndingTheProgram) {
    Insert(1);
    auto preparada = std::make_unique<Statement>(Db(), "select NOME from ITEM where CODIGO = :C");
    preparada->SetParam("C", 1);
    EXPECT_EQ(preparada->Open()->RecordCount(), 1);
    const Value eu = Db().PegarValorCampo("RDB$DATABASE", "CURRENT_CONNECTION", "");
    auto other = OpenSecondConnection();
    std::thread corta([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->ExecutarSQLDireto("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", eu}});
    });
    Db().StartTransaction(1);
    // Long enough to be running when the connection is shut.
    EXPECT_THROW(Db().ExecutarDDL("execute block as declare i integer = 0; begin while (i < 2000000000) do "
                                  "i = i + 1; end"),
                 EDatabaseError);
    corta.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(Savepoint ponto(Db()), EDatabaseError);
        EXPECT_THROW(Db().ExecutarDDL("create table OUTRA (A integer)"), EDatabaseError);
        EXPECT_THROW(Db().ExecutarSQL("select CODIGO from ITEM where CODIGO > :C", {{"C", i}}), EDatabaseError);
        EXPECT_THROW(preparada->Open(), EDatabaseError);
    }
    preparada.reset();
    EXPECT_NO_THROW(Db().Close());
}

} // namespace
} // namespace kestro::db::testing
