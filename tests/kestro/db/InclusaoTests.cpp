// Inclusion texts, bits of SQL text and parameter texts for error messages.
#include "kestro/core/Exception.h"
#include "kestro/db/Inclusao.h"
#include "kestro/db/ParamNomes.h"

#include <gtest/gtest.h>

namespace kestro::db {
namespace {

// A range includes both its ends, so 1-5 takes 1 and 5 but not 0, and 3.5 stays out although it
// lies between them. A null is outside any real selection, yet a blank text selects everything,
// null included.
TEST(CheckInInclusion, ValuesAgainstASelection) {
    struct Case { Value value; const char* text; bool in; };
    const Case cases[] = {
        {3, "1-5;8", true},       {8, "1-5;8", true},      {6, "1-5;8", false},     {1, "1-5", true},
        {5, "1-5", true},         {0, "1-5", false},       {"3", "1-5", true},      {3.0, "1-5", true},
        {3.5, "1-5", false},      {7, "007", true},        {11681LL, "11681, 11690", true},
        {"abc", "1-5", false},    {Value(), "1-5", false}, {42, "", true},          {Value(), " ", true},
        {"1.01", "1.01;2", true}, {"1.02", "1.01-1.05", true}, {"1.1", "1.01-1.05", false}, // texts by their letters
        {"2", "1.01-1.05", false},
    };
    // Plain numbers compare by value, so 7 matches 007. Dotted texts compare letter by letter: 1.1
    // is outside 1.01-1.05 because its third character, 1, already sorts after the 0 of the upper
    // end.
    for (const auto& c : cases) EXPECT_EQ(CheckInInclusion(c.value, c.text), c.in) << c.value.AsString() << " in " << c.text;
    EXPECT_THROW(CheckInInclusion(3, "5-1"), Exception); // the same checks as the filters
    EXPECT_THROW(CheckInInclusion(3, "1-"), Exception);
}

// The values are sorted, nulls and repeats dropped, and consecutive whole numbers joined: 5, 5, 4,
// null, 9, 10, 12 gives 4-5;9-10;12. Whole doubles and numeric texts join in as numbers, while
// dotted texts stay single entries.
TEST(MontarInclusao, ValuesAsASelection) {
    struct Case { Values values; const char* text; };
    const Case cases[] = {
        {{7, 1, 2, 3}, "1-3;7"},
        {{5, 5, 4, Value(), 9, 10, 12}, "4-5;9-10;12"},
        {{1.0, "2", 3LL}, "1-3"},
        {{}, ""},
        {{Value()}, ""},
        {{"1.02", "1.01", "1.02"}, "1.01;1.02"},
    };
    for (const auto& c : cases) {
        const std::string text = MontarInclusao(c.values);
        EXPECT_EQ(text, c.text);
        // What it builds reads back as the same choice.
        for (const auto& v : c.values) {
            // Nulls are left out of the built text, so they can't be read back from it.
            if (!v.IsNull()) {
                EXPECT_TRUE(CheckInInclusion(v, text)) << v.AsString() << " in " << text;
            }
        }
    }
    // 7 and 9 must stay separate entries; a range 7-9 would let 8 in.
    EXPECT_FALSE(CheckInInclusion(8, MontarInclusao({7, 9})));
    // A minus sign or a semicolon inside a value would read back as a range or a separator, so
    // such values are refused.
    for (const Values& bad : {Values{-1}, Values{1.5}, Values{"a;b"}, Values{"1-2", "x"}})
        EXPECT_THROW(MontarInclusao(bad), Exception);
}

TEST(SqlTextos, FilterConcatenationAndQuotes) {
    EXPECT_EQ(FiltroInclusion("CONTACTB", "11681-11690;11771"),
              " and (CONTACTB between 11681 and 11690 or CONTACTB = 11771)");
    // The result starts with " and " to be appended to an existing condition, so an empty
    // selection must add nothing at all.
    EXPECT_EQ(FiltroInclusion("CONTACTB", " "), ""); // nothing chosen: every account
    EXPECT_THROW(FiltroInclusion("CONTACTB", "1 or 1=1"), Exception);
    // The column name goes into the SQL unquoted, so it is checked as well as the selection.
    EXPECT_THROW(FiltroInclusion("CONTACTB; drop", "1"), Exception);

    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    // Each part is trimmed before joining, as the case expression shows, but a quoted blank
    // survives because its quotes protect it.
    EXPECT_EQ(ConcatenarSQL({"CLASSIFICACAO", QuotedStr(" "), "case TIPO WHEN 1 then ' ' WHEN 2 then '.' end ",
                             QuotedStr(" "), "DESCRICAO"}),
              "CLASSIFICACAO || ' ' || case TIPO WHEN 1 then ' ' WHEN 2 then '.' end || ' ' || DESCRICAO");
    // No parts still gives a valid SQL expression, the empty literal, while a blank part throws
    // because it would leave an operand missing.
    EXPECT_EQ(ConcatenarSQL({}), "''");
    EXPECT_THROW(ConcatenarSQL({"A", " "}), Exception);
}

// Masking goes by the parameter name alone, wherever the word stands and in either letter case.
TEST(GetParamNomesValues, NamesAndValuesWithoutSecrets) {
    EXPECT_EQ(GetParamNomesValues(NamedParams{{"CODIGOEMPRESA", 1},
                                              {"NOME", "Loja"},
                                              {"DATA", Date::FromYMD(2024, 1, 31)},
                                              {"VALOR", Value()},
                                              {"SenhaUsuario", "segredo1"},
                                              {"DB_PASSWORD", "segredo2"}}),
              "CODIGOEMPRESA = 1, NOME = 'Loja', DATA = 31/01/2024, VALOR = NULL, SenhaUsuario = ***, DB_PASSWORD = ***");
    EXPECT_EQ(GetParamNomesValues(NamedParams{}), "");
    for (const char* name : {"SENHA", "pSenha", "PASSWORD", "TOKENACESSO"}) EXPECT_TRUE(NomeSugereSegredo(name)) << name;
    for (const char* name : {"CHAVELCTOFISENT", "CODIGOUSUARIO", "DESCRICAO"}) EXPECT_FALSE(NomeSugereSegredo(name)) << name;
}

} // namespace
} // namespace kestro::db
