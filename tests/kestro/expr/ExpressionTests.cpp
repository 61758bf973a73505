/*
 * Parses expression texts and evaluates them against a scope of named values, checking results,
 * truth, listed names and parse errors. Parse comes first and rejects malformed text with an
 * ExpressionError; Evaluate then gives a Value and EvaluateBool its truth, and names are looked up
 * only in that second step. The tables run against the row that Row() builds anew on each call, so
 * a test can change its own row without touching another's.
 */
#include "kestro/expr/Expression.h"
#include "kestro/expr/MapScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::Date;
using kestro::Value;
using kestro::expr::Expression;
using kestro::expr::ExpressionError;
using kestro::expr::FunctionRegistry;
using kestro::expr::MapScope;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// A register row as the definitions see it: flags are one-character texts, a cleared number is Null.
MapScope Row() {
    // Keys are in mixed case, yet expressions may write them in capitals: UTILCENTROCUSTO finds
    // UtilCentroCusto. Tipo is the text "2" and TipoDepreciacao the number 3, so comparisons meet
    // both kinds. Nulo, Branco and Zero keep null, blank and 0 apart.
    return MapScope{
        {"UtilCentroCusto", "1"},
        {"Tipo", "2"},
        {"TipoDepreciacao", 3},
        {"pTipoEncargo", 2},
        {"Nulo", Value()},
        {"Branco", "   "},
        {"Zero", 0},
        {"Texto", "abc"},
        {"Valor", 1.5},
        {"MascGrupo1", ""},
        {"MascGrupo2", "9.99"},
        {"DataInicial", Date::FromYMD(2024, 1, 31)},
    };
}

// Evaluates without a function registry, so an expression that reaches an EXTERNO call fails when
// run through this helper.
Value Eval(const std::string& text, const MapScope& scope) {
    return Expression::Parse(text).Evaluate(scope);
}

} // namespace

