// Writing a data set into a table, and the classification tree's rules.
#include "kestro/core/Exception.h"
#include "kestro/data/Classification.h"
#include "kestro/data/GravarCDS.h"
#include "support/DatabaseFixture.h"

namespace kestro::test {
namespace {

// Sets up one table with a seeded row and an in-memory data set to be written into it. Add() fills
// the data set, GravarCDS copies it across, and Linhas() reads the result back from the database,
// so the tests judge stored rows and not what the data set shows.
class GravarCDSTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        Db().ExecutarSQLDireto("CREATE TABLE TABELATESTE (CODIGOEMPRESA INTEGER NOT NULL, CONTACTB BIGINT NOT NULL, "
                               "CODIGOESTAB INTEGER NOT NULL, VALOR DOUBLE PRECISION CHECK (VALOR >= 0), "
                               "HISTORICO VARCHAR(20), PRIMARY KEY (CODIGOEMPRESA, CONTACTB, CODIGOESTAB))");
        // The key (1, 100, 1) is the one Add(100, ...) builds, which makes this row the collision
        // in the tests below.
        Db().ExecutarSQLDireto("INSERT INTO TABELATESTE VALUES (1, 100, 1, 5, 'existente')");
        // CodigoEmpresa is spelt in another case than the key lists use, so names must match
        // without regard to case. CALCULADO has no column in the table, so a write that included
        // it would fail.
        Cds.CreateDataSet({{.Name = "CodigoEmpresa", .Type = TnFieldType::Integer},
                           {.Name = "CONTACTB", .Type = TnFieldType::Integer},
                           {.Name = "CODIGOESTAB", .Type = TnFieldType::Integer},
                           {.Name = "VALOR", .Type = TnFieldType::Float},
                           {.Name = "HISTORICO", .Type = TnFieldType::Text},
                           {.Name = "CALCULADO", .Type = TnFieldType::Text, .Calculated = true}});
    }
    // Company and establishment are fixed at 1, so conta alone decides whether two rows share a
    // key.
    void Add(int conta, double valor, const char* historico) {
        Cds.Append();
        Cds.FieldByName("CodigoEmpresa").SetValue(1);
        Cds.FieldByName("CONTACTB").SetValue(conta);
        Cds.FieldByName("CODIGOESTAB").SetValue(1);
        Cds.FieldByName("VALOR").SetValue(valor);
        Cds.FieldByName("HISTORICO").SetValue(historico);
        Cds.Post();
    }
    // Gives each row as "CONTACTB=VALOR/HISTORICO" plus a trailing space, in key order. The seeded
    // row reads "100=5/existente ", and an empty table would give "".
    std::string Linhas() {
        auto rows = Db().ExecutarSQL("select CONTACTB, VALOR, HISTORICO from TABELATESTE order by CONTACTB");
        std::string out;
        for (rows->First(); !rows->Eof(); rows->Next())
            out += rows->Field(0).AsString() + "=" + rows->Field(1).AsString() + "/" + rows->Field(2).AsString() + " ";
        return out;
    }

    TnClientDataSet Cds{"cdsGravar"};
};

