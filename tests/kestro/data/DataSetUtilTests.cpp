// Clones, copies, emptying and field-by-name helpers over data sets and query results.
#include "DataSetFixture.h"

#include "kestro/core/Exception.h"
#include "kestro/data/DataSetUtil.h"
#include "kestro/data/FieldMapper.h"
#include "kestro/db/SQLDataSet.h"

namespace kestro::test {
namespace {

// Builds a query result by hand, columns first and then rows, so no database is needed. Row 2 has
// Null in DESCRICAO and DATA, and EXTRA is declared without a real type, which gives the copying
// helpers their edge cases.
db::SQLDataSet Consulta() {
    db::SQLDataSet rows("select ...", db::Params());
    rows.Reset({{"CODIGO", ValueType::Integer}, {"DESCRICAO", ValueType::Text}, {"VALOR", ValueType::Float},
                {"DATA", ValueType::Date}, {"EXTRA", ValueType::Null}},
               db::Params());
    rows.AddRow({1, "Mesa", 10.5, Date::FromYMD(2024, 1, 31), Value()});
    rows.AddRow({2, Value(), 20.0, Value(), "x"});
    return rows;
}

// Adds the codes as 3, 1, 2, so index order differs from insertion order and a copy or clone that
// ignored the index would be noticed. The cursor starts on the last row added, code 2.
class DataSetUtilTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        Add(3, "C", 30.0);
        Add(1, "A", 10.0);
        Add(2, "B", 20.0);
    }
};

TEST_F(DataSetUtilTest, CloneSharesTheRowsAndKeepsTheCursorSettings) {
    Ds.SetIndexFieldNames("CODIGO");
    // Position 0 is CODIGO, so the filter hides code 2. The clone must show 1, 3, which takes both
    // the index and the filter.
    Ds.SetFilter([](const TnRecord& r) { return r[0].AsInteger() != 2; });
    Ds.SetFiltered(true);
    auto clone = CloneCDS(Ds);
    EXPECT_EQ(Column(*clone, "CODIGO"), (std::vector<std::string>{"1", "3"}));
    // The clone's first visible row is code 1, the one looked up in Ds below.
    clone->First();
    clone->Edit();
    clone->FieldByName("DESCRICAO").SetAsString("mudado");
    clone->Post();
    Ds.Locate("CODIGO", 1);
    EXPECT_EQ(Ds.FieldByName("DESCRICAO").AsString(), "mudado"); // the same rows, not a copy
    EXPECT_EQ(GetFieldRecordValues(Ds, "codigo"), (Values{1, 3}));  // visible rows only, cursor kept
    EXPECT_EQ(Ds.FieldByName("CODIGO").AsInteger(), 1);
    EXPECT_THROW(GetFieldRecordValues(Ds, "NAOEXISTE"), EnField);
}

TEST_F(DataSetUtilTest, CopyTakesAllRowsAndTheStructureWhenMissing) {
    Ds.SetIndexFieldNames("CODIGO");
    // Just code 2 stays visible in the source, so a copy that respected the filter would bring one
    // row instead of three.
    Ds.SetFilter([](const TnRecord& r) { return r[0].AsInteger() == 2; });
    Ds.SetFiltered(true);
    TnClientDataSet empty("cdsVazio");
    CopyDataCDS(Ds, empty);
    EXPECT_EQ(empty.FieldCount(), Ds.FieldCount());
    EXPECT_EQ(Column(empty, "CODIGO"), (std::vector<std::string>{"1", "2", "3"})); // filter ignored, index order
    EXPECT_EQ(Ds.FieldByName("CODIGO").AsInteger(), 2);                          // source cursor unmoved

    // Into a structure of its own: fields matched by name, the others keep their defaults.
    TnClientDataSet other("cdsOutro");
    // "Codigo" differs in case from the source field and must still match. ORIGEM exists in
    // neither source, so its default has to fill every copied row.
    other.CreateDataSet({{.Name = "Codigo", .Type = TnFieldType::Integer},
                         {.Name = "VALOR", .Type = TnFieldType::Float},
                         {.Name = "ORIGEM", .Type = TnFieldType::Text, .Default = "copiado"}});
    CopyDataCDS(Ds, other);
    // A second copy adds to the rows already there: 1, 2, 3 from the table, then 1, 2 from the
    // query.
    CopyDataCDS(Consulta(), other);
    EXPECT_EQ(Column(other, "CODIGO"), (std::vector<std::string>{"1", "2", "3", "1", "2"}));
    EXPECT_EQ(Column(other, "ORIGEM"), std::vector<std::string>(5, "copiado"));
    // Source and target are the same object here, which must be refused.
    EXPECT_THROW(CopyDataCDS(Ds, Ds), Exception);
}

