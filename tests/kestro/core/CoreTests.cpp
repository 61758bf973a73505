/*
 * Fixes the exact results of the basic number, date, value and text helpers, mostly through tables
 * of input and expected output. The tests share no state and can run in any order; the clock test
 * uses a fixed time, so nothing depends on the current day. Invalid input has a different outcome
 * by family: dates throw, number parsing gives an empty result, and integer conversions fall back
 * to a default.
 */
#include "kestro/core/Clock.h"
#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/core/Value.h"

#include <gtest/gtest.h>

using namespace kestro;

// Many of these halves have no exact binary form: 1.005 is stored slightly below itself, so
// scaling by 100 and rounding naively gives 1.00 instead of 1.01. The nearby 1.004999 must still
// go down, which rules out simply adding a generous margin.
TEST(Rounding, HalfAwayFromZeroOnTheDecimalValue) {
    struct Case { double x; int decimals; double expected; };
    const Case cases[] = {
        {1.005, 2, 1.01},   {-2.675, 2, -2.68}, {2.675, 2, 2.68},  {0.125, 2, 0.13},
        {1.004999, 2, 1.0}, {-0.005, 2, -0.01}, {0.0049, 2, 0.0},  {9.995, 2, 10.0},
        {999.995, 2, 1000}, {123.456, 0, 123},  {0.5, 0, 1},       {-0.5, 0, -1},
        {1234567.891, 2, 1234567.89}, {0.1 + 0.2, 2, 0.3}, {1e-9, 2, 0.0}, {5.0, 2, 5.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundValor(c.x, c.decimals), c.expected) << c.x;
}

TEST(Rounding, TruncateAndDivide) {
    // Truncation goes toward zero, so the negative value loses its last digit just as the positive
    // one does.
    EXPECT_DOUBLE_EQ(TruncateValor(1.2345678, 6), 1.234567);
    EXPECT_DOUBLE_EQ(TruncateValor(-1.2345678, 6), -1.234567);
    EXPECT_DOUBLE_EQ(TruncateValor(0.1 + 0.2, 6), 0.3); // not 0.300000 minus a binary hair
    EXPECT_DOUBLE_EQ(TruncateValor(2.0, 6), 2.0);
    EXPECT_DOUBLE_EQ(Dividir(10, 4), 2.5);
    // A zero divisor gives 0 rather than infinity or an error, so callers need no check of their
    // own.
    EXPECT_DOUBLE_EQ(Dividir(10, 0), 0.0);
    EXPECT_TRUE(IgualCentavos(0.1 + 0.2, 0.3));
    EXPECT_FALSE(IgualCentavos(0.30, 0.31));
}

TEST(NumberText, BrazilianFormatsRoundTrip) {
    EXPECT_EQ(FormatarValorBr(1234.56), "1.234,56");
    EXPECT_EQ(FormatarValorBr(-1234567.005), "-1.234.567,01");
    EXPECT_EQ(FormatarValorBr(0.004), "0,00");
    // A negative amount that rounds to zero loses its sign; "-0,00" must not appear.
    EXPECT_EQ(FormatarValorBr(-0.004), "0,00");
    EXPECT_EQ(FormatarValorBr(12, 0), "12");
    EXPECT_EQ(FmtDecimalPonto(1234.5, 2), "1234.50");
    // With a comma present, points only group thousands. Without one, as in "1234.56" below, the
    // point is the decimal separator.
    EXPECT_EQ(*ParseValorBr("1.234,56"), 1234.56);
    EXPECT_EQ(*ParseValorBr("1234,56"), 1234.56);
    EXPECT_EQ(*ParseValorBr("1234.56"), 1234.56);
    EXPECT_EQ(*ParseValorBr("-0,5"), -0.5);
    EXPECT_FALSE(ParseValorBr("abc"));
    EXPECT_FALSE(ParseValorBr(""));
    EXPECT_FALSE(ParseValorBr("12a"));
    // Exact equality on purpose: the text must carry enough digits to give back the same double,
    // even for 1e15 + 0.5.
    for (double x : {0.1, 1234.5678, -3.14159, 1e15 + 0.5, 100.0})
        EXPECT_EQ(*ParseValorBr(FloatToStrBr(x)), x) << FloatToStrBr(x);
}

TEST(Dates, ParseAndFormat) {
    Date d = Date::ParseBr("29/02/2024");
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.FormatBr(), "29/02/2024");
    EXPECT_EQ(d.FormatIso(), "2024-02-29");
    EXPECT_EQ(Date::Parse("2024-02-29"), d);
    // Slashed dates are read day first, so this is 1 February, and single digits are accepted. A
    // two-digit year is refused below.
    EXPECT_EQ(Date::Parse("1/2/2024"), Date::FromYMD(2024, 2, 1));
    for (const char* bad : {"29/02/2023", "31/04/2024", "", " ", "hoje", "12/2024", "01/13/2024", "00/01/2024",
                            "2024-1-1x", "01/01/24"}) {
        EXPECT_THROW(Date::Parse(bad), Exception) << bad;
    }
    EXPECT_THROW(Date::FromYMD(2023, 2, 29), Exception);
}