TEST_F(GravarCDSTest, InsertsNewKeysAndOverwritesOnlyWhenAsked) {
    Add(100, 7, "novo valor");
    Add(200, 8, "inserido");
    // With overwriting off, key 100 is already stored and is skipped, while 200 is new: one
    // inserted, none altered, one ignored. The key list may end in a semicolon.
    TnGravacaoCDS kept = GravarCDS(Db(), Cds, "TABELATESTE", false, "CODIGOEMPRESA;CONTACTB;CODIGOESTAB;");
    EXPECT_EQ((std::vector<int>{kept.Inseridos, kept.Alterados, kept.Ignorados}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Linhas(), "100=5/existente 200=8/inserido ");

    // Row 100 is left in edit, not posted, when GravarCDS is called the second time.
    Cds.First();
    Cds.Edit();
    Cds.FieldByName("VALOR").SetValue(9.5); // a pending edit is written too
    TnGravacaoCDS over = GravarCDS(Db(), Cds, "TABELATESTE", true, "CODIGOEMPRESA;CONTACTB;CODIGOESTAB");
    // Key 200 exists by now, stored by the first call, so both rows count as altered and none as
    // inserted.
    EXPECT_EQ((std::vector<int>{over.Inseridos, over.Alterados, over.Ignorados}), (std::vector<int>{0, 2, 0}));
    // Numbers turn into text with a decimal comma, hence 9,5 for the 9.5 set above.
    EXPECT_EQ(Linhas(), "100=9,5/novo valor 200=8/inserido ");
    EXPECT_EQ(Cds.RecNo(), 1); // the caller's cursor did not move
}

TEST_F(GravarCDSTest, AFailingRowLeavesTheTableAsItWas) {
    Add(300, 1, "a");
    Add(400, -1, "viola a regra");
    // Row 300 is valid and comes before the row that breaks the CHECK on VALOR. It must be undone
    // along with it, leaving only the seeded row.
    EXPECT_THROW(GravarCDS(Db(), Cds, "TABELATESTE", true, "CODIGOEMPRESA;CONTACTB;CODIGOESTAB"), Exception);
    EXPECT_EQ(Linhas(), "100=5/existente ");

    // Inside the caller's transaction the caller decides.
    Cds.Last();
    // Removes row 400, so the next write succeeds and only the rollback can explain why row 300 is
    // missing afterwards.
    Cds.Delete();
    Db().StartTransaction(1);
    // Must not commit by itself: transaction 1 belongs to the test.
    GravarCDS(Db(), Cds, "TABELATESTE", true, "CODIGOEMPRESA;CONTACTB;CODIGOESTAB");
    Db().RollBack(1);
    EXPECT_EQ(Linhas(), "100=5/existente ");

    // Names are checked before anything is written.
    EXPECT_THROW(GravarCDS(Db(), Cds, "TABELATESTE; drop", true, "CONTACTB"), Exception);
    // A key name the data set lacks is reported as a field error; an empty key list is refused as
    // well.
    EXPECT_THROW(GravarCDS(Db(), Cds, "TABELATESTE", true, "NAOEXISTE"), EnField);
    EXPECT_THROW(GravarCDS(Db(), Cds, "TABELATESTE", true, ""), Exception);
    Cds.Append();
    Cds.FieldByName("VALOR").SetValue(1.0);
    Cds.Post(); // no key values
    // Row 300 is still in the data set and valid, yet it must not be stored when the row after it
    // has Null keys.
    EXPECT_THROW(GravarCDS(Db(), Cds, "TABELATESTE", true, "CODIGOEMPRESA;CONTACTB;CODIGOESTAB"), EnField);
    EXPECT_EQ(Linhas(), "100=5/existente ");
}

// Holds a small account tree for two companies, loaded from its own table. TIPO 1 is a title,
// which may have children, and 2 is an analytic node, which may not.
class ClassificationTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        Db().ExecutarSQLDireto("CREATE TABLE ARVORETESTE (EMPRESA INTEGER NOT NULL, CODIGO INTEGER NOT NULL, "
                               "CLASSIF VARCHAR(30), TIPO SMALLINT, PRIMARY KEY (EMPRESA, CODIGO))");
        struct Row { int empresa, codigo; const char* classif; int tipo; };
        // Company 1 has titles 1 and 1.01, with analytic 1.01.001 beneath 1.01 and analytic 1.02
        // beneath 1. Company 2 has only the title 2.
        for (const Row& r : std::vector<Row>{{1, 1, "1", 1}, {1, 2, "1.01", 1}, {1, 3, "1.01.001", 2},
                                             {1, 4, "1.02", 2}, {2, 5, "2", 1}})
            Db().ExecutarSQLDireto("INSERT INTO ARVORETESTE VALUES (:E, :C, :K, :T)",
                                   {{"E", r.empresa}, {"C", r.codigo}, {"K", r.classif}, {"T", r.tipo}});
        Tree.ClassificationField = "Classif";
        Tree.TypeField = "Tipo";
        Tree.ForeignKeyField = "Empresa";
        Tree.LocalKeyField = "Codigo";
        Tree.TableName = "ArvoreTeste";
        ConfigurarMsgClassification(Tree);
        Tree.SetConnection(&Db());
        // Comes last because activation works with the names and the connection set above.
        Tree.SetActive(true);
    }
    // The message of the check, "" when it passes.
    template <class F> static std::string Msg(F check) {
        // Only Exception is turned into text. An error of an unrelated type escapes and fails the
        // test instead of passing for a rule's message.
        try {
            check();
            return "";
        } catch (const Exception& e) {
            return e.what();
        }
    }

    TnClassification Tree;
};