TEST(CloneCDS, AQueryResultBecomesAnOwnedDataSet) {
    auto ds = CloneCDS(Consulta()); // the result is gone after this line
    ASSERT_EQ(ds->FieldCount(), 5);
    EXPECT_EQ(ds->FieldByName("VALOR").DataType(), TnFieldType::Float);
    EXPECT_EQ(ds->FieldByName("DATA").DataType(), TnFieldType::Date);
    // The column was declared with the Null type, which gives no field type to derive, so it
    // becomes a text field.
    EXPECT_EQ(ds->FieldByName("EXTRA").DataType(), TnFieldType::Text);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("DESCRICAO").AsString(), "Mesa");
    ds->Next();
    EXPECT_TRUE(ds->FieldByName("DATA").IsNull()); // a Null stays Null
    // Rows taken from a query count as loaded, not as inserts waiting to be written.
    EXPECT_EQ(ds->ChangeCount(), 0u);
}

TEST_F(DataSetUtilTest, EmptyingRowsAndFields) {
    Ds.SetIndexFieldNames("CODIGO");
    // Sets a range and leaves an edit pending, so that LimparCDS has to clear both along with the
    // rows, including the one outside the range.
    Ds.SetRange({2}, {3});
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("pendente");
    LimparCDS(Ds);
    EXPECT_EQ(Ds.State(), TnDataSetState::Browse);
    EXPECT_FALSE(Ds.IsRanged());
    EXPECT_EQ(Ds.RecordCount(), 0);
    // The emptied data set keeps its fields and stays open, so it accepts rows at once.
    Add(9, "novo");
    EXPECT_EQ(Ds.RecordCount(), 1);
    EmptyDataSetCDS(Ds);
    EXPECT_EQ(Ds.RecordCount(), 0);

    Ds.Append();
    LimparFieldsDefCDS(Ds); // an insert under way is abandoned, not posted
    EXPECT_EQ(Ds.FieldCount(), 0);
    EXPECT_FALSE(Ds.Active());
    // With its definitions cleared, Ds is in the same position as a new data set and takes over
    // the 5 columns and 2 rows of the query.
    CopyDataCDS(Consulta(), Ds); // without fields it takes the query's
    EXPECT_EQ(Ds.FieldCount(), 5);
    EXPECT_EQ(Ds.RecordCount(), 2);
    LimparFieldsDefCDS(Ds);
    // Rebuilds the structure one definition at a time; a single field and no rows show that
    // nothing of the query's structure remains.
    Ds.AddFieldDef({.Name = "NOVO", .Type = TnFieldType::Integer});
    Ds.CreateDataSet();
    EXPECT_EQ(Ds.FieldCount(), 1);
    EXPECT_EQ(Ds.RecordCount(), 0);
    // This data set has neither fields nor an open table, and emptying it must do nothing rather
    // than throw.
    TnClientDataSet closed;
    EXPECT_NO_THROW(EmptyDataSetCDS(closed));
}

