#include "kestro/expr/Equality.h"

#include <gtest/gtest.h>

using kestro::Date;
using kestro::DateTime;
using kestro::Value;
using kestro::expr::ValoresIguais;

TEST(ValoresIguais, FlagsNumbersDatesAndTexts) {
    struct Case {
        Value a, b;
        bool equal;
    };
    const Date d = Date::FromYMD(2024, 2, 29);
    const Case cases[] = {
        // one-character flags against a constant written either way
        {"1", 1, true},
        {"1", "1", true},
        {"0", 1, false},
        {1, "1", true},
        {"1   ", "1", true},
        {"1   ", 1, true},
        {"2", 2.0, true},
        // numbers across integer, float and text
        {1, 1.0, true},
        {"1,5", 1.5, true},
        {"1.5", 1.5, true},
        {1.5, 2, false},
        {"abc", 0, false},
        {"01", 1, true},
        {"", 0, false},
        // emptiness: Null, empty and blank texts are one thing, 0 is a value
        {Value(), "", true},
        {Value(), "   ", true},
        {Value(), Value(), true},
        {Value(), 0, false},
        {"", "  ", true},
        {Value(), "0", false},
        // texts: exact, case counts, only trailing blanks dropped
        {"abc", "abc  ", true},
        {"abc", "ABC", false},
        {" abc", "abc", false},
        {"01", "1", false},
        // dates as dates, texts read as dd/mm/yyyy or ISO
        {d, Date::FromYMD(2024, 2, 29), true},
        {d, "29/02/2024", true},
        {d, "2024-02-29", true},
        {d, "28/02/2024", false},
        {d, "não é data", false},
        {d, DateTime(d), true},
        {DateTime(d, 10, 30), "29/02/2024 10:30", true},
        {DateTime(d, 10, 30), "29/02/2024", false},
        {d, 19782, false},
        // booleans against numbers and yes/no words
        {true, "S", true},
        {true, "1", true},
        {false, "Não", true},
        {false, 0, true},
        {true, 2, true},
        {true, "abc", false},
        {false, "abc", false},
        {true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValoresIguais(c.a, c.b), c.equal) << c.a.AsString() << " vs " << c.b.AsString();
        EXPECT_EQ(ValoresIguais(c.b, c.a), c.equal)
            << "swapped: " << c.b.AsString() << " vs " << c.a.AsString();
    }
}
