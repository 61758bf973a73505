// Blocks of statements, parameter texts of a prepared statement and the analytic accounts of a chart.
#include "ItemTable.h"

#include "kestro/db/BlockCommand.h"
#include "kestro/db/ParamNomes.h"
#include "kestro/db/PlanoContas.h"
#include "kestro/db/Statement.h"

namespace kestro::db::testing {
namespace {

// Adds nothing to ItemTable; a class of its own gives these tests a separate suite name.
class BlockCommandTest : public ItemTable {};

TEST_F(BlockCommandTest, RunsEveryStatementOrNone) {
    TBlockCommand block;
    block.Add("INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)", {{"CODIGO", 1}, {"NOME", "a"}});
    block.Add("INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)", {{"CODIGO", 2}, {"NOME", "b"}});
    block.Add("UPDATE ITEM SET QTD = 5");
    EXPECT_EQ(block.GetList().size(), 3u);
    EXPECT_EQ(block.GetList()[2], "UPDATE ITEM SET QTD = 5");
    // The result adds up the affected rows of all statements: one for each insert and two for the
    // update, 4 in total.
    EXPECT_EQ(block.Executar(Db()), 4);
    EXPECT_EQ(Count(), 2);

    // The third statement repeats a key: nothing of the block stays, and the error names it.
    TBlockCommand failing;
    failing.Add("INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)", {{"CODIGO", 3}, {"NOME", "c"}});
    // Renames every row before the third statement fails, so the check that row 1 is still "a"
    // proves that updates are undone along with inserts.
    failing.Add("UPDATE ITEM SET NOME = 'mudado'");
    failing.Add("INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)", {{"CODIGO", 1}, {"NOME", "dup"}});
    try {
        failing.Executar(Db());
        FAIL() << "the duplicate key was not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErroBanco(), TipoErroBanco::ChaveDuplicada);
        // The position counts from 1 in the order of Add, and the text goes on to list the values
        // of that statement alone.
        EXPECT_NE(std::string(e.what()).find("Instrução 3 de 3"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CODIGO = 1, NOME = 'dup'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = 1").AsString(), "a");

    // Inside the caller's transaction the block is part of it.
    Db().StartTransaction(1);
    TBlockCommand inner;
    inner.Add("DELETE FROM ITEM");
    // Were the block to commit by itself here, the rollback below could not bring the two rows
    // back.
    inner.Executar(Db());
    Db().RollBack(1);
    EXPECT_EQ(Count(), 2);
    // Blank text is refused by Add itself, before anything runs.
    EXPECT_THROW(inner.Add("  "), Exception);
}

TEST_F(BlockCommandTest, ParametersOfAPreparedStatement) {
    Statement stmt(Db(), "INSERT INTO ITEM (CODIGO, NOME, DATA) VALUES (:CODIGO, :NOME, :DATA)");
    stmt.SetParam("codigo", 7);
    stmt.SetParam("NOME", "x'y");
    // Parameters come in statement order under the names written in the SQL, although "codigo" was
    // set in lower case. Texts are quoted but an inner quote is not doubled, so the result is for
    // reading and not for running.
    EXPECT_EQ(GetParamNomesValues(stmt), "CODIGO = 7, NOME = 'x'y', DATA = (sem valor)");
    EXPECT_EQ(stmt.ParamValue("Nome")->AsString(), "x'y");
    // A parameter that was never set gives a null pointer, so check the result before using it.
    EXPECT_EQ(stmt.ParamValue("DATA"), nullptr);
}

// Loads a small chart of accounts for two companies. Type 1 is a synthetic account, which groups
// others, and type 2 an analytic one; the classification text alone says what lies beneath what.
class PlanoContasTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, as the inserts below need its open database.
        DatabaseFixture::SetUp();
        for (int empresa : {1, 2})
            Db().ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (:C, 'E')", {{"C", empresa}});
        struct Conta { int empresa; long long conta; const char* classif; int tipo; };
        for (const Conta& c : std::vector<Conta>{{1, 1, "1", 1},          {1, 10, "1.1", 1},      {1, 101, "1.1.01", 2},
                                                  {1, 102, "1.1.02", 2},   {1, 103, "1.1.03", 2}, {1, 110, "1.10", 1},
                                                  {1, 1101, "1.10.01", 2}, {1, 20, "1.2", 1},     {1, 205, "1.2.05", 2},
                                                  {2, 150, "1.1.50", 2},   {1, 30, "1.3", 1}})
            Db().ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA) "
                                   "values (:E, :C, :K, :T)",
                                   {{"E", c.empresa}, {"C", c.conta}, {"K", c.classif}, {"T", c.tipo}});
    }
};

TEST_F(PlanoContasTest, AnalyticAccountsBeneathASyntheticOne) {
    EXPECT_EQ(PegarContasAnaliticas(Db(), 1, 10), "101-103"); // "1.10" is not beneath "1.1"
    // Consecutive numbers join into a range and the rest stand apart. The order is by account
    // number, since 205 comes before 1101 although "1.10.01" sorts ahead of "1.2.05" as text.
    // Account 150 is missing because it belongs to company 2.
    EXPECT_EQ(PegarContasAnaliticas(Db(), 1, 1), "101-103;205;1101");
    EXPECT_EQ(PegarContasAnaliticas(Db(), 1, 205), "205");     // an analytic account is itself
    EXPECT_EQ(PegarContasAnaliticas(Db(), 1, 30), "");         // nothing beneath
    EXPECT_EQ(PegarContasAnaliticas(Db(), 1, 999), "");        // no such account
    // Account 10 exists in company 1 only. Company 2 has an analytic account classified "1.1.50",
    // which must not be found through the other company's "1.1".
    EXPECT_EQ(PegarContasAnaliticas(Db(), 2, 10), "");         // another company's chart
}

} // namespace
} // namespace kestro::db::testing
