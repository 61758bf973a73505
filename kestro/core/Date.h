#pragma once
// Calendar dates and date-times. A date is a day count, never text; month arithmetic lives here.
#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestro {

class Date {
public:
    Date() = default; // 1899-12-30, only as a placeholder; check IsValid where it matters
    static Date FromYMD(int year, int month, int day); // throws on an impossible date
    static bool IsValidYMD(int year, int month, int day);
    static Date FromDays(std::int32_t daysSinceEpoch) { Date d; d.FDays = daysSinceEpoch; return d; }

    // "dd/mm/yyyy" (also d/m/yyyy); throws kestro::Exception on bad text.
    static Date ParseBr(std::string_view text);
    // "yyyy-mm-dd"; throws on bad text.
    static Date ParseIso(std::string_view text);
    // Accepts either form.
    static Date Parse(std::string_view text);
    static bool TryParse(std::string_view text, Date& out);

    int Year() const;
    int Month() const;
    int Day() const;
    std::int32_t Days() const { return FDays; } // days since 1970-01-01

    std::string FormatBr() const;  // dd/mm/yyyy
    std::string FormatIso() const; // yyyy-mm-dd
    std::string FormatMesAno() const; // mm/yyyy

    // 1 = Sunday ... 7 = Saturday
    int DayOfWeek() const;

    Date AddDays(int n) const { return FromDays(FDays + n); }
    friend int operator-(Date a, Date b) { return a.FDays - b.FDays; }
    auto operator<=>(const Date&) const = default;

private:
    std::int32_t FDays = -25569; // 1899-12-30
};

// Month arithmetic
Date StartOfTheMonth(Date d);
Date EndOfTheMonth(Date d);
Date StartOfTheYear(Date d);
Date EndOfTheYear(Date d);
// Adds months keeping the day, clamped to the month's last day (31/01 + 1 = 28/02 or 29/02).
Date IncMonth(Date d, int months = 1);
// Whole months from d1 to d2 (negative when d2 is before d1); a month counts when the day is reached.
int MonthsBetween(Date d1, Date d2);
// Months between the months of two dates, ignoring the days (jan -> mar = 2).
int MonthIndexDiff(Date from, Date to);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

class DateTime {
public:
    DateTime() = default;
    DateTime(Date date, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    static DateTime FromMilliseconds(std::int64_t ms) { DateTime t; t.FMs = ms; return t; }
    static DateTime Parse(std::string_view text); // "dd/mm/yyyy hh:nn[:ss]" or ISO; throws on bad text

    Date DateOf() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    std::int64_t Milliseconds() const { return FMs; } // since 1970-01-01 00:00

    std::string FormatBr() const;  // dd/mm/yyyy hh:nn:ss
    std::string FormatIso() const; // yyyy-mm-dd hh:nn:ss
    auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t FMs = 0;
};

} // namespace kestro
