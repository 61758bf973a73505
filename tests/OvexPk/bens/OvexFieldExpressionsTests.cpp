// The main plug-in's field-expression functions, loaded through the framework's loader and
// called through the evaluator as field definitions call them.
#include "pack/PackFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/expr/Expression.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/expr/MapScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::Date;
using kestro::Value;
using kestro::expr::Expression;
using kestro::expr::MapScope;
using testing::HasSubstr;

namespace {

// Loads the OvexPk plug-in into a registry owned by the test and calls its functions by parsing
// and evaluating EXTERNO expressions, as a field definition would. SetUp hands the registry to the
// context, Carregar makes the plug-in register its functions there, and Chamar builds a call from
// plain texts. Each test therefore loads first, seeds its rows through the Inserir helpers and
// compares results with a table of cases. Some tests also evaluate a complete field expression,
// where the arguments come from a scope as typed values and not as text. This list holds the names
// expected after a load, and its size is checked as well.
const char* const Funcoes[] = {
    "PATRIMONIOOBJCTBTEMREGISTRO", "PEGARMASCARACFGGRUPO", "PEGARMASCARACFGLOCALFISICO",
    "POSSUICFGTIPODEPRECIACAO",    "PEGAVALORPATBEM",      "PEGARVALORPATBEMCONTACONTABIL"};

// Year first: D(2024, 3, 10) is 10 March 2024.
Date D(int y, int m, int d) {
    return Date::FromYMD(y, m, d);
}

class FieldExpressions : public ovex::test::PackFixture {
protected:
    // The context must know the registry before a plug-in is loaded, since loading is what fills
    // it. The load itself is left to each test, so that one of them can occupy a name beforehand.
    void SetUp() override {
        PackFixture::SetUp();
        Ctx().SetExpressoes(&FRegistry);
    }
    // FRegistry is a member of this class and is destroyed before anything the base class holds.
    // Unloading here lets the plug-in take its functions out of a registry that still exists.
    void TearDown() override {
        Ctx().Plugins().DescarregarTodos(); // before the registry goes
        PackFixture::TearDown();
    }

    void Carregar() {
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
    }

    // EXTERNO("NAME", [a, b, c]) with the arguments as literal texts.
    Value Chamar(const std::string& nome, const std::vector<std::string>& args) {
        // The arguments "10" and "2" become ['10', '2'], and an empty text becomes ''. Nothing is
        // escaped, so an argument must not contain a single quote.
        std::string lista;
        for (const std::string& a : args)
            lista += (lista.empty() ? "'" : ", '") + a + "'";
        return Expression::Parse("EXTERNO(\"" + nome + "\", [" + lista + "])")
            .Evaluate(MapScope{}, FRegistry);
    }

    // One date serves as both acquisition and incorporation. DATAGARANTIA is not filled, and the
    // date comparison test relies on that for its empty column.
    void InserirBem(std::int64_t codigo, int empresa, const Value& aquisicao) {
        Inserir("PATBEM", {{"CODIGOBEM", codigo},
                           {"CODIGOEMPRESA", empresa},
                           {"NUMEROBEM", codigo},
                           {"ADICAO", 0},
                           {"DATAAQUISICAO", aquisicao},
                           {"DATAINCORPORACAO", aquisicao},
                           {"QUANTIDADE", 1.0},
                           {"VALOR", 1000.0},
                           {"DESCRISAO", "Bem"}});
    }

    // The value and start date are the parts that matter to the tests; account, establishment and
    // quantity are fixed.
    void InserirAlocacao(std::int64_t codigo, std::int64_t bem, int empresa, Date inicio, double valor) {
        Inserir("PATBEMCONTACONTABIL", {{"CODIGOBEMCONTACONTABIL", codigo},
                                        {"CODIGOEMPRESA", empresa},
                                        {"CODIGOBEM", bem},
                                        {"CODIGOESTAB", 1},
                                        {"CONTACTB", 1231},
                                        {"DATAINICIAL", inicio},
                                        {"QUANTIDADE", 1.0},
                                        {"VALOR", valor}});
    }

    // Fills MASCGRUPO1 to MASCGRUPO9 with masks that begin with their own number and end in that
    // many nines. Mask 3 is 3.99.999, so a result shows which column it was read from.
    void InserirMascaras(const std::string& tabela, int empresa) {
        kestro::db::NamedParams row{{"CODIGOEMPRESA", empresa}};
        for (int n = 1; n <= 9; ++n)
            row.push_back(
                {"MASCGRUPO" + std::to_string(n), std::to_string(n) + ".99." + std::string(n, '9')});
        Inserir(tabela, row);
    }

