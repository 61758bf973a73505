/*
 * Fixture that prepares the tables for tests needing real rows. SetUp runs the base setup first,
 * because Db() is used right after it, then creates the tables and one group. Tests fill ITEM
 * through Insert and check it with Count, and the overloads taking a Database let a second
 * connection do the same.
 */
#pragma once
// A small table with one column of each type the system uses, on a fresh database per test.
#include "support/DatabaseFixture.h"

namespace kestro::db::testing {

class ItemTable : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // GRUPO comes before ITEM, whose foreign key refers to it.
        Db().ExecutarSQLDireto("CREATE TABLE GRUPO (CODIGO INTEGER NOT NULL PRIMARY KEY)");
        Db().ExecutarSQLDireto(
            "CREATE TABLE ITEM (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), FLAG CHAR(3), "
            "VALOR NUMERIC(18,2), PRECO DOUBLE PRECISION, DATA DATE, MOMENTO TIMESTAMP, GRANDE BIGINT, "
            "PEQUENO SMALLINT, GRUPO INTEGER REFERENCES GRUPO (CODIGO), QTD INTEGER CHECK (QTD >= 0))");
        Db().ExecutarSQLDireto("CREATE GENERATOR GEN_ITEM");
        Db().ExecutarSQLDireto("INSERT INTO GRUPO (CODIGO) VALUES (1)");
    }

    void Insert(int codigo, const char* nome = "x") { Insert(Db(), codigo, nome); }
    static void Insert(Database& db, int codigo, const char* nome = "x") {
        // CODIGO is the primary key, so repeating one fails.
        db.ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)",
                               {{"CODIGO", codigo}, {"NOME", nome}});
    }
    static long long Count(Database& db) { return db.PegarValorCampo("ITEM", "count(*)", "").AsInteger(); }
    long long Count() { return Count(Db()); }
};

} // namespace kestro::db::testing
