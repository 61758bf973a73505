// Writes in blocks and reads row by row, over a real embedded database: the rows land as the
// statement would have written them one by one, a failure names its row and leaves nothing, and a
// block's own variables are never taken for parameters.
#include "kestro/core/Exception.h"
#include "kestro/db/BatchStatement.h"
#include "kestro/db/Cursor.h"
#include "kestro/db/Transaction.h"
#include "ItemTable.h"

#include <gtest/gtest.h>

namespace kestro::db::testing {
namespace {

using Lote = ItemTable;

// CODIGO is named twice: once as the key and once multiplied into GRANDE, so a single SetParam has
// to reach both places. The table name starts at character 12, right after "INSERT INTO ", and the
// twin statement of the first test relies on that position.
constexpr const char* InsertItem =
    "INSERT INTO ITEM (CODIGO, NOME, FLAG, VALOR, PRECO, DATA, MOMENTO, GRANDE, PEQUENO, GRUPO, QTD) "
    "VALUES (:CODIGO, :NOME, :FLAG, :VALOR, :PRECO, :DATA, :MOMENTO, :CODIGO * 1000000000, :PEQUENO, :GRUPO, :QTD)";

// Row i of the table of cases: every type, and a null every few rows in each nullable column.
void Linha(BatchStatement& lote, int i) {
    // Gives null when i is a multiple of cada. The periods differ by column so that nulls fall in
    // varied combinations: row 42 has NOME, DATA, PEQUENO and GRUPO null and the rest filled. The
    // null has to be set explicitly, because a parameter left alone keeps the value of the
    // previous row.
    auto nulo = [&](int cada, Value v) { return i % cada == 0 ? Value() : v; };
    lote.SetParam("CODIGO", i);
    lote.SetParam("NOME", nulo(7, Value("Ação nº " + std::to_string(i))));
    lote.SetParam("FLAG", nulo(5, Value(i % 2 ? "1" : "0")));
    lote.SetParam("VALOR", nulo(11, Value(i + 0.005))); // rounded on the decimal value
    // Eighths have an exact binary form, so PRECO can be compared for equality after the round
    // trip.
    lote.SetParam("PRECO", nulo(13, Value(i / 8.0)));
    lote.SetParam("DATA", nulo(3, Value(Date::FromYMD(2024, 1, 1).AddDays(i))));
    // The remainders keep hour and minute in range for every i: row 299 gives 11:59:07.
    lote.SetParam("MOMENTO", nulo(4, Value(DateTime(Date::FromYMD(2023, 12, 31), i % 24, i % 60, 7))));
    lote.SetParam("PEQUENO", nulo(6, Value(i % 300)));
    // Odd rows point to group 1 and even rows have none. GRUPO is a foreign key in ITEM, so the
    // value must be a group that exists there.
    lote.SetParam("GRUPO", nulo(2, Value(1)));
    lote.SetParam("QTD", i);
    lote.AddRow();
}

// Writes 300 rows with one Flush, then the same 300 with one Flush per row into ITEM2, and
// compares the two tables cell by cell. Any difference in conversion, rounding or null handling
// between the block path and the single-row path shows up as an unequal cell.
TEST_F(Lote, RowsLandAsOneByOneWithEveryTypeAndNull) {
    const int n = 300; // full blocks, then blocks of every smaller size
    BatchStatement lote(Db(), InsertItem);
    EXPECT_GE(lote.RowsPerBlock(), 8u);
    Db().StartTransaction(1);
    for (int i = 1; i <= n; ++i) Linha(lote, i);
    // All 300 rows are still waiting: AddRow only queues, and nothing is written when a block's
    // worth has gathered.
    EXPECT_EQ(lote.Pending(), std::size_t(n));
    lote.Flush();
    EXPECT_EQ(lote.Pending(), 0u);
    Db().Commit(1);

    // The same rows through the plain statement, into a twin table, must read back equal.
    Db().ExecutarSQLDireto("CREATE TABLE ITEM2 (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), FLAG CHAR(3), "
                           "VALOR NUMERIC(18,2), PRECO DOUBLE PRECISION, DATA DATE, MOMENTO TIMESTAMP, GRANDE BIGINT, "
                           "PEQUENO SMALLINT, GRUPO INTEGER, QTD INTEGER)");
    // Swaps the four letters of ITEM at position 12 for ITEM2. Both batches thus share the same
    // column list and parameters, and only the target table differs.
    BatchStatement um(Db(), std::string(InsertItem).replace(12, 4, "ITEM2"));
    Db().StartTransaction(1);
    for (int i = 1; i <= n; ++i) {
        Linha(um, i);
        um.Flush(); // one row: the statement itself
    }
    Db().Commit(1);
    // Rows are paired by position, so both reads need the same order. With select *, ITEM2 must
    // also declare its columns in the order ITEM has them.
    auto lidos = Db().ExecutarSQL("select * from ITEM order by CODIGO");
    auto esperados = Db().ExecutarSQL("select * from ITEM2 order by CODIGO");
    // The counts are asserted, not merely expected: a short result would otherwise be indexed past
    // its end in the loop below.
    ASSERT_EQ(lidos->RecordCount(), n);
    ASSERT_EQ(esperados->RecordCount(), n);
    for (int r = 0; r < n; ++r)
        for (std::size_t c = 0; c < lidos->ColumnCount(); ++c)
            ASSERT_EQ(lidos->Row(std::size_t(r))[c], esperados->Row(std::size_t(r))[c]) << r << " " << lidos->ColumnName(c);
    // 12 is not a multiple of 11, so VALOR is filled: 12.005 becomes 12.01 at two decimal places.
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "VALOR", "CODIGO = 12").AsFloat(), 12.01);
    // 300 * 1000000000 is far beyond 32 bits, so the product must be computed and read as a 64-bit
    // number.
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "GRANDE", "CODIGO = 300").AsInteger(), 300000000000LL);
    // The multiples of 7 up to 300 run from 7 to 294, which makes 42 null names.
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME is null").AsInteger(), n / 7);
}

