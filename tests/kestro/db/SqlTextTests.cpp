// SQL text built from values, parameter finding, script splitting and connection texts:
// everything here works without a database.
#include "kestro/core/Exception.h"
#include "kestro/db/ConnectionString.h"
#include "kestro/db/Params.h"
#include "kestro/db/Schema.h"
#include "kestro/db/SqlText.h"

#include <gtest/gtest.h>

namespace kestro::db {
namespace {

// Numbers are written in plain decimals: 1e16 becomes 10000000000000000 and 0.00001 keeps its
// zeros instead of an exponent. Quotes inside texts are doubled, so the whole value stays one
// literal.
TEST(ValorParaSQL, QuotesAndFormatsEachType) {
    struct Case {
        Value value;
        const char* expected;
    } cases[] = {
        {Value(), "NULL"},
        {Value(42), "42"},
        {Value(-7LL), "-7"},
        {Value(1234.5), "1234.5"},
        {Value(0.1), "0.1"},
        {Value(1e16), "10000000000000000"},
        {Value(0.00001), "0.00001"},
        {Value("O'Brien"), "'O''Brien'"},
        {Value("'; drop table X; --"), "'''; drop table X; --'"},
        {Value(Date::FromYMD(2024, 2, 29)), "'2024-02-29'"},
        {Value(DateTime(Date::FromYMD(2024, 1, 2), 3, 4, 5)), "'2024-01-02 03:04:05'"},
        {Value(true), "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValorParaSQL(c.value), c.expected) << c.expected;
}

TEST(ValorParaFiltro, BuildsConditionAndRefusesUnknownOperators) {
    EXPECT_EQ(ValorParaFiltro("NOME", "like", "A%"), "NOME like 'A%'");
    EXPECT_EQ(ValorParaFiltro("C.CODIGO", ">=", 3), "C.CODIGO >= 3");
    // Comparing with NULL by = is never true in SQL, so a null value turns the condition into "is
    // null".
    EXPECT_EQ(ValorParaFiltro("DATABAIXA", "=", Value()), "DATABAIXA is null");
    // Operator and column are placed in the SQL as they are, so both are checked before use.
    EXPECT_THROW(ValorParaFiltro("NOME", "or 1=1 --", 1), Exception);
    EXPECT_THROW(ValorParaFiltro("NOME; drop", "=", 1), Exception);
}

// Ranges become between, one single value becomes = and several are gathered into one in list:
// 1-5;8;10 gives a range plus in (8, 10). A range with equal ends, 2-2, shrinks to = 2. Commas and
// semicolons both separate.
TEST(FilterInterval, NumericSelections) {
    struct Case {
        const char* text;
        FilterMode mode;
        const char* expected;
    } cases[] = {
        {"1-5;8;10", FilterMode::Conjuncao, " and (COL between 1 and 5 or COL in (8, 10))"},
        {" 3 , 4 ", FilterMode::Isolado, "(COL in (3, 4))"},
        {"7", FilterMode::Isolado, "(COL = 7)"},
        {"2-2", FilterMode::Isolado, "(COL = 2)"},
        {"007", FilterMode::Isolado, "(COL = 7)"},
        {"", FilterMode::Conjuncao, ""},
        {" ; ", FilterMode::Conjuncao, ""},
        {"", FilterMode::Isolado, "1=1"},
    };
    // An empty selection depends on the mode: Conjuncao gives nothing to append, while Isolado
    // must stand alone as a condition and gives 1=1.
    for (const auto& c : cases) EXPECT_EQ(FilterInterval("COL", c.text, FilterKind::Numerico, c.mode), c.expected) << c.text;
}

TEST(FilterInterval, RefusesAnythingButNumbersAndRanges) {
    // The minus sign only marks a range, so -3 is refused, as is 8-5 with its ends reversed. The
    // last entry has twenty digits, more than a 64-bit integer holds.
    for (const char* hostile : {"1;2) or 1=1 --", "1-5'", "1 or 1=1", "8-5", "1-", "-3", "1-2-3", "1.5", "abc",
                                "99999999999999999999"}) {
        try {
            FilterInterval("COL", hostile);
            ADD_FAILURE() << hostile << " was accepted";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("Intervalo inválido"), std::string::npos) << e.Message();
        }
    }
    EXPECT_THROW(FilterInterval("COL) or (1=1", "1"), Exception);
}

TEST(FilterInterval, TextSelectionsAreQuoted) {
    EXPECT_EQ(FilterInterval("CONTA", "1.1.01-1.1.99; 2.1", FilterKind::Texto, FilterMode::Isolado),
              "(CONTA between '1.1.01' and '1.1.99' or CONTA = '2.1')");
    // In text mode a quote is ordinary data: it is doubled and the whole entry stays a single
    // literal.
    EXPECT_EQ(FilterInterval("CONTA", "x' or '1'='1", FilterKind::Texto, FilterMode::Isolado),
              "(CONTA = 'x'' or ''1''=''1')");
    EXPECT_THROW(FilterInterval("CONTA", "2-1", FilterKind::Texto), Exception);
}

TEST(Identifiers, OnlyNamesPass) {
    for (const char* good : {"PATBEM", "P.CODIGOBEM", "RDB$DATABASE", "GEN_ITEM"}) EXPECT_TRUE(IsIdentificador(good)) << good;
    // A dot may only stand between two names, so A. and .A both fail.
    for (const char* bad : {"", "1ABC", "A B", "A;", "A.", ".A", "A--", "GEN(1)"}) EXPECT_FALSE(IsIdentificador(bad)) << bad;
    EXPECT_EQ(GetGenCommand("GEN_ITEM"), "GEN_ID(GEN_ITEM, 1)");
    EXPECT_THROW(GetGenCommand("G, 1000) --"), Exception);
}

TEST(ParseSql, FindsParametersOutsideLiteralsAndComments) {
    ParsedSql p = ParseSql("select ':NAO', \"A:B\" from T -- :COMENTARIO\n"
                           "where A = :Empresa /* :OUTRO */ and B = :DATA or C = :EMPRESA");
    // Names are upper-cased, so Empresa and EMPRESA are one parameter. Occurrences has an entry
    // for each placeholder in order, Distinct keeps only the first of each name.
    EXPECT_EQ(p.Occurrences, (std::vector<std::string>{"EMPRESA", "DATA", "EMPRESA"}));
    EXPECT_EQ(p.Distinct, (std::vector<std::string>{"EMPRESA", "DATA"}));
    // Comments are removed from the text, while literals stay untouched.
    EXPECT_EQ(p.Text.find("COMENTARIO"), std::string::npos);
    EXPECT_NE(p.Text.find("':NAO'"), std::string::npos);
    EXPECT_THROW(ParseSql("select 'sem fim from T"), Exception);
}

TEST(BindValues, BothFormsAndTheirErrors) {
    // A appears twice, giving three occurrences but two distinct names; the cases below depend on
    // that difference.
    ParsedSql p = ParseSql("X = :A or Y = :B or Z = :A");
    // Named values match whatever their order, letter case or leading colon, and the value of A
    // fills both of its places.
    EXPECT_EQ(BindValues(p, Params(NamedParams{{"b", 2}, {":a", 1}})), (Values{1, 2, 1}));
    // PorNome takes one value per distinct name in order of first appearance, so 1, 2 spreads to
    // 1, 2, 1. PorOcorrencia takes one per placeholder, here three.
    EXPECT_EQ(BindValues(p, Params(Values{1, 2}, Binding::PorNome)), (Values{1, 2, 1}));
    EXPECT_EQ(BindValues(p, Params(Values{1, 2, 3}, Binding::PorOcorrencia)), (Values{1, 2, 3}));

    EXPECT_THROW(BindValues(p, Params(NamedParams{{"A", 1}})), Exception);                      // B missing
    EXPECT_THROW(BindValues(p, Params(NamedParams{{"A", 1}, {"B", 2}, {"C", 3}})), Exception);  // surplus
    EXPECT_THROW(BindValues(p, Params(NamedParams{{"A", 1}, {"a", 2}, {"B", 3}})), Exception);  // twice
    // The counts must match exactly: three values for two names fail here, and two values for
    // three placeholders fail below.
    EXPECT_THROW(BindValues(p, Params(Values{1, 2, 3}, Binding::PorNome)), Exception);
    EXPECT_THROW(BindValues(p, Params(Values{1, 2}, Binding::PorOcorrencia)), Exception);
}

TEST(SplitSchemaScript, StatementsCommentsAndTerminators) {
    auto parts = SplitSchemaScript("-- header; with a semicolon;\n"
                                   "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
                                   "CREATE TABLE B (Y INTEGER); -- trailing\n"
                                   "SET TERM ^ ;\n"
                                   "CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 'z';\nEND^\n"
                                   "SET TERM ; ^\n"
                                   "INSERT INTO B VALUES (1);\n");
    // Semicolons in comments and literals don't split. SET TERM changes the terminator to ^, so
    // the trigger body keeps its own semicolons, and the SET TERM lines yield no statement
    // themselves.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')");
    EXPECT_EQ(parts[1], "CREATE TABLE B (Y INTEGER)");
    EXPECT_EQ(parts[2], "CREATE TRIGGER T FOR A BEFORE INSERT AS\nBEGIN\n  NEW.X = 'z';\nEND");
    EXPECT_EQ(parts[3], "INSERT INTO B VALUES (1)");
}

TEST(ConnectionText, LocalPathsAndServers) {
    EXPECT_FALSE(ParseConnectionText("/tmp/a.fdb").Remote);
    // Local paths are normalised, with the .. step resolved.
    EXPECT_EQ(ParseConnectionText("/tmp/x/../a.fdb").Service, "/tmp/a.fdb");
    // A single letter before the colon is a drive, not a server name.
    EXPECT_FALSE(ParseConnectionText("C:/dados/a.fdb").Remote);
    auto server = ParseConnectionText("servidor:/dados/ovex.fdb");
    EXPECT_TRUE(server.Remote);
    EXPECT_EQ(server.Service, "servidor:/dados/ovex.fdb");
    EXPECT_TRUE(ParseConnectionText("10.0.0.5/3051:ovex").Remote);
    EXPECT_THROW(ParseConnectionText("  "), Exception);

    std::string text = SociConnectString(server, Credentials{"ana", "se nha"});
    // A value containing a space is quoted, or the connection text would break apart at the space.
    EXPECT_NE(text.find("password=\"se nha\""), std::string::npos) << text;
    EXPECT_NE(text.find("charset=UTF8"), std::string::npos);
}

} // namespace
} // namespace kestro::db
