// The SQL services over a real embedded database: binding, types, errors and the helpers.
#include "kestro/core/Exception.h"
#include "kestro/db/Statement.h"
#include "ItemTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kestro::db::testing {
namespace {

using DatabaseSql = ItemTable;

// COD appears twice in different case and takes the single value given as "Cod". Row 1 matches the
// first condition and row 2 the second, so both come back.
TEST_F(DatabaseSql, NamedParametersBindWhereverTheyOccur) {
    Insert(1, "um");
    Insert(2, "dois");
    auto ds = Db().ExecutarSQL("select CODIGO from ITEM where CODIGO = :COD or (CODIGO > :cod and NOME = :NOME) "
                               "order by CODIGO",
                               {{"Cod", 1}, {"NOME", "dois"}});
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("codigo").AsInt(), 1);
    ds->Next();
    EXPECT_EQ(ds->Field(0).AsInt(), 2);
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    // Past the last row a known column reads as null, while an unknown name still throws.
    EXPECT_TRUE(ds->FieldByName("CODIGO").IsNull());
    EXPECT_THROW(ds->FieldByName("NADA"), Exception);
}

TEST_F(DatabaseSql, ListsBindPerDistinctNameOrPerOccurrence) {
    Insert(1);
    Insert(5);
    const std::string sql = "select count(*) from ITEM where CODIGO >= :INI and CODIGO <= :FIM and CODIGO <> :INI";
    // By name, the list holds one value per distinct parameter in order of first appearance: INI =
    // 1, FIM = 5. The last condition then excludes 1 and leaves row 5.
    EXPECT_EQ(Db().ExecutarSQL(sql, Values{1, 5}, Binding::PorNome)->Field(0).AsInt(), 1);
    // By occurrence, the second :INI takes the third value, 5. The last condition then excludes 5
    // and leaves row 1, so the count is 1 again by another route.
    EXPECT_EQ(Db().ExecutarSQL(sql, Values{1, 5, 5}, Binding::PorOcorrencia)->Field(0).AsInt(), 1);
    // Three values for two distinct names throw instead of dropping the extra one, and on the next
    // line a missing FIM throws too.
    EXPECT_THROW(Db().ExecutarSQL(sql, Values{1, 5, 5}, Binding::PorNome), Exception);
    EXPECT_THROW(Db().ExecutarSQL(sql, {{"INI", 1}}), Exception);
}

TEST_F(DatabaseSql, ColumnTypesRoundTrip) {
    // A leap day, which a wrong day count would move to a neighbouring date.
    Date day = Date::FromYMD(2024, 2, 29);
    DateTime moment(Date::FromYMD(2023, 12, 31), 23, 59, 58);
    Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, NOME, FLAG, VALOR, PRECO, DATA, MOMENTO, GRANDE, PEQUENO) "
                           "VALUES (:C, :N, :F, :V, :P, :D, :M, :G, :S)",
                           {{"C", 1},
                            {"N", "Ação ç"},
                            {"F", "1"},
                            {"V", 1.005},
                            {"P", 0.1},
                            {"D", day},
                            {"M", moment},
                            {"G", 5000000000LL},
                            {"S", 7}});
    auto ds = Db().ExecutarSQL("select * from ITEM");
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Ação ç");
    EXPECT_EQ(ds->FieldByName("FLAG"), Value("1")); // CHAR padding trimmed
    // A NUMERIC column is handed over as a Float value, so its cents are compared as doubles.
    EXPECT_EQ(ds->FieldByName("VALOR").Type(), ValueType::Float);
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. Reaching 1.01 requires rounding the decimal digits.
    EXPECT_DOUBLE_EQ(ds->FieldByName("VALOR").AsFloat(), 1.01); // rounded on the decimal value
    EXPECT_DOUBLE_EQ(ds->FieldByName("PRECO").AsFloat(), 0.1);
    EXPECT_EQ(ds->FieldByName("DATA").AsDate(), day);
    // A DATE column keeps its own type and does not turn into a date with a time of midnight.
    EXPECT_EQ(ds->FieldByName("DATA").Type(), ValueType::Date);
    EXPECT_EQ(ds->FieldByName("MOMENTO").AsDateTime(), moment);
    EXPECT_EQ(ds->FieldByName("GRANDE").AsInteger(), 5000000000LL);
    EXPECT_EQ(ds->FieldByName("PEQUENO").AsInteger(), 7);
    // GRUPO was left out of the insert, so a column without a value reads as null and not as zero.
    EXPECT_TRUE(ds->FieldByName("GRUPO").IsNull());
}

