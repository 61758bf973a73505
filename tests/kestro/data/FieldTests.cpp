/*
 * Checks single fields: how setters convert or refuse a value, how getters read Null and
 * unsuitable text, and when writing is allowed. The fixture opens an insert before each of its
 * tests, so fields can be written at once without an Edit. Refusals are expected as EnField
 * carrying the field's name, and the checks after them confirm that the earlier value is still in
 * place. The last test needs no fixture, as it builds its own table.
 */
#include "DataSetFixture.h"

#include "kestro/core/Exception.h"

using namespace kestro;
using kestro::test::DataSetTest;

namespace {

// Starts each test inside an unposted insert. CODIGO is required and still Null, so a test that
// wants to post has to fill it first.
class FieldTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        Ds.Append();
    }
};

// What a setter makes of a value, or the refusal it raises (tied to the field).
TEST_F(FieldTest, SettersConvertToTheFieldTypeOrRefuseTiedToTheField) {
    struct Case {
        const char* field;
        Value input;
        Value expected; // ignored when refused
        bool refused;
    };
    // Numbers in text use a dot for thousands and a comma for decimals, so "1.234,56" is 1234.56.
    // A fraction is refused for an integer field rather than rounded: 7.0 gives 7, but 7.5 fails.
    // Text length counts characters, not bytes.
    const Case cases[] = {
        {"DATA", "15/03/2024", Date::FromYMD(2024, 3, 15), false},
        {"DATA", "2024-03-15", Date::FromYMD(2024, 3, 15), false},
        {"DATA", DateTime(Date::FromYMD(2024, 3, 15), 10, 30), Date::FromYMD(2024, 3, 15), false},
        {"DATA", "31/02/2024", {}, true},
        {"DATA", "amanhã", {}, true},
        {"DATA", 45000, {}, true},
        {"MOMENTO", "15/03/2024 10:30", DateTime(Date::FromYMD(2024, 3, 15), 10, 30), false},
        {"MOMENTO", Date::FromYMD(2024, 3, 15), DateTime(Date::FromYMD(2024, 3, 15)), false},
        {"MOMENTO", "15/03/2024 25:00", {}, true},
        {"CODIGO", "  42 ", 42, false},
        {"CODIGO", 7.0, 7, false},
        {"CODIGO", 7.5, {}, true},
        {"CODIGO", "12,5", {}, true},
        {"CODIGO", "doze", {}, true},
        {"VALOR", "1.234,56", 1234.56, false},
        {"VALOR", 3, 3.0, false},
        {"VALOR", "1,2,3", {}, true},
        {"VALOR", Date::FromYMD(2024, 1, 1), {}, true},
        {"ATIVO", "S", true, false},
        {"ATIVO", "Não", false, false},
        {"ATIVO", 0, false, false},
        {"ATIVO", "talvez", {}, true},
        {"ATIVO", 2, {}, true},
        {"DESCRICAO", 12.5, "12,5", false},
        {"DESCRICAO", "0123456789", "0123456789", false},
        {"DESCRICAO", "ação ações", "ação ações", false}, // 10 characters, more bytes
        {"DESCRICAO", "01234567890", {}, true},
        {"DESCRICAO", "   ", "   ", false}, // blanks are a text
        {"VALOR", "  ", Value(), false},    // but clear a number
        {"DATA", "", Value(), false},
    };
    for (const Case& c : cases) {
        TnField& f = Ds.FieldByName(c.field);
        // Starts each case from Null, so neither the previous case nor the default of ATIVO can
        // pass for the result.
        f.Clear();
        if (c.refused) {
            try {
                f.SetValue(c.input);
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << c.field << " accepted " << c.input.AsString();
            } catch (const EnField& e) {
                EXPECT_EQ(e.FieldName(), c.field);
                EXPECT_NE(e.Message().find(f.DisplayLabel()), std::string::npos) << e.Message();
            }
            EXPECT_TRUE(f.IsNull()) << c.field << ": a refused value must not be stored";
        } else {
            f.SetValue(c.input);
            // The type is checked apart from the value: 3 written to VALOR must be stored as a
            // float, not as the integer it came in as.
            EXPECT_EQ(f.Value().Type(), c.expected.Type()) << c.field << " <- " << c.input.AsString();
            EXPECT_TRUE(f.Value() == c.expected)
                << c.field << " <- " << c.input.AsString() << " gave " << f.AsString();
        }
    }
}

TEST_F(FieldTest, TooLongTextNamesTheLimit) {
    try {
        Ds.FieldByName("descricao").SetAsString("um texto comprido");
        FAIL();
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "DESCRICAO");
        // The text has 17 characters against the 10 of the definition. The message uses the label,
        // while the exception's field name keeps the spelling of the definition, not of the
        // lookup.
        EXPECT_EQ(e.Message(), "O campo Descrição aceita no máximo 10 caracteres; foram informados 17");
    }
}

