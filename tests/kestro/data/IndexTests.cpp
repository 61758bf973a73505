/*
 * Checks how a client data set orders, searches, ranges and filters its rows, and how that view
 * follows posts and deletes. The fixture adds six rows with tied keys and one Null, and the tests
 * compare the view as a list of VALOR texts. Index, range and filter combine: each narrows or
 * orders what Order(), Locate and RecordCount see. SetRange and FindKey need an index and throw
 * without one, while Locate also works on other fields. The last test uses a data set of its own
 * and compares the maintained view with a fresh one under pseudo-random work.
 */
#include "DataSetFixture.h"

#include "kestro/core/Exception.h"

#include <random>

using namespace kestro;
using kestro::test::DataSetTest;
using kestro::test::Strings;

namespace {

// Rows: CODIGO, DESCRICAO, VALOR; VALOR tells them apart.
class IndexTest : public DataSetTest {
protected:
    // By CODIGO;DESCRICAO these rows read 2, 3, 5, 4, 1, 6: code 1 with Null, "a", "a", then code
    // 2 with "a", "b", then code 3. Most expected lists below start from this order.
    void SetUp() override {
        DataSetTest::SetUp();
        Add(2, "b", 1);
        Add(1, Value(), 2);
        Add(Value(1), "a", 3);
        Add(2, "a", 4);
        Add(1, "a", 5); // ties with row 3
        Add(3, "c", 6);
    }
    // Rows hidden by a range or filter are missing from the list, so one comparison checks both
    // order and visibility.
    Strings Order() { return Column(Ds, "VALOR"); }
};

TEST_F(IndexTest, TwoFieldsAscendingNullsFirstTiesInTheOrderAdded) {
    // Made optional so that row 7 can be posted with a Null code.
    Ds.FieldByName("CODIGO").SetRequired(false);
    Ds.Append();
    Ds.FieldByName("DESCRICAO").SetAsString("z");
    Ds.FieldByName("VALOR").SetAsFloat(7);
    Ds.Post(); // CODIGO Null

    Ds.SetIndexFieldNames("codigo;DESCRICAO");
    EXPECT_EQ(Order(), (Strings{"7", "2", "3", "5", "4", "1", "6"}));
    Ds.SetIndexFieldNames("DESCRICAO");
    // Rows 3, 4 and 5 all hold "a" and keep the order they were added in, whatever their codes.
    EXPECT_EQ(Order(), (Strings{"2", "3", "4", "5", "1", "6", "7"}));
    // An empty list drops the index and returns to the order of adding.
    Ds.SetIndexFieldNames("");
    EXPECT_EQ(Order(), (Strings{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_THROW(Ds.SetIndexFieldNames("CODIGO;NADA"), EnField);
}

TEST_F(IndexTest, ChangingTheIndexKeepsTheCurrentRecordAndPostsMoveIt) {
    ASSERT_TRUE(Ds.Locate("VALOR", 4));
    Ds.SetIndexFieldNames("CODIGO;DESCRICAO");
    EXPECT_EQ(Ds.FieldByName("VALOR").AsFloat(), 4);
    // RecNo counts from 1 within the view: 4 comes after 2, 3 and 5.
    EXPECT_EQ(Ds.RecNo(), 4);

    Ds.Edit();
    Ds.FieldByName("CODIGO").SetAsInteger(0);
    Ds.Post();
    EXPECT_EQ(Ds.RecNo(), 1) << "the edited record moved to its place";
    EXPECT_EQ(Ds.FieldByName("VALOR").AsFloat(), 4);
    Add(1, "a", 8); // after its ties
    // The cursor stays on the new record, which lands behind 4, 2, 3 and 5.
    EXPECT_EQ(Ds.RecNo(), 5);
    EXPECT_EQ(Order(), (Strings{"4", "2", "3", "5", "8", "1", "6"}));
}

// Each hit must be the first match in index order, whether Locate uses the index or walks the
// rows.
TEST_F(IndexTest, LocateFindsTheFirstMatchOrStaysPut) {
    Ds.SetIndexFieldNames("CODIGO;DESCRICAO");
    struct Case {
        const char* fields;
        Values values;
        TnLocateOptions options;
        const char* valor; // nullptr = not found
    };
    const Case cases[] = {
        {"CODIGO", {1}, {}, "2"},                  // on the index, first of the ties (Null description first)
        {"CODIGO;DESCRICAO", {1, "a"}, {}, "3"},   // both index fields
        {"codigo;descricao", {"2", "a"}, {}, "4"}, // converted to the field's type
        {"CODIGO;DESCRICAO", {1, Value()}, {}, "2"},
        {"DESCRICAO", {"c"}, {}, "6"}, // not the index: walks
        {"DESCRICAO;CODIGO", {"a", 2}, {}, "4"},
        {"DESCRICAO", {"A"}, {.CaseInsensitive = true}, "3"},
        {"DESCRICAO", {"B"}, {.CaseInsensitive = true, .PartialKey = true}, "1"},
        {"CODIGO", {9}, {}, nullptr},
        {"CODIGO;DESCRICAO", {1, "b"}, {}, nullptr},
        {"DESCRICAO", {"A"}, {}, nullptr},
        {"CODIGO", {"um"}, {}, nullptr}, // a value the field cannot hold finds nothing
    };
    for (const Case& c : cases) {
        // Every case starts on row 6, the last in index order. A hit therefore shows that the
        // search begins at the top, and a miss must leave the cursor on 6.
        ASSERT_TRUE(Ds.Locate("VALOR", 6));
        bool found = Ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.valor != nullptr) << c.fields;
        EXPECT_EQ(Ds.FieldByName("VALOR").AsString(), c.valor ? c.valor : "6") << c.fields;
    }
    // Too few values is a caller's error and throws, whereas "um" for a number above is merely not
    // found.
    EXPECT_THROW(Ds.Locate("CODIGO;DESCRICAO", Values{1}), Exception);
    EXPECT_TRUE(Ds.FindKey({2}));
    // Code 2 has rows 4 ("a") and 1 ("b"); one value for the leading field finds the first of
    // them.
    EXPECT_EQ(Ds.FieldByName("VALOR").AsString(), "4");
    Ds.SetIndexFieldNames("");
    EXPECT_THROW(Ds.FindKey({2}), Exception);
}

TEST_F(IndexTest, RangesOnTheLeadingIndexFields) {
    EXPECT_THROW(Ds.SetRange({1}, {1}), Exception) << "no index";
    Ds.SetIndexFieldNames("CODIGO;DESCRICAO");
    Ds.SetRange({1}, {1});
    EXPECT_TRUE(Ds.IsRanged());
    EXPECT_EQ(Ds.RecordCount(), 3);
    EXPECT_EQ(Order(), (Strings{"2", "3", "5"}));
    Ds.SetRange({1, "a"}, {2, "a"});
    // Bounds are inclusive and compare all the fields given: (1, Null) lies below the lower one
    // and (2, "b") above the upper one.
    EXPECT_EQ(Order(), (Strings{"3", "5", "4"}));
    EXPECT_FALSE(Ds.Locate("VALOR", 1)) << "outside the range";
    Ds.SetRange({5}, {9});
    EXPECT_TRUE(Ds.IsEmpty());

    // A record posted inside the range shows; one moved out of it leaves the view.
    Ds.SetRange({2}, {3});
    Add(2, "z", 9);
    // Row 9 is (2, "z"), so it falls between (2, "b") and (3, "c").
    EXPECT_EQ(Order(), (Strings{"4", "1", "9", "6"}));
    ASSERT_TRUE(Ds.Locate("VALOR", 1));
    Ds.Edit();
    Ds.FieldByName("CODIGO").SetAsInteger(7);
    Ds.Post();
    EXPECT_EQ(Order(), (Strings{"4", "9", "6"}));

    Ds.CancelRange();
    EXPECT_FALSE(Ds.IsRanged());
    // The six first rows plus row 9; the one moved to code 7 had only left the view.
    EXPECT_EQ(Ds.RecordCount(), 7);
    EXPECT_THROW(Ds.SetRange({1, "a", 3}, {1}), Exception) << "more values than index fields";
}

TEST_F(IndexTest, FilterHidesRowsUntilSwitchedOff) {
    const int descricao = Ds.FieldByName("DESCRICAO").Index();
    Ds.SetFilter([descricao](const TnRecord& r) { return r[std::size_t(descricao)].AsString() == "a"; });
    EXPECT_EQ(Ds.RecordCount(), 6) << "a filter counts only when Filtered";
    Ds.SetFiltered(true);
    EXPECT_EQ(Ds.RecordCount(), 3);
    EXPECT_EQ(Order(), (Strings{"3", "4", "5"}));
    Ds.SetIndexFieldNames("CODIGO");
    // Sorted by code within the filter: 3 and 5 have code 1, row 4 has code 2.
    EXPECT_EQ(Order(), (Strings{"3", "5", "4"}));

    Ds.First();
    Ds.Edit();
    Ds.FieldByName("DESCRICAO").SetAsString("x");
    Ds.Post(); // no longer passes
    EXPECT_EQ(Order(), (Strings{"5", "4"}));
    Add(0, "a", 10);
    EXPECT_EQ(Order(), (Strings{"10", "5", "4"}));

    // Replacing the filter while Filtered is on takes effect at once, here leaving 10 (code 0) and
    // 6 (code 3).
    Ds.SetFilter([](const TnRecord& r) { return r.FieldValue("valor").AsFloat() > 5; });
    EXPECT_EQ(Order(), (Strings{"10", "6"}));
    Ds.SetFiltered(false);
    EXPECT_EQ(Ds.RecordCount(), 7);
}

// The view a cursor keeps up to date as it posts and deletes must match the one a fresh cursor builds.
TEST(IndexMaintenance, KeptViewMatchesARebuiltOneUnderMixedWork) {
    TnClientDataSet ds;
    ds.CreateDataSet(
        {{.Name = "K", .Type = TnFieldType::Integer}, {.Name = "ID", .Type = TnFieldType::Integer}});
    ds.SetIndexFieldNames("K");
    // A fixed seed repeats the same steps on each run, so a failing step can be reproduced.
    std::mt19937 random(12345);
    auto walk = [](TnClientDataSet& d) {
        std::vector<std::int64_t> ids;
        for (d.First(); !d.Eof(); d.Next())
            ids.push_back(d.FieldByName("ID").AsInteger());
        return ids;
    };
    int nextId = 0;
    for (int step = 0; step < 600; ++step) {
        const int key = int(random() % 25);
        switch (random() % 4) {
        case 0: // locate-or-append, as totals are gathered
        case 1:
            // Appends only when the key is absent, so ties arise solely from the edits in case 2.
            if (!ds.Locate("K", key)) {
                ds.Append();
                ds.FieldByName("K").SetAsInteger(key);
                // IDs are never reused, so comparing them also shows a wrong order among equal
                // keys.
                ds.FieldByName("ID").SetAsInteger(nextId++);
                ds.Post();
            }
            break;
        case 2:
            if (ds.Locate("K", key)) {
                ds.Edit();
                ds.FieldByName("K").SetAsInteger(int(random() % 25));
                ds.Post();
            }
            break;
        case 3:
            if (ds.Locate("K", key)) ds.Delete();
            break;
        }
        // Runs at steps 49, 99 and so on up to 599, twelve times in all.
        if (step % 50 == 49) {
            auto fresh = ds.CloneCursor(true);
            // walk() leaves the cursor at the end; the bookmark puts it back so that the check
            // does not disturb the steps that follow.
            const TnBookmark here = ds.GetBookmark();
            ASSERT_EQ(walk(ds), walk(*fresh)) << "step " << step;
            if (!here.IsEmpty()) ds.GotoBookmark(here);
        }
    }
    auto fresh = ds.CloneCursor(true);
    EXPECT_EQ(walk(ds), walk(*fresh));
    // Guards against a run that compared views with hardly a row in them.
    EXPECT_GT(ds.RecordCount(), 5);
}

} // namespace