TEST_F(DatabaseSql, NullBindsIntoEveryColumnTypeAndReadsBackAsNull) {
    // One null value is bound at nine places, each with a different column behind it, so the
    // binding cannot settle on one type for the name.
    Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, NOME, FLAG, VALOR, PRECO, DATA, MOMENTO, GRANDE, PEQUENO, GRUPO) "
                           "VALUES (1, :A, :A, :A, :A, :A, :A, :A, :A, :A)",
                           {{"A", Value()}});
    auto ds = Db().ExecutarSQL("select * from ITEM");
    // Starts at 1 because column 0 is CODIGO, the only one with a value.
    for (std::size_t i = 1; i < ds->ColumnCount(); ++i) EXPECT_TRUE(ds->Field(i).IsNull()) << ds->ColumnName(i);
    // The "optional filter" idiom: a parameter compared with null.
    const std::string sql = "select count(*) from ITEM where (:NOME is null or NOME = :NOME)";
    // A null parameter makes the first condition true and lets the row through. With "x" that
    // condition is false, and comparing the row's null NOME with it is not true either, so nothing
    // matches.
    EXPECT_EQ(Db().ExecutarSQL(sql, {{"NOME", Value()}})->Field(0).AsInt(), 1);
    EXPECT_EQ(Db().ExecutarSQL(sql, {{"NOME", "x"}})->Field(0).AsInt(), 0);
}

TEST_F(DatabaseSql, ValuesConvertToTheColumnsTypeOrFailClearly) {
    // Each value has a type other than its column's. Text numbers follow Brazilian notation, a dot
    // for thousands and a comma for decimals, so "1.234,56" is 1234.56, and dates put the day
    // first.
    Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, NOME, VALOR, DATA) VALUES (:C, :N, :V, :D)",
                           {{"C", "12"}, {"N", 34}, {"V", "1.234,56"}, {"D", "31/01/2024"}});
    Values row = Db().PegarValoresCampo("ITEM", "CODIGO, NOME, VALOR, DATA", "");
    EXPECT_EQ(row[0], Value(12));
    EXPECT_EQ(row[1], Value("34"));
    EXPECT_DOUBLE_EQ(row[2].AsFloat(), 1234.56);
    EXPECT_EQ(row[3].AsDate(), Date::FromYMD(2024, 1, 31));
    EXPECT_THROW(Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO) VALUES (:C)", {{"C", "doze"}}), Exception);
    // A number its column cannot hold is refused in words, never cut down to another number.
    try {
        // PEQUENO is a SMALLINT, whose largest value is 32767. Cut down to 16 bits, 40000 would be
        // stored as -25536 without any error.
        Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, PEQUENO) VALUES (2, :P)", {{"P", 40000}});
        ADD_FAILURE() << "gravou";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("O valor 40000 não cabe no parâmetro P (de -32768 a 32767)"),
                  std::string::npos)
            << e.what();
    }
    // Only the first insert remains; neither "doze" nor 40000 left a row behind.
    EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseSql, ParameterMarksInsideLiteralsAreText) {
    // Only the first :C is a parameter. The colon marks inside the quotes stay text, and :X sits
    // in a comment; taken for a parameter, it would have no value and the call would throw.
    Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO, NOME) VALUES (:C, '10:30 :C') -- :X", {{"C", 3}});
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = 3"), Value("10:30 :C"));
}

