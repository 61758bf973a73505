#include "kestro/expr/Expression.h"
#include "kestro/expr/MapScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::Date;
using kestro::Value;
using kestro::expr::Expression;
using kestro::expr::FunctionRegistry;
using kestro::expr::MapScope;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Records what each registered function received.
struct Functions {
    FunctionRegistry FRegistry;
    std::vector<std::vector<std::string>> FCalls;

    // The registered lambda keeps a pointer to this object, so a Functions must stay where it is
    // once Add has run; a copy's registry would still log into the original. The default owner is
    // the one that the unloading test removes.
    void Add(const std::string& name, Value answer, const std::string& owner = "OvexPk") {
        FRegistry.RegisterFunction(
            name,
            [this, answer](const std::vector<std::string>& args) {
                // One entry per call, in call order; a call without arguments adds an empty entry,
                // which is not the same as no entry.
                FCalls.push_back(args);
                return answer;
            },
            owner);
    }
};

} // namespace

TEST(Externo, ArgumentsArriveAsTheTextsAPersonReads) {
    Functions f;
    f.Add("ECO", "ok");
    MapScope row{{"CodigoEmpresa", 12}, {"Valor", 1234.5}, {"DataInicial", Date::FromYMD(2024, 3, 1)},
                 {"Vazio", Value()},    {"Flag", true},    {"Classificacao", "3.01"}};
    Value got =
        Expression::Parse(
            "EXTERNO(\"eco\", [CODIGOEMPRESA, VALOR, DATAINICIAL, VAZIO, FLAG, CLASSIFICACAO, 7, 'x'])")
            .Evaluate(row, f.FRegistry);
    EXPECT_EQ(got, Value("ok"));
    // ASSERT stops the test here if nothing was logged, since the next line indexes the first
    // entry.
    ASSERT_EQ(f.FCalls.size(), 1u);
    // Numbers get a decimal comma and no thousands separator (1234.5 becomes "1234,5"), dates
    // become dd/mm/yyyy, and Null becomes an empty text that still holds its place. A value that
    // is already text passes as it stands, so "3.01" keeps its dot.
    EXPECT_THAT(f.FCalls[0], ElementsAre("12", "1234,5", "01/03/2024", "", "True", "3.01", "7", "x"));

    // no list: the single value is the one argument; no second argument: none
    Expression::Parse("EXTERNO('ECO', CODIGOEMPRESA)").Evaluate(row, f.FRegistry);
    Expression::Parse("EXTERNO('ECO')").Evaluate(row, f.FRegistry);
    EXPECT_THAT(f.FCalls[1], ElementsAre("12"));
    EXPECT_TRUE(f.FCalls[2].empty());
}

TEST(Externo, FiscalYearStartIsEnabledWithoutLegacyItemsOrWhileEmpty) {
    const Expression enabled = Expression::Parse("OR([ NOT( EXTERNO( \"PATRIMONIOOBJCTBTEMREGISTRO\" , [ "
                                                 "CODIGOEMPRESA ] )), VAZIO (DATAINICIALEXERC) ])");
    struct Case {
        bool hasLegacy;
        Value date;
        bool expected;
    };
    // Without legacy items the NOT is True and the date does not matter. With them the result
    // rests on VAZIO: an empty date gives True, a filled one False.
    const Case cases[] = {
        {false, Value(), true},
        {false, Date::FromYMD(2024, 1, 1), true},
        {true, Value(), true},
        {true, Date::FromYMD(2024, 1, 1), false},
    };
    for (const auto& c : cases) {
        // A new registry for each case, because registering the same name twice is an error, and
        // the log must start empty for the count below.
        Functions f;
        f.Add("PATRIMONIOOBJCTBTEMREGISTRO", c.hasLegacy);
        MapScope row{{"CODIGOEMPRESA", 5}, {"DATAINICIALEXERC", c.date}};
        EXPECT_EQ(enabled.EvaluateBool(row, f.FRegistry), c.expected)
            << c.hasLegacy << " " << c.date.AsString();
        // Exactly one call in each case: EXTERNO is in the first item of the OR, so it runs even
        // when the empty date alone would decide the answer.
        EXPECT_THAT(f.FCalls, ElementsAre(ElementsAre("5")));
    }
}