TEST_F(DataSetUtilTest, FieldValuesOfTheCurrentRowByName) {
    TnClientDataSet dst("cdsDestino");
    dst.CreateDataSet({{.Name = "CODIGO", .Type = TnFieldType::Integer},
                       {.Name = "DESCRICAO", .Type = TnFieldType::Text, .Default = "padrão"},
                       {.Name = "TOTAL", .Type = TnFieldType::Float}});
    Ds.Locate("CODIGO", 2);
    dst.Append();
    // Copies values between fields of the same name. TOTAL has no counterpart in Ds, and the value
    // of DESCRICAO must replace the default set by Append.
    SetFieldValues(Ds, dst);
    dst.Post();
    EXPECT_EQ(dst.FieldByName("CODIGO").AsInteger(), 2);
    EXPECT_EQ(dst.FieldByName("DESCRICAO").AsString(), "B");

    // From a query row; with ignorarNulos a Null leaves the target's value. A browsing target is edited.
    auto rows = Consulta();
    // Moves to the second query row, whose DESCRICAO is Null.
    rows.Next();
    // The Null is skipped, so "B" stays; the call without the flag, further down, writes the Null
    // over it.
    SetFieldValues(rows, dst, true);
    EXPECT_EQ(dst.State(), TnDataSetState::Edit);
    EXPECT_EQ(dst.FieldByName("DESCRICAO").AsString(), "B");
    SetFieldValues(rows, dst);
    EXPECT_TRUE(dst.FieldByName("DESCRICAO").IsNull());
    dst.Cancel();
    // The query has two rows, so this step goes beyond the last one and leaves no row to read
    // from.
    rows.Next();
    EXPECT_THROW(SetFieldValues(rows, dst), Exception); // past the last row
}

TEST_F(DataSetUtilTest, UnsavedChangesOfTheCurrentRow) {
    EXPECT_FALSE(HouveAlteracoes(Ds));
    Ds.Edit();
    // Opening an edit is not a change in itself; a value has to differ from the stored one.
    EXPECT_FALSE(HouveAlteracoes(Ds));
    const std::string before = Ds.FieldByName("DESCRICAO").AsString();
    Ds.FieldByName("DESCRICAO").SetAsString("outro");
    EXPECT_TRUE(HouveAlteracoes(Ds));
    Ds.FieldByName("DESCRICAO").SetAsString(before); // set back: nothing to save
    EXPECT_FALSE(HouveAlteracoes(Ds));
    // VALOR was 20 on this row, so clearing it to Null counts as a difference.
    Ds.FieldByName("VALOR").Clear();
    EXPECT_TRUE(HouveAlteracoes(Ds));
    Ds.Post();
    EXPECT_FALSE(HouveAlteracoes(Ds));
    // A new record counts as unsaved even before a test value is assigned to it.
    Ds.Append();
    EXPECT_TRUE(HouveAlteracoes(Ds));
}

// Holds references to fields, bound by name when MapearFields calls Mapear. Chained names are
// required, while one given through Opcional stays null if the data set lacks it. The pointers
// refer to the data set's own fields, so they follow its current row and must not be used once
// those fields are gone.
struct TMapBem {
    TnField* Codigo = nullptr;
    TnField* Valor = nullptr;
    TnField* Extra = nullptr;
    void Mapear(TnFieldMapper& m) { m("CODIGO", Codigo)("valor", Valor).Opcional("EXTRA", Extra); }
};

// Asks for two names the table does not have, to check that the mapper reports them together
// instead of stopping at the first.
struct TMapFaltando {
    TnField* Codigo = nullptr;
    TnField* A = nullptr;
    TnField* B = nullptr;
    void Mapear(TnFieldMapper& m) { m("CODIGO", Codigo)("CAMPOA", A)("CAMPOB", B); }
};

TEST_F(DataSetUtilTest, MapperBindsFieldReferencesByName) {
    TMapBem map;
    MapearFields(Ds, map);
    ASSERT_NE(map.Codigo, nullptr);
    EXPECT_EQ(map.Extra, nullptr);
    double total = 0;
    // The pointer is bound once and read on each row: 30 + 10 + 20 = 60.
    for (Ds.First(); !Ds.Eof(); Ds.Next()) total += map.Valor->AsFloat(); // follows the current row
    EXPECT_DOUBLE_EQ(total, 60.0);

    TMapFaltando missing;
    try {
        MapearFields(Ds, missing);
        FAIL() << "missing fields were not reported";
    } catch (const EnField& e) {
        // The exception carries the first missing name as its field and lists both in its text.
        EXPECT_EQ(e.FieldName(), "CAMPOA");
        EXPECT_NE(std::string(e.what()).find("CAMPOA, CAMPOB"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace kestro::test