    // The context gets only a pointer to it. GoogleTest builds a new fixture for each test, so
    // every test starts with an empty registry.
    kestro::expr::FunctionRegistry FRegistry;
};

TEST_F(FieldExpressions, RegisteredWhileThePluginIsLoadedAndGoneAfter) {
    Carregar();
    for (const char* nome : Funcoes)
        EXPECT_TRUE(FRegistry.HasFunction(nome)) << nome;

    // From here the functions' code is gone, so no entry that points to it may remain in the
    // registry.
    ASSERT_TRUE(Ctx().Plugins().Descarregar("OvexPk"));
    EXPECT_TRUE(Ctx().Plugins().Falhas().empty()) << testing::PrintToString(Ctx().Plugins().Falhas());
    EXPECT_TRUE(FRegistry.Names().empty());
    // An expression that still names one fails clearly instead of calling unloaded code.
    EXPECT_THROW(Chamar("PATRIMONIOOBJCTBTEMREGISTRO", {"1"}), kestro::Exception);

    Carregar(); // and back again
    // Comparing the count as well as the names would reveal a function left over from the first
    // load or one missing from this list.
    EXPECT_EQ(FRegistry.Names().size(), std::size(Funcoes));
}

// One name is already taken by another owner. The load has to fail as a whole, withdraw whatever
// it had registered by then and leave the other owner's function alone.
TEST_F(FieldExpressions, ALoadThatCannotRegisterEveryFunctionLeavesNoneBehind) {
    FRegistry.RegisterFunction(
        "PEGAVALORPATBEM", [](const auto&) { return Value(); }, "Outro");
    EXPECT_FALSE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN));
    EXPECT_FALSE(Ctx().Plugins().Falhas().empty());
    EXPECT_EQ(FRegistry.Names(), std::vector<std::string>{"PEGAVALORPATBEM"});
}