TEST(Expression, EachFunctionOverATableOfCases) {
    const MapScope row = Row();
    struct Case {
        const char* text;
        Value expected;
    };
    // OR and AND take either one list or plain arguments; with an empty list OR is False and AND
    // is True. IN matches text against number: IN(TIPO, ["1", 2]) holds because the text "2"
    // equals 2, while IN(Nulo, [0]) does not, as Null is not 0. A quote doubled inside a literal
    // stands for one quote.
    const Case cases[] = {
        {"VAZIO(Nulo)", true},
        {"VAZIO(Branco)", true},
        {"VAZIO(Zero)", false},
        {"VAZIO(Texto)", false},
        {"VAZIO (MASCGRUPO1)", true},
        {"VAZIO(\"\")", true},
        {"IGUAL ( UTILCENTROCUSTO , 1 )", true},
        {"IGUAL(UTILCENTROCUSTO, \"1\")", true},
        {"DIFERENTE( UTILCENTROCUSTO , 1 )", false},
        {"IGUAL(TIPO, \"2\")", true},
        {"IGUAL(TIPO, 3)", false},
        {"IGUAL(Nulo, '')", true},
        {"DIFERENTE(Nulo, 0)", true},
        {"IGUAL(Valor, 1.5)", true},
        {"IN( TIPODEPRECIACAO, [2,3,4,5] )", true},
        {"IN(TIPODEPRECIACAO, [1])", false},
        {"IN( PTIPOENCARGO, [2,3] )", true},
        {"IN(TIPO, [\"1\", 2])", true},
        {"IN(TIPO, [])", false},
        {"IN(Nulo, [0])", false},
        {"NOT(VAZIO(Texto))", true},
        {"NOT(Zero)", true},
        {"NOT(\"S\")", false},
        {"OR([False, Zero, IGUAL(TIPO, 2)])", true},
        {"OR([False, Nulo])", false},
        {"OR([])", false},
        {"OR(False, True)", true},
        {"AND([True, \"1\", 5])", true},
        {"AND(True, Branco)", false},
        {"AND([])", true},
        {"IF(True, 1, 0)", 1},
        {"IF(Nulo, \"sim\", \"não\")", "não"},
        {"IF( VAZIO(MASCGRUPO1) , MASCGRUPO2 , MASCGRUPO1 )", "9.99"},
        {"IF( IGUAL( UTILCENTROCUSTO , TIPO ) , 1 , 0 )", 0},
        {"IF(TRUE, DataInicial, 0)", Date::FromYMD(2024, 1, 31)},
        // literals
        {"'it''s'", "it's"},
        {"\"diz \"\"oi\"\"\"", "diz \"oi\""},
        {"-12", -12},
        {"+0.25", 0.25},
        {"true", true},
        {"igual(tipo, 2)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Value got = Eval(c.text, row);
        // The type is compared apart from the value, so a case that expects True is not met by the
        // number 1, whatever == makes of the pair.
        EXPECT_EQ(got.Type(), c.expected.Type()) << got.AsString();
        EXPECT_EQ(got, c.expected) << got.AsString();
    }
}

TEST(Expression, TruthOfResultsForEnabledAndRequired) {
    const MapScope row = Row();
    struct Case {
        const char* text;
        bool expected;
    };
    // A text counts as true by its meaning, not by being filled: "1", 'S' and "True" are true, but
    // "0", "N" and the field Texto, which holds "abc", are false. 0.5 is true, so a number is not
    // cut to an integer before the test against zero.
    const Case cases[] = {
        {"True", true}, {"\"1\"", true},  {"'S'", true},    {"\"True\"", true},        {"2", true},
        {"0.5", true},  {"False", false}, {"\"0\"", false}, {"\"N\"", false},          {"\"\"", false},
        {"0", false},   {"Nulo", false},  {"Texto", false}, {"UTILCENTROCUSTO", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expression::Parse(c.text).EvaluateBool(row), c.expected) << c.text;
}

TEST(Expression, BlankTextIsTheEmptyExpression) {
    Expression e = Expression::Parse("  \n");
    EXPECT_TRUE(e.IsEmpty());
    // The scope can be empty because there is no name to look up; the result is Null, which
    // EvaluateBool then reads as false.
    EXPECT_TRUE(e.Evaluate(MapScope{}).IsNull());
    EXPECT_FALSE(e.EvaluateBool(MapScope{}));
    EXPECT_TRUE(Expression().IsEmpty());
}

TEST(Expression, IdentifiersAndExternalNamesAreListedUpFront) {
    Expression e = Expression::Parse(
        "IF( NOT(VAZIO(Classificacao)), EXTERNO(\"PEGARMASCARACFGGRUPO\" ,[CodigoEmpresa, CLASSIFICACAO]) , "
        "EXTERNO('pegarmascaracfggrupo', [pTipo]))");
    // Names come back in capitals and once each, though CLASSIFICACAO and the function name are
    // both written twice in different case and quoting. The list covers both branches of the IF,
    // since it is taken from the text and not from an evaluation.
    EXPECT_THAT(e.Identifiers(), ElementsAre("CLASSIFICACAO", "CODIGOEMPRESA", "PTIPO"));
    EXPECT_THAT(e.ExternalFunctions(), ElementsAre("PEGARMASCARACFGGRUPO"));
}

TEST(Expression, UnknownIdentifierFailsOnlyWhenEvaluatedInAScopeWithoutIt) {
    Expression e = Expression::Parse("IF(IGUAL(TIPO, 2), CAMPOINEXISTENTE, 0)");
    MapScope row = Row();
    // Set replaces the "2" that Row() put under this name. With 1 the condition is False and the
    // IF yields 0; with 2 it is True and the missing field has to be read.
    row.Set("Tipo", 1);
    EXPECT_EQ(e.Evaluate(row), Value(0)); // untaken branch: never looked up
    row.Set("Tipo", 2);
    try {
        e.Evaluate(row);
        FAIL() << "an unknown field evaluated";
    } catch (const kestro::Exception& err) {
        EXPECT_THAT(err.Message(), HasSubstr("CAMPOINEXISTENTE"));
    }
}

TEST(Expression, CopiesEvaluateOnTheirOwn) {
    Expression copy;
    {
        // The original is destroyed at the end of this block, so the copy passes only if it holds
        // no reference into it.
        Expression original = Expression::Parse("IN(TIPODEPRECIACAO, [2,3])");
        copy = original;
    }
    EXPECT_TRUE(copy.EvaluateBool(Row()));
    EXPECT_EQ(copy.Text(), "IN(TIPODEPRECIACAO, [2,3])");
}

TEST(ExpressionParse, MalformedTextIsRejectedWithPositionAndReason) {
    struct Case {
        const char* text;
        std::size_t position;
        const char* reason;
    };
    // Positions count from 1 and point at the culprit: an unclosed "(" is reported where it opens,
    // 6 in "IGUAL(A, 1", while a wrong number of arguments is reported at the function's name. In
    // the case with "ação" the # is character 15; counting UTF-8 bytes would give 17, as ç and ã
    // take two each.
    const Case cases[] = {
        {"IGUAL(A, 1", 6, "\"(\" sem \")\""},
        {"IGUAL(A, 1))", 12, "\")\" sem \"(\""},
        {"OR([A, B)", 9, "esperado \",\" ou \"]\""},
        {"OR([A, B", 4, "\"[\" sem \"]\""},
        {"SOMA(A, 1)", 1, "função desconhecida \"SOMA\""},
        {"IGUAL(A)", 1, "IGUAL espera 2 argumentos, recebeu 1"},
        {"NOT(A, B)", 1, "NOT espera 1 argumento, recebeu 2"},
        {"IF(A, 1)", 1, "IF espera 3 argumentos"},
        {"VAZIO()", 1, "VAZIO espera 1 argumento, recebeu 0"},
        {"IGUAL(A, \"abc)", 10, "texto sem aspas de fechamento"},
        {"VAZIO(A) B", 10, "texto inesperado"},
        {"IN(A, 1)", 7, "IN espera uma lista"},
        {"IGUAL([1], 1)", 7, "não aceita lista"},
        {"[1, 2]", 1, "lista entre colchetes não permitida"},
        {"OR([[A]])", 5, "lista entre colchetes não permitida"},
        {"EXTERNO(NOME, [A])", 9, "EXTERNO espera o nome da função entre aspas"},
        {"EXTERNO()", 1, "EXTERNO espera o nome"},
        {"IGUAL(A, )", 10, "valor esperado"},
        {"IGUAL(A, 1,)", 12, "valor esperado"},
        {"IGUAL(A; 1)", 8, "esperado \",\" ou \")\""},
        {"IGUAL(A, 12AB)", 10, "número inválido"},
        {"IGUAL(A, 1.2.3)", 10, "número inválido"},
        {"IGUAL(A, 99999999999999999999)", 10, "número fora do intervalo"},
        {"IGUAL(\"ação\", #)", 15, "caractere inesperado \"#\""}, // counted in characters, not bytes
        {"NOT(", 4, "\"(\" sem \")\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Expression::Parse(c.text);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first accepted text.
            ADD_FAILURE() << "accepted";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.Position(), c.position) << e.Message();
            EXPECT_THAT(e.Message(), HasSubstr(c.reason));
            EXPECT_THAT(e.Message(), HasSubstr(c.text)); // the definition at fault is named
        }
    }
}

TEST(ExpressionParse, RunawayNestingIsRejectedNotOverflowed) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "NOT(";
    // 100,000 open calls make a text of 400,000 characters. The parser has to give up with an
    // ordinary exception, because recursing once per level without a limit could exhaust the stack
    // and end the whole test program.
    EXPECT_THROW(Expression::Parse(text), ExpressionError);
}