TEST_F(FieldTest, GettersReadNullAsZeroButRefuseBadTextAndMissingDates) {
    TnField& codigo = Ds.FieldByName("CODIGO");
    TnField& data = Ds.FieldByName("DATA");
    TnField& descricao = Ds.FieldByName("DESCRICAO");
    EXPECT_EQ(codigo.AsInteger(), 0);
    EXPECT_EQ(codigo.AsFloat(), 0.0);
    EXPECT_EQ(codigo.AsString(), "");
    // A number can read Null as 0 and a text as empty, but there is no neutral date, so the getter
    // throws.
    EXPECT_THROW(data.AsDate(), EnField);
    descricao.SetAsString("12");
    EXPECT_EQ(descricao.AsInteger(), 12);
    descricao.SetAsString("doze");
    // Bad text must not pass for 0, which would look the same as a Null.
    EXPECT_THROW(descricao.AsInteger(), EnField);
    EXPECT_THROW(descricao.AsFloat(), EnField);
    EXPECT_THROW(descricao.AsDate(), EnField);
    data.SetAsDate(Date::FromYMD(2023, 12, 31));
    EXPECT_EQ(data.AsString(), "31/12/2023");
    EXPECT_EQ(data.AsDateTime(), DateTime(Date::FromYMD(2023, 12, 31)));
    EXPECT_TRUE(Ds.FieldByName("ATIVO").AsBoolean()); // the definition's default
}

TEST_F(FieldTest, NamesIgnoreCaseAndUnknownNamesAreReported) {
    EXPECT_EQ(&Ds.FieldByName("Codigo"), &Ds.FieldByName("CODIGO"));
    EXPECT_EQ(Ds.FindField("nada"), nullptr);
    try {
        Ds.FieldByName("NADA");
        FAIL();
    } catch (const EnField& e) {
        // No field was found, so the error repeats the name as it was asked for.
        EXPECT_EQ(e.FieldName(), "NADA");
        EXPECT_NE(e.Message().find("NADA"), std::string::npos);
    }
}

TEST_F(FieldTest, WritesNeedAnEditAndRespectReadOnly) {
    Ds.FieldByName("CODIGO").SetAsInteger(1);
    Ds.Post();
    // After Post the data set is browsing, and a field can be written again only once an edit is
    // open.
    EXPECT_THROW(Ds.FieldByName("CODIGO").SetAsInteger(2), EnField); // browsing
    TnField& valor = Ds.FieldByName("VALOR");
    valor.SetReadOnly(true);
    Ds.Edit();
    // The edit is open here, so the refusal is due to the read-only flag alone.
    EXPECT_THROW(valor.SetAsFloat(1), EnField);
    EXPECT_TRUE(valor.IsNull());
}

TEST_F(FieldTest, OnValidateRefusesAndOnChangeFollows) {
    TnField& valor = Ds.FieldByName("VALOR");
    std::vector<std::string> seen;
    // The handler runs when the new value can already be read through the field, so it sees -1.
    // Throwing from it has to bring back 10 and skip OnChange, which is why the list ends with
    // "validate -1".
    valor.OnValidate = [&](TnField& f) {
        seen.push_back("validate " + f.AsString());
        if (f.AsFloat() < 0) throw EnField(f.FieldName(), "Valor negativo");
    };
    valor.OnChange = [&](TnField& f) { seen.push_back("change " + f.AsString()); };
    valor.SetAsFloat(10);
    EXPECT_THROW(valor.SetAsFloat(-1), EnField);
    EXPECT_EQ(valor.AsFloat(), 10.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"validate 10", "change 10", "validate -1"}));
}

TEST(FieldDefinitions, RepeatedOrEmptyNamesAreRefusedAndTheTableIsKept) {
    TnClientDataSet ds;
    ds.CreateDataSet({{.Name = "A", .Type = TnFieldType::Integer}});
    ds.Append();
    ds.FieldByName("A").SetAsInteger(1);
    ds.Post();
    // Names ignore case, so "X" and "x" repeat each other.
    EXPECT_THROW(ds.CreateDataSet({{.Name = "X"}, {.Name = "x"}}), EnField);
    EXPECT_THROW(ds.CreateDataSet({{.Name = " "}}), Exception);
    EXPECT_THROW(ds.CreateDataSet(TnFieldDefs{}), Exception);
    // Three refused definitions in a row must leave the earlier table in use, with its field and
    // its row.
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("A").AsInteger(), 1);
}

} // namespace