TEST_F(DatabaseSql, FailuresAreClassified) {
    Insert(1);
    // Each statement breaks one rule of the table, and the kind beside it is what callers can
    // branch on without reading the message. A plain SQL mistake such as an unknown column falls
    // under Outro.
    struct Case {
        const char* sql;
        TipoErroBanco kind;
    } cases[] = {
        {"INSERT INTO ITEM (CODIGO) VALUES (1)", TipoErroBanco::ChaveDuplicada},
        {"INSERT INTO ITEM (CODIGO, GRUPO) VALUES (2, 99)", TipoErroBanco::ChaveEstrangeira},
        {"INSERT INTO ITEM (NOME) VALUES ('sem código')", TipoErroBanco::CampoObrigatorio},
        {"INSERT INTO ITEM (CODIGO, QTD) VALUES (3, -1)", TipoErroBanco::Validacao},
        {"SELECT NADA FROM ITEM", TipoErroBanco::Outro},
    };
    for (const auto& c : cases) {
        try {
            Db().ExecutarSQLDireto(c.sql);
            ADD_FAILURE() << c.sql << " succeeded";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErroBanco(), c.kind) << c.sql << "\n" << e.Message();
            // The exception keeps the statement and the engine's own words in separate accessors,
            // so they remain available for diagnosis apart from the message.
            EXPECT_EQ(e.SQL(), c.sql);
            EXPECT_FALSE(e.EngineText().empty());
        }
    }
    try {
        Insert(1);
    } catch (const EDatabaseError& e) {
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with these words.
        EXPECT_EQ(e.Message().rfind("Registro duplicado", 0), 0u) << e.Message();
        EXPECT_EQ(e.Message().find("while executing"), std::string::npos);
    }
    EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseSql, FieldHelpers) {
    // The table is empty: max still returns one row with a null in it, and the next line finds no
    // row at all. Both reach the caller as null.
    EXPECT_TRUE(Db().PegarValorCampo("ITEM", "max(CODIGO)", "").IsNull());
    EXPECT_TRUE(Db().PegarValorCampo("ITEM", "NOME", "CODIGO = :C", {{"C", 1}}).IsNull());
    // When no row matches, the list still has one null for each column asked, so indexing by
    // column remains valid.
    EXPECT_EQ(Db().PegarValoresCampo("ITEM", "CODIGO, NOME", "CODIGO = 1"), (Values{Value(), Value()}));
    EXPECT_EQ(Db().PegarProximoCodigo("ITEM", "CODIGO", ""), 1);
    // With no codes to go by, the next one is the start plus the step: 100 + 10 = 110. The
    // defaults give 0 + 1 = 1.
    EXPECT_EQ(Db().PegarProximoCodigo("ITEM", "CODIGO", "", 100, 10), 110);

    Insert(4, "a");
    Insert(9, "b");
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "SUM(CODIGO)", "").AsInt(), 13);
    EXPECT_EQ(Db().PegarValoresCampo("ITEM", "CODIGO, NOME", "NOME = :N", {{"N", "b"}}), (Values{9, "b"}));
    EXPECT_TRUE(Db().PegarTemRegistro("ITEM", "CODIGO", "NOME = :N", Values{"a"}, Binding::PorNome));
    EXPECT_FALSE(Db().PegarTemRegistro("ITEM", "CODIGO", "NOME = 'z'"));
    // The condition limits the codes considered: among rows named "a" the highest is 4, so the
    // answer is 5 although the table holds a 9.
    EXPECT_EQ(Db().PegarProximoCodigo("ITEM", "CODIGO", "NOME = :N", 0, 1, {{"N", "a"}}), 5);
    EXPECT_EQ(Db().UpDateValorCampo("ITEM", "NOME", "novo", "CODIGO = :C", {{"C", 9}}), 1);
    // The condition may carry its own "where"; the other calls leave it out.
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "NOME", "where CODIGO = 9"), Value("novo"));

    // Table and column arguments become part of the SQL text, so one that carries a second
    // statement or a comment is refused with an exception.
    EXPECT_THROW(Db().PegarValorCampo("ITEM; delete from ITEM", "CODIGO", ""), Exception);
    EXPECT_THROW(Db().PegarProximoCodigo("ITEM", "CODIGO) from ITEM --", ""), Exception);
}

TEST_F(DatabaseSql, GeneratorsGiveSuccessiveValues) {
    // The first value is taken as the base, since the generator's starting point is not assumed.
    // The rest of the test counts from it.
    std::int64_t first = Db().PegarProximaSequence("GEN_ITEM");
    EXPECT_EQ(Db().PegarProximaSequence("GEN_ITEM"), first + 1);
    // GetGenCommand gives an SQL expression to embed in a statement. The insert draws the third
    // value itself, hence first + 2 below.
    Db().ExecutarSQLDireto("INSERT INTO ITEM (CODIGO) VALUES (" + Database::GetGenCommand("GEN_ITEM") + ")");
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "CODIGO", "").AsInteger(), first + 2);
    EXPECT_THROW(Db().PegarProximaSequence("GEN_ITEM, 100"), Exception);
}