TEST(Dates, MonthArithmetic) {
    Date jan31 = Date::FromYMD(2024, 1, 31);
    // A day the target month lacks becomes that month's last day: 31 January plus one month is 29
    // February in 2024, and plus thirteen is 28 February 2025.
    EXPECT_EQ(IncMonth(jan31, 1), Date::FromYMD(2024, 2, 29));
    EXPECT_EQ(IncMonth(jan31, 13), Date::FromYMD(2025, 2, 28));
    EXPECT_EQ(IncMonth(jan31, -2), Date::FromYMD(2023, 11, 30));
    EXPECT_EQ(IncMonth(Date::FromYMD(2024, 12, 15), 1), Date::FromYMD(2025, 1, 15));
    EXPECT_EQ(StartOfTheMonth(jan31), Date::FromYMD(2024, 1, 1));
    EXPECT_EQ(EndOfTheMonth(Date::FromYMD(2023, 2, 3)), Date::FromYMD(2023, 2, 28));
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 below is not.
    EXPECT_EQ(EndOfTheMonth(Date::FromYMD(2000, 2, 3)), Date::FromYMD(2000, 2, 29));
    EXPECT_EQ(EndOfTheMonth(Date::FromYMD(1900, 2, 3)), Date::FromYMD(1900, 2, 28));
    // Counts complete months: 15 January to 14 March is one, and a day more makes two.
    EXPECT_EQ(MonthsBetween(Date::FromYMD(2024, 1, 15), Date::FromYMD(2024, 3, 14)), 1);
    EXPECT_EQ(MonthsBetween(Date::FromYMD(2024, 1, 15), Date::FromYMD(2024, 3, 15)), 2);
    EXPECT_EQ(MonthsBetween(Date::FromYMD(2024, 3, 15), Date::FromYMD(2024, 1, 15)), -2);
    // 29 is less than 31, but the end of February completes the month that began on 31 January.
    EXPECT_EQ(MonthsBetween(jan31, Date::FromYMD(2024, 2, 29)), 1);
    // Looks only at year and month, so one day across the new year already counts as 1.
    EXPECT_EQ(MonthIndexDiff(Date::FromYMD(2024, 12, 31), Date::FromYMD(2025, 1, 1)), 1);
    EXPECT_EQ(Date::FromYMD(2026, 12, 21).DayOfWeek(), 2); // a Monday
    EXPECT_EQ(Date::FromYMD(2024, 3, 1) - Date::FromYMD(2024, 2, 1), 29);
}

TEST(Dates, DateTimeAndClock) {
    DateTime t = DateTime::Parse("21/12/2026 16:05:09");
    EXPECT_EQ(t.DateOf(), Date::FromYMD(2026, 12, 21));
    EXPECT_EQ(t.Hour(), 16);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.FormatBr(), "21/12/2026 16:05:09");
    // One hour before 1970 is a negative offset; rounding it toward zero would give 1 January 1970
    // instead of the day before.
    EXPECT_EQ(DateTime::Parse("1969-12-31 23:00:00").DateOf(), Date::FromYMD(1969, 12, 31));
    EXPECT_THROW(DateTime::Parse("21/12/2026 25:00"), Exception);
    FixedClock clock(t);
    EXPECT_EQ(clock.Today(), Date::FromYMD(2026, 12, 21));
    clock.Set(DateTime(Date::FromYMD(2025, 1, 1)));
    EXPECT_EQ(clock.Today(), Date::FromYMD(2025, 1, 1));
}

