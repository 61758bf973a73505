// Form definitions without a database: combo items, the data dictionary, expressions checked when
// a register is created, and the conditions added to a register's command text.
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/data/SqlCommand.h"

#include <gtest/gtest.h>

namespace kestro::test {
namespace {

TEST(ComboItems, CaptionValuePairs) {
    EXPECT_EQ(ParseComboItems("Sim=1;Não=0"), (std::vector<TnComboItem>{{"Sim", "1"}, {"Não", "0"}}));
    // Blanks around captions and values are trimmed, those inside a caption are kept, and the
    // empty item between two semicolons is skipped.
    EXPECT_EQ(ParseComboItems(" Conta Contábil = 1 ; ; Item=2"),
              (std::vector<TnComboItem>{{"Conta Contábil", "1"}, {"Item", "2"}}));
    // The last equals sign separates caption from value, so "A=B=3" gives "A=B" and "3". An item
    // without one uses its text for both.
    EXPECT_EQ(ParseComboItems("A=B=3;X"), (std::vector<TnComboItem>{{"A=B", "3"}, {"X", "X"}}));
    EXPECT_TRUE(ParseComboItems("").empty());
}

TEST(DataDictionary, ValueEntriesCompleteAFieldAndTheFieldWins) {
    TnDataDictionary dic;
    // The field gives just its name and the entry to use; type, size, editor and items come from
    // the entry. Having no caption from either side, it falls back to its own name.
    const TnFieldDefinition flag = dic.Aplicar({.Name = "USACONTROLEGRUPO", .Dictionary = "DICSIMNAO"});
    EXPECT_EQ(flag.Type, TnDataType::FixedText);
    EXPECT_EQ(flag.Size, 1);
    EXPECT_EQ(flag.Editor, TnEditor::Combo);
    EXPECT_EQ(flag.ComboItems, "Sim=1;Não=0");
    EXPECT_EQ(flag.Caption, "USACONTROLEGRUPO");

    // The entry is found in lower case too, and the caption given by the field is kept as written,
    // including its leading blank.
    const TnFieldDefinition valor =
        dic.Aplicar({.Name = "VALOR", .Caption = " Valor", .Dictionary = "dicvalor"});
    EXPECT_EQ(valor.Type, TnDataType::Float);
    EXPECT_EQ(valor.Decimals, 2);
    EXPECT_EQ(valor.Caption, " Valor");
    EXPECT_EQ(dic.Aplicar({.Name = "MES", .Dictionary = "DICDATAMESANO"}).Editor, TnEditor::MesAno);
    EXPECT_EQ(dic.Aplicar({.Name = "N", .Dictionary = "DICINTEIRO4"}).Size, 4);

    // An entry of a module that is not loaded leaves the field as it is, unless it has no type.
    EXPECT_EQ(dic.Aplicar({.Name = "CONTACTB", .Type = TnDataType::Integer64}).Editor, TnEditor::Inteiro);
    // Neither the field nor a known entry supplies a type here, so the definition is refused with
    // the field's name.
    try {
        dic.Aplicar({.Name = "CONTACTB", .Dictionary = "CONTACTBIMOB"});
        FAIL() << "a field without type was accepted";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "CONTACTB");
    }
}

TEST(DataDictionary, EntityEntriesBelongToTheirOwner) {
    TnDataDictionary dic;
    // The last argument names the owner of the entry, which decides who may redefine it and which
    // entries are removed together.
    dic.RegistrarDicionario({.Name = "CODIGOEMPRESA",
                             .Type = TnDataType::Integer16,
                             .Caption = "Empresa",
                             .LookupClass = "nGornDCEmpresa",
                             .LookupLink = "CODIGOEMPRESA"},
                            "OvexPk");
    // By the field's own name, with its lookup.
    const TnFieldDefinition empresa = dic.Aplicar({.Name = "CodigoEmpresa"});
    EXPECT_EQ(empresa.Caption, "Empresa");
    EXPECT_EQ(empresa.Editor, TnEditor::Lookup);
    EXPECT_EQ(empresa.LookupClass, "nGornDCEmpresa");

    // Another owner may not redefine an existing name, even in different case, whereas the same
    // owner may, and the new definition replaces the old.
    EXPECT_THROW(dic.RegistrarDicionario({.Name = "codigoempresa", .Type = TnDataType::Integer32}, "Outro"),
                 Exception);
    EXPECT_NO_THROW(
        dic.RegistrarDicionario({.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer32}, "OvexPk"));
    EXPECT_EQ(dic.Find("CODIGOEMPRESA")->Type, TnDataType::Integer32);
    // The name is new and the owner is the same as before, so the refusal comes from the entry
    // itself and not from ownership.
    EXPECT_THROW(
        dic.RegistrarDicionario({.Name = "CODIGOBEM", .Numeracao = TnNumeracao::Generator}, "OvexPk"),
        Exception);
    // One entry is removed: the redefinition replaced the first, and the refused one was not kept.
    // Entries of the dictionary itself remain.
    EXPECT_EQ(dic.RemoverDicionarios("OvexPk"), 1u);
    EXPECT_EQ(dic.Find("CODIGOEMPRESA"), nullptr);
    EXPECT_NE(dic.Find("DICSIMNAO"), nullptr);
}

// A minimal register of two fields, with the expression under test placed on B. It adds nothing to
// its base, so constructing it is enough to run the check.
class TCadExpressao : public TnDMClientDataSet {
public:
    TCadExpressao(app::Context& context, std::string expression)
        : TnDMClientDataSet(context, {.TableName = "T",
                                      .Fields = {{.Name = "A", .Type = TnDataType::Text, .Size = 1},
                                                 {.Name = "B",
                                                  .Type = TnDataType::Date,
                                                  .EnabledExpression = std::move(expression)}}}) {}
};

TEST(FieldExpressions, CheckedWhenTheRegisterIsCreated) {
    struct Case {
        const char* Expression;
        bool Valid;
    };
    // BOLD reads as the field B followed by OLD, so COLD fails because there is no field C. Each
    // refused case has a single fault, so the refusal can be traced to it.
    const Case cases[] = {
        {"IGUAL ( A , 1 )", true},     {"IF( IGUAL( B , BOLD ) , 1 , 0 )", true}, // B before the edit
        {"IGUAL ( A , 1", false},                                                 // unbalanced
        {"IGUAL ( C , 1 )", false},                                               // no such field
        {"IGUAL ( COLD , 1 )", false},                                            // OLD of no field
        {"NAOEXISTE(A)", false},
    };
    for (const Case& c : cases) {
        app::Context context;
        if (c.Valid) {
            // Builds a temporary and discards it, since the check happens in the constructor.
            EXPECT_NO_THROW(TCadExpressao(context, c.Expression)) << c.Expression;
            continue;
        }
        try {
            TCadExpressao cad(context, c.Expression);
            ADD_FAILURE() << "accepted: " << c.Expression;
        } catch (const EnField& e) {
            // The error names the field that holds the expression, not the unknown name inside it.
            EXPECT_EQ(e.FieldName(), "B") << c.Expression;
        }
    }
}

TEST(SqlCommand, ConditionGoesIntoTheOutermostWhere) {
    struct Case {
        const char* Sql;
        const char* Expected;
    };
    // Results are compared character by character, blanks included. An existing condition is put
    // in parentheses because AND binds tighter than OR: without them, "a = 1 or b = 2 and X=1"
    // would let every row with a = 1 through. Keywords inside a subquery or a quoted text must not
    // be taken for the outer clause.
    const Case cases[] = {
        {"select a from T t_t order by t_t.a", "select a from T t_t where X=1 order by t_t.a"},
        {"select a from T where a = 1 or b = 2", "select a from T where ( a = 1 or b = 2) and (X=1) "},
        {"select (select max(x) from U where y = 1) m from T group by m",
         "select (select max(x) from U where y = 1) m from T where X=1 group by m"},
        {"select 'from where order' t from T;", "select 'from where order' t from T where X=1 ;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdicionarCondicao(c.Sql, "X=1"), c.Expected) << c.Sql;
    // Neither text offers one outer place for the condition: a union has two selects, and the
    // second statement has no from.
    EXPECT_THROW(AdicionarCondicao("select a from T union select a from U", "X=1"), Exception);
    EXPECT_THROW(AdicionarCondicao("select 1", "X=1"), Exception);
}

TEST(SqlCommand, AliasOfTheMainTable) {
    // The alias is returned as written after the table, although the order by spells it in
    // capitals.
    EXPECT_EQ(AliasTabelaPrincipal("Select t_t.A from CFGEMPRESAPAT t_t ORDER BY T_T.A"), "t_t");
    EXPECT_EQ(AliasTabelaPrincipal("select A from PATBEM as B where 1=1"), "B");
    // Without an alias the table name is returned, and the word after it, where or left, must not
    // be mistaken for one.
    EXPECT_EQ(AliasTabelaPrincipal("select A from PATBEM where 1=1"), "PATBEM");
    EXPECT_EQ(AliasTabelaPrincipal("select A from PATBEM left join X on 1=1"), "PATBEM");
    // A derived table has no name of its own, so its alias is the one to use.
    EXPECT_EQ(AliasTabelaPrincipal("select A from (select 1 A from T) D"), "D");
}

} // namespace
} // namespace kestro::test