TEST_F(Lote, AFailureNamesItsRowAndLeavesNothingOfTheFlush) {
    struct Caso {
        const char* Nome;
        // Tells whether the caller holds a transaction around both flushes. If not, each Flush has
        // to commit or undo its own work.
        bool EmTransacao;
        int Linhas;
        TipoErroBanco Tipo; // Outro: not the engine's, a value that does not fit
    };
    const Caso casos[] = {
        {"verificação no meio de um lote grande", true, 300, TipoErroBanco::Validacao},
        {"sem transação aberta", false, 300, TipoErroBanco::Validacao},
        {"um só bloco", true, 20, TipoErroBanco::Validacao},
        {"chave repetida", true, 300, TipoErroBanco::ChaveDuplicada},
        {"valor que não é número", true, 300, TipoErroBanco::Outro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Db().ExecutarSQLDireto("delete from ITEM");
        // Inserted before StartTransaction, so it is committed by itself and survives the rollback
        // at the end of the case.
        Insert(1000, "antes"); // committed before: stays
        if (c.EmTransacao) Db().StartTransaction(1);
        BatchStatement lote(Db(), "insert into ITEM (CODIGO, NOME, QTD) values (:CODIGO, :NOME, :QTD)");
        // NOME and QTD are set once and hold for all five rows, as values persist across AddRow.
        lote.SetParam("NOME", "primeiro");
        lote.SetParam("QTD", 1);
        for (int i = 1; i <= 5; ++i) {
            lote.SetParam("CODIGO", i);
            lote.AddRow();
        }
        lote.Flush(); // written: the failure below takes only its own rows
        // The bad row, counted from 1, is just past the middle: 151 of 300, or 11 of 20. Good rows
        // therefore stand on both sides of it.
        const int ruim = c.Linhas / 2 + 1;
        lote.SetParam("NOME", "segundo");
        for (int i = 1; i <= c.Linhas; ++i) {
            // Key 3 was written by the first flush, so it collides. The other keys run from 101 to
            // 400 at most, clear of both 1 to 5 and the 1000 inserted beforehand.
            lote.SetParam("CODIGO", i == ruim && c.Tipo == TipoErroBanco::ChaveDuplicada ? 3 : 100 + i);
            // Only the bad row of a case other than the duplicate key gets a bad quantity: "doze"
            // cannot become an integer, and -1 breaks the check on QTD. In the duplicate case QTD
            // stays valid, so that the key is the sole cause.
            lote.SetParam("QTD", i != ruim || c.Tipo == TipoErroBanco::ChaveDuplicada ? Value(i)
                                 : c.Tipo == TipoErroBanco::Outro                ? Value("doze")
                                                                                 : Value(-1));
            lote.AddRow();
        }
        try {
            lote.Flush();
            ADD_FAILURE() << "gravou";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErroBanco(), c.Tipo) << e.Message();
            // The row number counts within the whole flush, not within the block that failed:
            // "Linha 151 de 300 do lote".
            EXPECT_NE(e.Message().find("Linha " + std::to_string(ruim) + " de " + std::to_string(c.Linhas) + " do lote"),
                      std::string::npos)
                << e.Message();
            // The message also shows the row's parameters, here the key: 3 for the duplicate, 251
            // for row 151 and 111 for row 11.
            EXPECT_NE(e.Message().find("CODIGO = " + std::to_string(c.Tipo == TipoErroBanco::ChaveDuplicada ? 3 : 100 + ruim)),
                      std::string::npos)
                << e.Message();
        } catch (const Exception& e) {
            // An exception that is not an EDatabaseError is accepted only for "doze"; a validation
            // or key failure arriving here without its kind fails the test.
            EXPECT_EQ(c.Tipo, TipoErroBanco::Outro) << e.what();
            EXPECT_NE(std::string(e.what()).find("Linha " + std::to_string(ruim) + " de"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("doze"), std::string::npos) << e.what();
        }
        // The failed rows are dropped from the queue, so a later Flush does not send them again.
        EXPECT_EQ(lote.Pending(), 0u);
        // Zero means that the good rows ahead of the bad one were undone as well, not just the bad
        // row.
        EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'segundo'").AsInteger(), 0);
        EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'primeiro'").AsInteger(), 5);
        if (c.EmTransacao) Db().RollBack(1);
        // With a transaction, the rollback also takes the five rows of the first flush and leaves
        // only row 1000. Without one, those five were already committed, so 5 + 1 = 6.
        EXPECT_EQ(Count(), c.EmTransacao ? 1 : 6);
    }
}

// The rows replace others in one write: the delete before them and the rows stand or fall together,
// in one block or in many.
TEST_F(Lote, AStatementBeforeTheRowsIsPartOfTheSameWrite) {
    for (int linhas : {0, 1, 40, 600}) {
        SCOPED_TRACE(linhas);
        Db().ExecutarSQLDireto("delete from ITEM");
        Db().StartTransaction(1);
        for (int i = 1; i <= 10; ++i) Insert(i, "velho");
        Db().Commit(1);
        BatchStatement lote(Db(), "insert into ITEM (CODIGO, NOME, QTD) values (:C, 'novo', :Q)");
        // The failing round comes first and the good one reuses the same object, which shows that
        // a failed Flush leaves it fit for another write.
        for (bool falha : {true, false}) {
            // Removes the ten old rows, whose keys the new ones take again from 1 up. It has to
            // run ahead of the rows, or the first insert would repeat a key.
            lote.Before("delete from ITEM where CODIGO <= :ATE", {{"ATE", 10}});
            for (int i = 1; i <= linhas; ++i) {
                lote.SetParam("C", i);
                // The last row is the bad one, so with 600 rows the delete and 599 good rows
                // precede the failure and must all be undone.
                lote.SetParam("Q", falha && i == linhas ? -1 : i);
                lote.AddRow();
            }
            if (falha && linhas > 0) {
                EXPECT_THROW(lote.Flush(), EDatabaseError);
                EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'velho'").AsInteger(), 10);
                EXPECT_EQ(Count(), 10);
                continue;
            }
            // With no rows at all, Flush still runs the delete, and the table ends empty.
            lote.Flush();
            EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'velho'").AsInteger(), 0);
            EXPECT_EQ(Count(), linhas);
            break;
        }
    }
}

TEST_F(Lote, UpdatesAndDeletesGoInBlocksToo) {
    Db().StartTransaction(1);
    for (int i = 1; i <= 50; ++i) Insert(i, "velho");
    // CODIGO feeds both the new QTD and the key, and the closing semicolon is accepted.
    BatchStatement muda(Db(), "update ITEM set NOME = :NOME, QTD = :CODIGO where CODIGO = :CODIGO;");
    for (int i = 1; i <= 40; ++i) {
        muda.SetParam("CODIGO", i);
        // ParamIndex takes the name with its colon and in any case.
        muda.SetParam(muda.ParamIndex(":nome"), "novo " + std::to_string(i));
        muda.AddRow();
    }
    muda.Flush();
    BatchStatement apaga(Db(), "delete from ITEM where CODIGO = :C");
    for (int i = 31; i <= 45; ++i) {
        apaga.SetParam("C", i);
        apaga.AddRow();
    }
    apaga.Flush();
    Db().Commit(1);
    // The delete covers 31 to 45, fifteen of the fifty rows. Of the forty renamed ones, 31 to 40
    // go with it, which leaves thirty named "novo".
    EXPECT_EQ(Count(), 35);
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME starting 'novo' and QTD = CODIGO").AsInteger(), 30);
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = 17"), Value("novo 17"));

    // A select is refused as soon as it is constructed, while a returning clause passes
    // construction and AddRow and is refused only at Flush.
    EXPECT_THROW(BatchStatement(Db(), "select CODIGO from ITEM"), Exception);
    BatchStatement volta(Db(), "insert into ITEM (CODIGO) values (:C) returning CODIGO");
    volta.SetParam("C", 99);
    volta.AddRow();
    EXPECT_THROW(volta.Flush(), Exception);
    BatchStatement falta(Db(), "insert into ITEM (CODIGO, NOME) values (:C, :N)");
    falta.SetParam("C", 1);
    EXPECT_THROW(falta.AddRow(), Exception); // :N never set
}

TEST_F(Lote, ACursorReadsRowByRowBesideAnother) {
    Db().StartTransaction(1);
    for (int i = 1; i <= 500; ++i) Insert(i, i % 2 ? "ímpar" : "par");
    Db().Commit(1);
    EXPECT_THROW(Cursor(Db(), "select CODIGO from ITEM"), Exception); // outside a transaction
    Db().StartTransaction(1);
    {
        // The inner scope matters: the cursors are gone before the commit that follows it. Two of
        // them stay open together in one transaction, each keeping its own position.
        Cursor impares(Db(), "select CODIGO, NOME from ITEM where NOME = :N order by CODIGO", {{"N", "ímpar"}});
        Cursor pares(Db(), "select CODIGO from ITEM where NOME = :N order by CODIGO", {{"N", "par"}});
        EXPECT_EQ(impares.ColumnIndex("nome"), 1);
        long long soma = 0;
        int linhas = 0;
        while (impares.Next()) {
            ASSERT_TRUE(pares.Next());
            // The cursors advance in step, so each odd code meets the even one after it: 1 with 2,
            // 3 with 4, up to 499 with 500.
            EXPECT_EQ(pares.Field(0).AsInteger(), impares.FieldByName("CODIGO").AsInteger() + 1);
            soma += impares.Row()[0].AsInteger();
            ++linhas;
        }
        EXPECT_TRUE(impares.Eof());
        // Calling Next again after the end keeps returning false and does not throw.
        EXPECT_FALSE(impares.Next());
        EXPECT_FALSE(pares.Next());
        EXPECT_EQ(linhas, 250);
        // The sum of the first 250 odd numbers is 250 squared, 62500.
        EXPECT_EQ(soma, 250LL * 250);
        EXPECT_THROW(impares.FieldByName("NADA"), Exception);
        // Let go half-way, it leaves nothing open behind it.
        Cursor meio(Db(), "select CODIGO from ITEM order by CODIGO");
        ASSERT_TRUE(meio.Next());
    }
    Db().Commit(1);
    EXPECT_EQ(Count(), 500);
}

// A block names its parameters in its header; past it ":X" is the block's own variable.
TEST_F(Lote, ABlockTakesNamedParametersInItsHeaderOnly) {
    auto ds = Db().ExecutarSQL("execute block (BASE integer = :BASE, VEZES integer = :VEZES) returns (TOTAL integer) "
                               "as declare I integer = 0; begin TOTAL = 0; while (:I < :VEZES) do begin "
                               "TOTAL = :TOTAL + :BASE; I = :I + 1; end suspend; end",
                               {{"BASE", 7}, {"vezes", 6}});
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("TOTAL").AsInteger(), 42);
    Db().ExecutarDDL("execute block as declare I integer = 1; begin while (:I <= 3) do begin "
                     "insert into ITEM (CODIGO, NOME) values (:I, 'bloco'); I = :I + 1; end end");
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'bloco'").AsInteger(), 3);
}

} // namespace
} // namespace kestro::db::testing