TEST_F(DatabaseSql, RefreshRunsTheStatementAgainWithNewValues) {
    Insert(1, "a");
    Insert(2, "b");
    auto ds = Db().ExecutarSQL("select NOME from ITEM where CODIGO = :C", {{"C", 1}});
    EXPECT_EQ(ds->FieldByName("NOME"), Value("a"));
    // The same dataset object is refilled with the row for the new value, so references to it stay
    // usable.
    Db().RefreshSQL(*ds, {{"C", 2}});
    EXPECT_EQ(ds->FieldByName("NOME"), Value("b"));
    Db().ExecutarSQLDireto("UPDATE ITEM SET NOME = 'c' WHERE CODIGO = 2");
    // Without values, the refresh reuses the last ones, C = 2, and so sees the updated name.
    Db().RefreshSQL(*ds);
    EXPECT_EQ(ds->FieldByName("NOME"), Value("c"));
    EXPECT_EQ(ds->RecNo(), 1);
    // Besides releasing the dataset, this resets the caller's pointer, as the next line checks.
    Database::DestruirSQL(ds);
    EXPECT_EQ(ds, nullptr);
}

// A value set on a prepared statement remains until it is replaced: NOME is given once and serves
// twenty executions, while only the code changes.
TEST_F(DatabaseSql, PreparedStatementLoopsAndKeepsUnsetValues) {
    Statement insert(Db(), "INSERT INTO ITEM (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    EXPECT_THROW(insert.Execute(), Exception); // nothing set yet
    insert.SetParam("NOME", "igual");
    for (int i = 1; i <= 20; ++i) {
        insert.SetParam("codigo", i);
        EXPECT_EQ(insert.Execute(), 1);
    }
    EXPECT_EQ(Db().PegarValorCampo("ITEM", "count(*)", "NOME = 'igual'").AsInt(), 20);
    EXPECT_THROW(insert.SetParam("OUTRO", 1), Exception);

    Statement query(Db(), "select NOME from ITEM where CODIGO = :C");
    query.SetParam("C", 20);
    EXPECT_EQ(query.Open()->Field(0), Value("igual"));

    std::size_t cached = Db().StatementCacheSize();
    // The text is letter for letter that of the query above, which has already run. Five more runs
    // with different values must therefore leave the cache at the same size.
    for (int i = 0; i < 5; ++i) Db().ExecutarSQL("select NOME from ITEM where CODIGO = :C", {{"C", i}});
    EXPECT_EQ(Db().StatementCacheSize(), cached); // the same text is not prepared again
}

TEST_F(DatabaseSql, OpenCreatesAMissingLocalDatabase) {
    std::string path = ovex::test::UniqueDatabasePath("criado");
    {
        Database fresh;
        // The path is a local file that does not exist yet, so Open has to create the database
        // before connecting to it.
        fresh.Open(path);
        EXPECT_EQ(fresh.ConnectionText(), path);
        // RDB$DATABASE is a system table with exactly one row, which makes it a handy source for a
        // constant.
        EXPECT_EQ(fresh.PegarValorCampo("RDB$DATABASE", "1", "").AsInt(), 1);
    }
    // The inner scope has ended, so the connection is gone before the file is checked and removed.
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST(DatabaseServer, CredentialsComeFromTheEnvironmentOrThePromptAndAreNeverShown) {
    ::unsetenv("OVEX_DB_USER");
    ::unsetenv("OVEX_DB_PASSWORD");
    Database db;
    // With neither environment variables nor a prompt there is nowhere to get a user from, and
    // Open throws. On the next line the prompt gives no answer, which counts as the user giving up
    // and raises EAbort instead.
    EXPECT_THROW(db.Open("127.0.0.1/1:ovex"), Exception);             // no credentials at all
    EXPECT_THROW(db.Open("127.0.0.1/1:ovex", [](const std::string&) { return std::nullopt; }), EAbort);

    std::string asked;
    try {
        // Port 1 refuses at once: the attempt fails after the prompt has answered.
        db.Open("127.0.0.1/1:ovex", [&](const std::string& server) {
            asked = server;
            return std::optional<Credentials>(Credentials{"ana", "segredo-123"});
        });
        ADD_FAILURE() << "connected to a closed port";
    } catch (const EDatabaseError& e) {
        // The password went through the failed attempt, so the error text is the place where it
        // could surface.
        EXPECT_EQ(e.Message().find("segredo-123"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().rfind("Não foi possível conectar", 0), 0u) << e.Message();
    }
    // The prompt receives the full connection text, so it can tell the user which database is
    // asking.
    EXPECT_EQ(asked, "127.0.0.1/1:ovex");
    EXPECT_FALSE(db.Connected());
}

TEST(DatabaseServer, DefaultPathFollowsTheEnvironment) {
    ::unsetenv("OVEX_DATABASE");
    // Without the variable, the path is built beneath the given folder. Once set, the variable
    // replaces the whole path and the folder is ignored, even when it names a server.
    EXPECT_EQ(DefaultDatabasePath("/srv/ovex"), "/srv/ovex/data/ovex.fdb");
    ::setenv("OVEX_DATABASE", "servidor:/dados/ovex.fdb", 1);
    EXPECT_EQ(DefaultDatabasePath("/srv/ovex"), "servidor:/dados/ovex.fdb");
    ::unsetenv("OVEX_DATABASE");
}

} // namespace
} // namespace kestro::db::testing

namespace kestro::db::testing {
namespace {

// Any path the system accepts opens, accents and quotes included, also in a second connection and
// after being created; a path the engine cannot take is refused before anything is created.
TEST(DatabasePaths, AccentedAndQuotedPathsOpenAndBadOnesAreRefusedFirst) {
    // The unique path serves here as a folder for all the files of the test.
    const std::filesystem::path pasta = ovex::test::UniqueDatabasePath("caminhos");
    // Each kind of quote and the space appear alone or in combinations that the engine can take.
    // The first name lies in a subfolder that the test never creates, so Open must make it.
    const std::vector<std::string> bons = {"joão/patrimônio.fdb", "aspas\"dupla.fdb", "it's.fdb", "com espaço.fdb",
                                           "ação e 'aspas'.fdb"};
    for (const std::string& nome : bons) {
        SCOPED_TRACE(nome);
        const std::string path = (pasta / nome).string();
        {
            // This connection ends with its scope, so the count further down can only come from
            // what was stored in the file.
            Database db;
            ASSERT_NO_THROW(db.Open(path));
            db.ExecutarSQLDireto("create table T (C integer)");
            db.ExecutarSQLDireto("insert into T values (1)");
        }
        Database db;
        ASSERT_NO_THROW(db.Open(path));
        EXPECT_EQ(db.PegarValorCampo("T", "count(*)", "").AsInteger(), 1);
        db.StartTransactionRO(1); // a second attachment by the same name
        EXPECT_EQ(db.PegarValorCampo("T", "count(*)", "").AsInteger(), 1);
        db.CommitRO(1);
    }
    // A space and a double quote are each accepted above but not together in one name. The second
    // name holds the byte FF, which never occurs in valid UTF-8.
    for (const std::string& nome : {std::string("espaço e \"aspas\".fdb"), std::string("inválido\xff.fdb")}) {
        SCOPED_TRACE(nome);
        Database db;
        EXPECT_THROW(db.Open((pasta / nome).string()), Exception);
        // The refusal must come before the file is made, or an unusable database would be left on
        // the disk.
        EXPECT_FALSE(std::filesystem::exists(pasta / nome));
    }
    std::filesystem::remove_all(pasta);
}

} // namespace
} // namespace kestro::db::testing

namespace kestro::db::testing {
namespace {

// Selections of single codes past the engine's 1,500 values of one list reach it in pieces and
// select exactly what was asked; one too long for any statement is refused with what to do.
TEST_F(DatabaseSql, LongSelectionsOfSingleCodesSelectExactlyThem) {
    // The cross join of a system table with itself supplies enough rows to number the codes from 1
    // to 12000, above the highest one selected below, 10000.
    Db().ExecutarSQLDireto("insert into ITEM (CODIGO) select first 12000 row_number() over () from RDB$TYPES A "
                           "cross join RDB$TYPES B");
    // Exactly the limit of one list, one past it, and enough for several lists.
    for (int quantos : {1500, 1501, 5000}) {
        SCOPED_TRACE(quantos);
        std::string texto;
        // Even codes are never consecutive, so none of them merge into ranges and the list keeps
        // its full length.
        for (int i = 1; i <= quantos; ++i) texto += std::to_string(2 * i) + ";";
        texto += "3;4;5;6;7"; // consecutive codes go as a range
        // The filter text brings its own leading "and", so it needs a condition in front of it,
        // hence 1=1.
        const std::string sql = "select count(*), min(CODIGO), max(CODIGO) from ITEM where 1=1" +
                                FilterInterval("CODIGO", texto);
        auto ds = Db().ExecutarSQL(sql);
        EXPECT_EQ(ds->Field(0).AsInteger(), quantos + 3); // 3, 5 and 7 are new
        // The highest code is the last even one, 10000 for 5000 codes. A piece lost at the end
        // would lower it.
        EXPECT_EQ(ds->Field(2).AsInteger(), 2 * quantos);
    }
    std::string enorme;
    // Steps of 3 keep the 20000 codes from forming ranges, and ten digits each make the text long.
    for (long long i = 1; i <= 20000; ++i) enorme += std::to_string(1000000000LL + 3 * i) + ";";
    try {
        // The refusal comes while the filter text is being built, before any statement reaches the
        // database.
        FilterInterval("CODIGO", enorme);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("informe faixas"), std::string::npos) << e.Message();
    }
}

// What a person reads of a failure names what happened, never the statement or its values.
TEST_F(DatabaseSql, EngineTextsCarryNoSqlAndNoValues) {
    // The first statement fails on an unknown column, the second on the negative quantity. The
    // value passed along is a marker that no message may repeat.
    for (const char* sql : {"select NAOEXISTE from ITEM where NOME = :NOME", "insert into ITEM (CODIGO, QTD) values (1, -5)"}) {
        SCOPED_TRACE(sql);
        try {
            Db().ExecutarSQLDireto(sql, {{"NOME", "segredo-do-cliente"}});
            ADD_FAILURE() << "ran";
        } catch (const EDatabaseError& e) {
            // These are the phrases and fragments that would reveal the statement, its stage or
            // its parameters in the message.
            for (const char* marca : {"while preparing", "while executing", "while fetching", "with :", "segredo",
                                      "select NAOEXISTE", "insert into"})
                EXPECT_EQ(e.Message().find(marca), std::string::npos) << marca << "\n" << e.Message();
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace kestro::db::testing

#include "kestro/core/Interrupcao.h"
#include "kestro/db/Connection.h"

#include <cerrno>
#include <ibase.h>

namespace kestro::db::testing {
namespace {

// A write the system refused for lack of space is told as a full disk, and is a failure of the
// whole run, as a lock, a lost connection and an interruption are; a key violation is the row's.
TEST(DatabaseErrors, AFullDiskIsToldAsSuchAndIsNoFaultOfTheRow) {
    // Built in the engine's status vector layout: a tag before each argument and isc_arg_end at
    // the close. The string argument is a null pointer, so the classification cannot depend on its
    // text. ENOSPC is the system's code for no space left.
    const std::vector<std::intptr_t> cheio{isc_arg_gds, isc_io_error, isc_arg_string, 0, isc_arg_gds, isc_io_write_err,
                                           isc_arg_unix, ENOSPC, isc_arg_end};
    EXPECT_EQ(detail::Classify(cheio), TipoErroBanco::DiscoCheio);
    const EDatabaseError erro(detail::Classify(cheio), "I/O error during write", "");
    // The message opens with the wording for the error kind, although the engine text passed in
    // was English.
    EXPECT_EQ(erro.Message().rfind("O disco do banco de dados está cheio", 0), 0u) << erro.Message();
    EXPECT_TRUE(ErroGeral(erro));
    EXPECT_TRUE(ErroGeral(EDatabaseError(TipoErroBanco::Bloqueio, "lock", "")));
    EXPECT_TRUE(ErroGeral(EInterrompido()));
    // A repeated key concerns one row, so a run may go on with the next; an exception of no known
    // kind is likewise not taken for a general failure.
    EXPECT_FALSE(ErroGeral(EDatabaseError(TipoErroBanco::ChaveDuplicada, "dup", "")));
    EXPECT_FALSE(ErroGeral(Exception("outra")));
}

} // namespace
} // namespace kestro::db::testing