TEST(Values, ConversionsAsTheRegistersUseThem) {
    EXPECT_TRUE(Value().IsNull());
    EXPECT_TRUE(Value().IsEmpty());
    EXPECT_TRUE(Value(" ").IsEmpty());
    // Zero is a real value; only Null and blank text count as empty.
    EXPECT_FALSE(Value(0).IsEmpty());
    EXPECT_EQ(Value("12").AsInteger(), 12);
    EXPECT_EQ(Value("abc").AsInteger(), 0);
    EXPECT_EQ(Value("").AsInteger(7), 7);
    EXPECT_EQ(Value().AsInteger(), 0);
    // Halves round up here instead of being cut off or going to the even neighbour, either of
    // which would give 2.
    EXPECT_EQ(Value(2.5).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(Value("1.234,56").AsFloat(), 1234.56);
    EXPECT_EQ(Value(1234.5).AsString(), "1234,5");
    EXPECT_EQ(Value(Date::FromYMD(2024, 1, 2)).AsString(), "02/01/2024");
    EXPECT_EQ(Value("02/01/2024").AsDate(), Date::FromYMD(2024, 1, 2));
    EXPECT_THROW(Value("32/01/2024").AsDate(), Exception);
    EXPECT_THROW(Value().AsDate(), Exception);
    EXPECT_TRUE(Value("1").AsBoolean());
    EXPECT_FALSE(Value("0").AsBoolean());
    // Integers and floats compare by number, but a number never equals its text.
    EXPECT_EQ(Value(3), Value(3.0));
    EXPECT_FALSE(Value(3) == Value("3"));
    EXPECT_EQ(Value(), Value::Null());
    // Null sorts before zero, so the two stay distinct in an ordering.
    EXPECT_LT(Value().Compare(Value(0)), 0);
    EXPECT_GT(Value(Date::FromYMD(2024, 1, 2)).Compare(Value(Date::FromYMD(2024, 1, 1))), 0);
}

TEST(Texts, Helpers) {
    EXPECT_TRUE(SameText("TOvexDMPatBem", "tovexdmpatbem"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_EQ(StrToIntDef(" 42 "), 42);
    EXPECT_EQ(StrToIntDef("4x2", -1), -1);
    // Everything but the digits is dropped, and the remaining 12, 345, 0001 and 9 are read as one
    // number.
    EXPECT_EQ(LimparStrToInteger("12.345/0001-9"), 1234500019);
    EXPECT_EQ(Add(Add("", "a", ";"), "b", ";"), "a;b");
    EXPECT_EQ(PreencherEsquerda("42", 5, '0'), "00042");
    // Widths count characters, not bytes: "ação" is four characters in six UTF-8 bytes, so it gets
    // two blanks, and cutting to two below keeps the "ç" whole.
    EXPECT_EQ(PreencherDireita("ação", 6, ' '), "ação  ");
    EXPECT_EQ(PreencherDireita("ação", 2, ' '), "aç");
    EXPECT_EQ(Split("a;;b", ';').size(), 3u);
    EXPECT_EQ(Trim("  x \t"), "x");
}

TEST(Texts, Windows1252HasOneBytePerCharacter) {
    struct Caso {
        std::string utf8, esperado;
    } casos[] = {
        {"abc", "abc"},
        {"Ação é ÚNICA", "A\xE7\xE3o \xE9 \xDANICA"},
        {"€ – “x” …", "\x80 \x96 \x93x\x94 \x85"},
        {"\xE2\x82\xAC\xE2\x82", "\x80?"},     // a character cut short
        {"\xC0\x80z", "?z"},                   // an overlong form
        {"\x80x", "x"},                         // a stray continuation byte is no character
        {"日本 ✓ 😀", "?? ? ?"},                // outside the page
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Utf8ParaWindows1252(c.utf8), c.esperado) << c.utf8;
        // Both functions must agree on what a character is, even in malformed text: a sequence cut
        // short counts as one and becomes one "?", so widths measured before conversion still hold
        // after it.
        EXPECT_EQ(Utf8ParaWindows1252(c.utf8).size(), Utf8Length(c.utf8)) << c.utf8;
    }
}