TEST_F(FieldExpressions, LegacyItemsOfTheCompany) {
    Carregar();
    Inserir("PATRIMONIOOBJCTB", {{"CODIGOEMPRESA", 1},
                                 {"CODIGOPATRIMONIOOBJCTB", 1},
                                 {"CODIGOPATRIMONIOOBJ", 1},
                                 {"CODIGOESTAB", 1},
                                 {"CONTACTB", 1231},
                                 {"NUMEROITEM", 1},
                                 {"NUMEROADICAO", 0},
                                 {"DATALCTOPAT", D(2020, 1, 1)},
                                 {"QUANTIDADE", 1},
                                 {"VALORPATRIMONIO", 10.0},
                                 {"PERCENTENCARGO", 10.0},
                                 {"VALORENCARGOACUM", 0.0},
                                 {"CODIGOUSUARIO", 1},
                                 {"DATAHORAUSUARIO", kestro::DateTime(D(2020, 1, 1))},
                                 {"ORIGEMDADO", 2}});
    // The company arrives as text: surrounding blanks are ignored, and an empty or non-numeric
    // text gives false, not an error.
    struct Case {
        const char* empresa;
        bool tem;
    } cases[] = {{"1", true}, {" 1 ", true}, {"2", false}, {"", false}, {"abc", false}, {"99999", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Chamar("PATRIMONIOOBJCTBTEMREGISTRO", {c.empresa}), Value(c.tem)) << c.empresa;

    // The fiscal-year start of the company configuration, as its field definition enables it.
    const Expression enabled = Expression::Parse("OR([ NOT( EXTERNO( \"PATRIMONIOOBJCTBTEMREGISTRO\" , [ "
                                                 "CODIGOEMPRESA ] )), VAZIO (DATAINICIALEXERC) ])");
    // Company 1 has an item and the date is filled, so both sides of the OR are false. Emptying
    // the date or moving to company 2, which has no items, makes one of them true.
    EXPECT_FALSE(
        enabled.EvaluateBool(MapScope{{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", D(2024, 1, 1)}}, FRegistry));
    EXPECT_TRUE(
        enabled.EvaluateBool(MapScope{{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", Value()}}, FRegistry));
    EXPECT_TRUE(
        enabled.EvaluateBool(MapScope{{"CODIGOEMPRESA", 2}, {"DATAINICIALEXERC", D(2024, 1, 1)}}, FRegistry));
}

// Only the first character decides: "12.3" uses mask 1, not 12. A letter or an empty
// classification falls back to mask 1, while 0 has no column of its own and gives an empty text.
TEST_F(FieldExpressions, GroupMaskByTheClassificationsFirstDigit) {
    Carregar();
    InserirMascaras("PATCFGGRUPO", 1);
    struct Case {
        const char* empresa;
        const char* classificacao;
        const char* mascara;
    } cases[] = {
        {"1", "12.3", "1.99.9"}, {"1", "3.01", "3.99.999"}, {"1", "9.01", "9.99.999999999"},
        {"1", "A.1", "1.99.9"},  {"1", "", "1.99.9"},       {"1", "0.1", ""},
        {"2", "3.01", ""}, // no masks for the company
        {"x", "3.01", ""}, // company 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chamar("PEGARMASCARACFGGRUPO", {c.empresa, c.classificacao}), Value(c.mascara))
            << c.empresa << " " << c.classificacao;
}

// Where no mask applies, this function returns the classification itself, unlike the group one,
// which returns an empty text. So "0.1" and "3.01" come back unchanged, while "A" and the empty
// text still get mask 1 if the company uses locations.
TEST_F(FieldExpressions, LocationMaskOnlyForCompaniesUsingLocations) {
    Carregar();
    InserirCfgEmpresaPat(1, {{"UTILLOCALFISICO", "1"}, {"INICIOUTILLOCALFISICO", D(2024, 1, 1)}});
    InserirMascaras("CFGLOCALFISICO", 1);
    InserirCfgEmpresaPat(2, {{"UTILLOCALFISICO", "0"}});
    InserirMascaras("CFGLOCALFISICO", 2);
    InserirCfgEmpresaPat(3, {{"UTILLOCALFISICO", "1"}}); // uses them, no masks yet
    InserirMascaras("CFGLOCALFISICO", 4);                // masks, no configuration
    struct Case {
        const char* empresa;
        const char* classificacao;
        const char* resultado;
    } cases[] = {
        {"1", "3.01", "3.99.999"}, {"1", "A", "1.99.9"},  {"1", "", "1.99.9"},   {"1", "0.1", "0.1"},
        {"2", "3.01", "3.01"},     {"3", "3.01", "3.01"}, {"4", "3.01", "3.01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chamar("PEGARMASCARACFGLOCALFISICO", {c.empresa, c.classificacao}), Value(c.resultado))
            << c.empresa << " " << c.classificacao;
}

TEST_F(FieldExpressions, AccumulatedChargeOnlyForTheFirstConfigurationOfAnAssetAcquiredBefore) {
    Carregar();
    InserirBem(10, 1, D(2024, 3, 10));
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", 1},
                          {"CODIGOEMPRESA", 1},
                          {"CODIGOBEM", 10},
                          {"TIPODEPRECIACAO", 2},
                          {"TIPOCONFIGURACAO", 1},
                          {"DATAINICIAL", D(2024, 4, 1)}});
    // Asset, method and kind must all match the stored row 10, 2, 1. Changing one of them is
    // enough for false, and text that is not a number matches nothing.
    struct Cfg {
        const char* bem;
        const char* tipo;
        const char* configuracao;
        bool possui;
    } cfgs[] = {{"10", "2", "1", true},  {"10", "2", "2", false},  {"10", "1", "1", false},
                {"11", "2", "1", false}, {"abc", "2", "1", false}, {"10", "x", "1", false}};
    for (const Cfg& c : cfgs)
        EXPECT_EQ(Chamar("POSSUICFGTIPODEPRECIACAO", {c.bem, c.tipo, c.configuracao}), Value(c.possui))
            << c.bem << " " << c.tipo << " " << c.configuracao;

    // The enabled expression of ENCARGOACUMULADO, with the row's values as the page holds them.
    const Expression enabled = Expression::Parse(
        "AND([NOT(EXTERNO(\"POSSUICFGTIPODEPRECIACAO\", [CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO])),"
        " EXTERNO(\"PEGAVALORPATBEM\", [\"DATAAQUISICAO\", CODIGOBEM, DATAINICIAL])])");
    // Both conditions must hold. Method 3 is not configured yet, so only the date decides in the
    // first three rows; in the last one the date would pass, but method 2 of kind 1 already
    // exists.
    struct Row {
        int tipo;
        Date inicio;
        bool habilitado;
    } rows[] = {
        {3, D(2024, 3, 11), true},  // first of its method, acquired the day before
        {3, D(2024, 3, 10), false}, // starts on the acquisition date
        {3, D(2024, 3, 9), false},  // starts before it
        {2, D(2024, 5, 1), false},  // the asset already has one of this method and kind
    };
    // Here the functions receive integers and a Date from the scope, where Chamar passes texts, so
    // both forms have to work.
    for (const Row& r : rows)
        EXPECT_EQ(enabled.EvaluateBool(MapScope{{"CODIGOBEM", std::int64_t(10)},
                                                {"TIPODEPRECIACAO", r.tipo},
                                                {"TIPOCONFIGURACAO", 1},
                                                {"DATAINICIAL", r.inicio}},
                                       FRegistry),
                  r.habilitado)
            << r.tipo << " " << r.inicio.FormatBr();
}

// The result is true when the asset's date is strictly earlier than the given one. A missing date
// counts as zero, earlier than any real date: on the asset's side that gives true, as for asset
// 11, and on the argument's side false.
TEST_F(FieldExpressions, AssetDateBeforeTheGivenDate) {
    Carregar();
    InserirBem(10, 1, D(2024, 3, 10));
    struct Case {
        const char* coluna;
        const char* bem;
        const char* data;
        bool antes;
    } cases[] = {
        {"DATAAQUISICAO", "10", "11/03/2024", true},
        {"DATAAQUISICAO", "10", "10/03/2024", false}, // equal is not before
        {"DATAAQUISICAO", "10", "2024-03-11", true},
        {"DATAAQUISICAO", "10", "11/03/2024 00:00:00", true},
        {"dataaquisicao", "10", "11/03/2024", true},
        {"DATAAQUISICAO", "10", "", false}, // zero date
        {"DATAAQUISICAO", "10", "abc", false},
        {"DATAGARANTIA", "10", "01/01/2000", true},  // empty column: zero date
        {"DATAAQUISICAO", "11", "01/01/2000", true}, // no such asset: zero date
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chamar("PEGAVALORPATBEM", {c.coluna, c.bem, c.data}), Value(c.antes))
            << c.coluna << " " << c.bem << " " << c.data;
}

TEST_F(FieldExpressions, AColumnNameThatIsNotADateOfTheAssetIsRefused) {
    Carregar();
    InserirBem(10, 1, D(2024, 3, 10));
    // The name has to be exactly one date column of PATBEM. VALOR exists but holds a number, and a
    // valid column followed by more SQL, or wrapped in quotes, is refused like an unknown name.
    for (const char* coluna : {"DATAAQUISICAO from PATBEM; delete from PATBEM --",
                               "DATAAQUISICAO, (select first 1 NOMEUSUARIO from USUARIO)", "1) or (1=1",
                               "\"DATAAQUISICAO\"", "VALOR", "NAOEXISTE", ""}) {
        // Caught by hand so that the message can be checked too. ADD_FAILURE does not stop the
        // loop, so the remaining names are still tried after one is accepted.
        try {
            Chamar("PEGAVALORPATBEM", {coluna, "10", "11/03/2024"});
            ADD_FAILURE() << "accepted " << coluna;
        } catch (const kestro::Exception& e) {
            EXPECT_THAT(e.Message(), HasSubstr("não é uma coluna de data da tabela PATBEM")) << coluna;
        }
    }
    // The asset is still there, so the delete in the first text was never executed.
    EXPECT_TRUE(Db().PegarTemRegistro("PATBEM", "", "CODIGOBEM = 10"));
}

// For asset 10 the two allocations that start on 10 March 2024 add up to 600.10 + 399.90 =
// 1000.00. The one from June is left out; with it the result would be 1600.10.
TEST_F(FieldExpressions, CorporateValueOfTheAssetsFirstAllocations) {
    Carregar();
    InserirBem(10, 1, D(2024, 3, 10));
    InserirAlocacao(1, 10, 1, D(2024, 3, 10), 600.10);
    InserirAlocacao(2, 10, 1, D(2024, 3, 10), 399.90);
    InserirAlocacao(3, 10, 1, D(2024, 6, 1), 600.10); // opened by a later transfer
    InserirBem(20, 1, D(2024, 3, 10));
    InserirAlocacao(4, 20, 1, D(2024, 3, 10), 250.0);
    struct Case {
        const char* bem;
        const char* empresa;
        double valor;
    } cases[] = {{"10", "1", 1000.0}, {"20", "1", 250.0}, {"10", "2", 0.0},
                 {"30", "1", 0.0},    {"abc", "1", 0.0},  {"10", "abc", 0.0}};
    for (const Case& c : cases) {
        const Value v = Chamar("PEGARVALORPATBEMCONTACONTABIL", {c.bem, c.empresa});
        // With no allocation found, or with a code that is not a number, the result must be a
        // numeric 0 and not null.
        EXPECT_TRUE(v.IsNumeric()) << c.bem;
        // The comparison is exact, so the sum has to arrive as 1000.0 without a floating-point
        // remainder.
        EXPECT_EQ(v.AsFloat(), c.valor) << c.bem << " " << c.empresa;
    }
    // As the value expression of VALORSOCIETARIO reads it.
    EXPECT_EQ(Expression::Parse("EXTERNO(\"PEGARVALORPATBEMCONTACONTABIL\" , [CODIGOBEM, CODIGOEMPRESA])")
                  .Evaluate(MapScope{{"CODIGOBEM", std::int64_t(10)}, {"CODIGOEMPRESA", 1}}, FRegistry)
                  .AsFloat(),
              1000.0);
}

} // namespace