TEST(Externo, UntakenBranchesAreNeverCalled) {
    Functions f;
    f.Add("PEGARMASCARACFGGRUPO", "9.99.999");
    const Expression mask =
        Expression::Parse("IF( NOT(VAZIO(CLASSIFICACAO)), EXTERNO(\"PEGARMASCARACFGGRUPO\" ,[CODIGOEMPRESA, "
                          "CLASSIFICACAO]) , \"\")");

    MapScope row{{"CodigoEmpresa", 1}, {"Classificacao", Value()}};
    EXPECT_EQ(mask.Evaluate(row, f.FRegistry), Value(""));
    EXPECT_TRUE(f.FCalls.empty());

    row.Set("Classificacao", "3");
    EXPECT_EQ(mask.Evaluate(row, f.FRegistry), Value("9.99.999"));
    EXPECT_THAT(f.FCalls, ElementsAre(ElementsAre("1", "3")));

    // OR and AND stop at the first answer as well
    f.FCalls.clear();
    // OR is settled by the leading True and AND by the leading False, so the registered function
    // after each is skipped.
    Expression::Parse("OR([True, EXTERNO('PEGARMASCARACFGGRUPO')])").Evaluate(row, f.FRegistry);
    Expression::Parse("AND(False, EXTERNO('PEGARMASCARACFGGRUPO'))").Evaluate(row, f.FRegistry);
    EXPECT_TRUE(f.FCalls.empty());
}

TEST(Externo, UnregisteredOrUnloadedFunctionIsAnEvaluationErrorNamingIt) {
    Functions f;
    f.Add("POSSUICFGTIPODEPRECIACAO", false, "OvexPk");
    const Expression e = Expression::Parse("NOT(EXTERNO(\"PossuiCfgTipoDepreciacao\", [1, 2, 3]))");
    const MapScope none;
    // The function answers False, so the NOT gives True; it is found although registered in
    // capitals and called in mixed case.
    EXPECT_TRUE(e.EvaluateBool(none, f.FRegistry));

    f.FRegistry.UnregisterOwner("OvexPk"); // the plug-in unloads
    // The first pass gives no registry at all and the second gives one that has lost the function;
    // both must end in the same error.
    for (int withRegistry = 0; withRegistry < 2; ++withRegistry) {
        try {
            withRegistry ? e.Evaluate(none, f.FRegistry) : e.Evaluate(none);
            ADD_FAILURE() << "evaluated without the function";
        } catch (const kestro::Exception& err) {
            // The message repeats the name as the expression spells it, not the capitals it was
            // registered under.
            EXPECT_THAT(err.Message(), HasSubstr("PossuiCfgTipoDepreciacao"));
            EXPECT_THAT(err.Message(), HasSubstr("não registrada"));
        }
    }
}

TEST(Externo, FunctionErrorsPassThroughUnchanged) {
    FunctionRegistry registry;
    registry.RegisterFunction("FALHA", [](const std::vector<std::string>&) -> Value {
        throw kestro::EnField("CODIGOBEM", "Bem não encontrado");
    });
    try {
        // The handler below names the derived type, so an error wrapped in another exception on
        // its way through Evaluate would miss it and fail the test.
        Expression::Parse("EXTERNO('FALHA', [1])").Evaluate(MapScope{}, registry);
        FAIL();
    } catch (const kestro::EnField& e) {
        EXPECT_EQ(e.FieldName(), "CODIGOBEM");
        EXPECT_EQ(e.Message(), "Bem não encontrado");
    }
}
