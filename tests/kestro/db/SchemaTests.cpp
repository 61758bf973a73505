// The schema conversion: steps applied once and in order, recorded, refused on a newer database.
#include "kestro/core/Exception.h"
#include "kestro/db/Schema.h"
#include "support/DatabaseFixture.h"

#include <gtest/gtest.h>

namespace kestro::db::testing {
namespace {

using Conversion = ovex::test::DatabaseFixture;

// Step 902 alters the table created by 901, so the two only work in this order.
std::vector<SchemaStep> Steps() {
    return {
        {901, "901_cliente", "-- clientes\nCREATE TABLE CLIENTE (CODIGO INTEGER NOT NULL PRIMARY KEY,\n"
                             "  NOME VARCHAR(60));\nCREATE GENERATOR GEN_CLIENTE;\n"},
        // DDL followed by data in one step: the table must exist before the insert runs.
        {902, "902_tipo", "CREATE TABLE TIPO (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
                          "INSERT INTO TIPO (CODIGO, NOME) VALUES (1, 'Normal');\n"
                          "ALTER TABLE CLIENTE ADD TIPO INTEGER REFERENCES TIPO (CODIGO);\n"},
    };
}

TEST_F(Conversion, TheFixtureDatabaseHoldsEveryEmbeddedStep) {
    std::vector<int> expected;
    for (const auto& step : EmbeddedSchemaSteps()) expected.push_back(step.Number);
    EXPECT_EQ(RecordedSchemaSteps(Db()), expected);
    // The return value is the number of steps applied now, so a database that is already up to
    // date gives 0.
    EXPECT_EQ(Converter(Db()), 0);
}

TEST_F(Conversion, AppliesNewStepsOnceAndCallsTheHookOnce) {
    std::vector<SchemaStep> steps = EmbeddedSchemaSteps();
    for (auto& s : Steps()) steps.push_back(s);
    int hooks = 0;
    // The embedded steps are already recorded, so only 901 and 902 count. The hook runs once for
    // the whole run, not once for each step.
    EXPECT_EQ(Converter(Db(), steps, [&] { ++hooks; }), 2);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(Db().PegarValorCampo("TIPO", "NOME", "CODIGO = 1"), Value("Normal"));
    // This insert needs the table from 901, the column added by the last statement of 902 and the
    // row inserted between them, so it fails if any statement was skipped.
    Db().ExecutarSQLDireto("INSERT INTO CLIENTE (CODIGO, NOME, TIPO) VALUES (1, 'Ana', 1)");
    EXPECT_EQ(Db().PegarValorCampo("OVEXVERSAOSCHEMA", "NOME", "NUMERO = 902"), Value("902_tipo"));

    EXPECT_EQ(Converter(Db(), steps, [&] { ++hooks; }), 0); // second run does nothing
    EXPECT_EQ(hooks, 1);
}

TEST_F(Conversion, ANewerDatabaseIsRefused) {
    std::vector<SchemaStep> steps = EmbeddedSchemaSteps();
    for (auto& s : Steps()) steps.push_back(s);
    Converter(Db(), steps);
    try {
        // Without a list, Converter works from the embedded steps, and the database now records
        // numbers beyond them.
        Converter(Db()); // the program of before, without 901 and 902
        ADD_FAILURE() << "a newer database was accepted";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("é mais novo que o programa"), std::string::npos) << e.Message();
    }
}

TEST_F(Conversion, AFailingStepIsNotRecordedAndLeavesNothing) {
    std::vector<SchemaStep> steps = EmbeddedSchemaSteps();
    // The first statement is valid and the second names an unknown type, so the failure comes when
    // part of the step has already run.
    steps.push_back({950, "950_ruim", "CREATE TABLE BOA (X INTEGER);\nCREATE TABLE RUIM (X NAOEXISTE);\n"});
    EXPECT_THROW(Converter(Db(), steps), Exception);
    EXPECT_FALSE(Db().PegarTemRegistro("OVEXVERSAOSCHEMA", "1", "NUMERO = 950"));
    // Undoing the step must also take back the table that was created successfully. RDB$RELATIONS
    // is Firebird's own list of tables.
    EXPECT_FALSE(Db().PegarTemRegistro("RDB$RELATIONS", "1", "RDB$RELATION_NAME = 'BOA'"));
    // A failed conversion must close its transaction too, or later work on this connection would
    // join it.
    EXPECT_FALSE(Db().InTransaction(1));
}

} // namespace
} // namespace kestro::db::testing