// The checks only ask and add nothing, so all cases meet the same five nodes. A taken place has
// two messages: one when analytic 1.01.001 is there, another when title 1.01 is.
TEST_F(ClassificationTest, InsertRules) {
    struct Case { const char* classif; int tipo; int empresa; const char* msg; };
    const Case cases[] = {
        {"1.01.002", 2, 1, ""},
        {"1.03", 1, 1, ""},
        {"3", 1, 1, ""},                                         // a new root title
        {"1.01.001", 2, 1, "Conta existente!"},
        {"1.01", 2, 1, "Classificação já existe para conta título!"},
        {"1.05.001", 2, 1, "Falta conta título nivel anterior!"},
        {"1.02.001", 2, 1, "Falta conta título!"},               // beneath an analytic node
        {"4", 2, 1, "Contas c/ 1 nível devem ser Título!"},
        {"1.01", 1, 2, "Falta conta título nivel anterior!"},    // company 2 has its own tree
        {"2.01", 2, 2, ""},
        {"", 1, 1, "Classificação não informada"},
    };
    for (const auto& c : cases) EXPECT_EQ(Msg([&] { Tree.CheckInsert(c.classif, c.tipo, c.empresa); }), c.msg) << c.classif;

    // The same root analytic "4" was refused in the table above; this switch alone lets it pass.
    Tree.PrimeiroNivelAnalitico = true;
    EXPECT_EQ(Msg([&] { Tree.CheckInsert("4", 2, 1); }), "");
}

// Here codigo picks the node being changed, in company 1: 2 is 1.01, 3 is 1.01.001 and 4 is 1.02.
// The classification and type are the new values asked for.
TEST_F(ClassificationTest, UpdateAndDeleteRules) {
    struct Case { const char* classif; int tipo; int codigo; const char* msg; };
    const Case cases[] = {
        {"1.01", 1, 2, ""},                                    // unchanged
        {"1.02", 1, 4, ""},                                    // analytic without children may become a title
        {"1.03", 2, 4, ""},                                    // moved to a free place
        {"1.01", 2, 2, "Conta com subordinadas no plano!"},    // a title with children stays a title
        {"1.05", 1, 2, "Conta com subordinadas no plano!"},    // ...and where it is
        {"1.02", 2, 3, "Conta existente!"},
        {"1.01.002", 2, 99, "Conta não encontrada!"},
    };
    for (const auto& c : cases) EXPECT_EQ(Msg([&] { Tree.CheckUpdate(c.classif, c.tipo, 1, c.codigo); }), c.msg) << c.classif;

    EXPECT_EQ(Msg([&] { Tree.CheckDelete(1, 2); }), "Conta com subordinadas no plano!");
    EXPECT_EQ(Msg([&] { Tree.CheckDelete(1, 3); }), "");
    EXPECT_EQ(Msg([&] { Tree.CheckDelete(1, 99); }), "Conta não encontrada!");
    // Code 3 exists in company 1 only; a node is found by company and code together.
    EXPECT_EQ(Msg([&] { Tree.CheckDelete(2, 3); }), "Conta não encontrada!");
}

// SincroDeletar and Adicionar change the tree in memory and leave the table alone, which is why
// Refresh can bring the first state back.
TEST_F(ClassificationTest, TheTreeFollowsPostsDeletesAndRefreshes) {
    Tree.SincroDeletar(1, 3); // 1.01 has no child now
    EXPECT_EQ(Msg([&] { Tree.CheckDelete(1, 2); }), "");
    Tree.Adicionar(1, "1.01.005", 6, 2);
    EXPECT_EQ(Msg([&] { Tree.CheckDelete(1, 2); }), "Conta com subordinadas no plano!");
    Tree.Adicionar(1, "1.03", 6, 1); // the node moved: its old place is free
    EXPECT_EQ(Msg([&] { Tree.CheckInsert("1.01.005", 2, 1); }), "");
    // Five nodes less one deleted plus one added. The second Adicionar reused code 6, so it moved
    // that node and did not add another.
    EXPECT_EQ(Tree.Count(), 5u);

    Tree.Refresh(); // back to the table
    // The count is 5 before and after the refresh, so it proves nothing here. The return of
    // 1.01.001, deleted from memory above, does.
    EXPECT_EQ(Msg([&] { Tree.CheckInsert("1.01.001", 2, 1); }), "Conta existente!");
    EXPECT_EQ(Tree.Count(), 5u);

    Tree.SetActive(false);
    EXPECT_THROW(Tree.CheckInsert("1.09", 1, 1), Exception); // an inactive tree answers nothing
    TnClassification bad;
    bad.ForeignKeyField = "Empresa";
    bad.LocalKeyField = "Codigo";
    bad.TableName = "ArvoreTeste; delete from ArvoreTeste";
    bad.SetConnection(&Db());
    // Assigning the name raises nothing; activation is what refuses it, and the tree must then
    // stay inactive.
    EXPECT_THROW(bad.SetActive(true), Exception);
    EXPECT_FALSE(bad.Active());
}

} // namespace
} // namespace kestro::test
