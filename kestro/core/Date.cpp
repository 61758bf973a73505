/*
 * Turns day counts and millisecond counts into calendar parts and text, and back, leaving the
 * Gregorian rules to std::chrono. The parsers that throw are wrappers over TryParse, which tells
 * the two date forms apart by the first separator. Month arithmetic takes a date apart and
 * rebuilds it through FromYMD, so a result past year 9999 throws. A DateTime holds one signed
 * millisecond count, and its day and time parts are worked out from it on each call.
 */
#include "kestro/core/Date.h"

#include "kestro/core/Exception.h"

#include <charconv>
#include <fmt/format.h>

namespace kestro {

using namespace std::chrono;

namespace {

year_month_day Ymd(std::int32_t days) { return year_month_day{sys_days{std::chrono::days{days}}}; }

// Reads a run of digits at pos; returns false when there is none or it is too long.
bool ReadNumber(std::string_view text, std::size_t& pos, int maxDigits, int& out) {
    std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < std::size_t(maxDigits)) ++pos;
    // Reading stops after maxDigits with pos on the next character, so a longer run is turned down
    // by the caller's own check for a separator or the end of the text.
    if (pos == start) return false;
    // The result needs no check: the run holds only digits, four at most for the callers here, so
    // it fits an int.
    std::from_chars(text.data() + start, text.data() + pos, out);
    return true;
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void BadDate(std::string_view text) {
    throw Exception(fmt::format("\"{}\" não é uma data válida", text));
}

} // namespace

bool IsLeapYear(int y) { return year{y}.is_leap(); }

int DaysInMonth(int y, int m) {
    return unsigned((year{y} / month{unsigned(m)} / last).day());
}

bool Date::IsValidYMD(int y, int m, int d) {
    // The month is tested before DaysInMonth is called, which needs a month from 1 to 12.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

Date Date::FromYMD(int y, int m, int d) {
    if (!IsValidYMD(y, m, d)) throw Exception(fmt::format("Data inválida: {:02}/{:02}/{:04}", d, m, y));
    return FromDays(sys_days{year{y} / month{unsigned(m)} / day{unsigned(d)}}.time_since_epoch().count());
}

// Leaves out untouched unless the whole text is a valid date. Blanks and tabs around it are
// ignored, but anything else left over makes it fail.
bool Date::TryParse(std::string_view raw, Date& out) {
    std::string_view text = TrimView(raw);
    std::size_t pos = 0;
    int a = 0, b = 0, c = 0;
    if (!ReadNumber(text, pos, 4, a)) return false;
    if (pos < text.size() && text[pos] == '-' && pos == 4) { // yyyy-mm-dd
        ++pos;
        if (!ReadNumber(text, pos, 2, b) || pos >= text.size() || text[pos] != '-') return false;
        ++pos;
        if (!ReadNumber(text, pos, 2, c) || pos != text.size()) return false;
        if (!IsValidYMD(a, b, c)) return false;
        out = FromYMD(a, b, c);
        return true;
    }
    // The day-first form allows one or two digits before the slash; a run of three or four that
    // was not an ISO year ends here.
    if (pos > 2 || pos >= text.size() || text[pos] != '/') return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, b) || pos >= text.size() || text[pos] != '/') return false;
    ++pos;
    std::size_t yearStart = pos;
    // The year must have exactly four digits, so "01/02/24" is refused instead of being read as
    // year 24.
    if (!ReadNumber(text, pos, 4, c) || pos != text.size() || pos - yearStart != 4) return false;
    if (!IsValidYMD(c, b, a)) return false;
    out = FromYMD(c, b, a);
    return true;
}

Date Date::Parse(std::string_view text) {
    Date d;
    if (!TryParse(text, d)) BadDate(text);
    return d;
}

Date Date::ParseBr(std::string_view text) {
    Date d;
    // A text with a slash can only succeed in TryParse as day/month/year, because the ISO branch
    // accepts nothing but digits and hyphens. The search for the separator is therefore enough to
    // force the form.
    if (TrimView(text).find('/') == std::string_view::npos || !TryParse(text, d)) BadDate(text);
    return d;
}

Date Date::ParseIso(std::string_view text) {
    Date d;
    if (TrimView(text).find('-') == std::string_view::npos || !TryParse(text, d)) BadDate(text);
    return d;
}

int Date::Year() const { return int(Ymd(FDays).year()); }
int Date::Month() const { return int(unsigned(Ymd(FDays).month())); }
int Date::Day() const { return int(unsigned(Ymd(FDays).day())); }

std::string Date::FormatBr() const { return fmt::format("{:02}/{:02}/{:04}", Day(), Month(), Year()); }
std::string Date::FormatIso() const { return fmt::format("{:04}-{:02}-{:02}", Year(), Month(), Day()); }
std::string Date::FormatMesAno() const { return fmt::format("{:02}/{:04}", Month(), Year()); }

int Date::DayOfWeek() const {
    // c_encoding counts from Sunday as 0, hence the 1 added.
    return int(weekday{sys_days{std::chrono::days{FDays}}}.c_encoding()) + 1;
}

Date StartOfTheMonth(Date d) { return Date::FromYMD(d.Year(), d.Month(), 1); }
Date EndOfTheMonth(Date d) { return Date::FromYMD(d.Year(), d.Month(), DaysInMonth(d.Year(), d.Month())); }
Date StartOfTheYear(Date d) { return Date::FromYMD(d.Year(), 1, 1); }
Date EndOfTheYear(Date d) { return Date::FromYMD(d.Year(), 12, 31); }

Date IncMonth(Date d, int months) {
    // Months are counted in one line from year 0, so crossing a year needs no special case.
    // 31/01/2024 plus 1 gives 24289, which is year 2024 and remainder 1, so February, and the day
    // is clamped to 29. 15/01/2024 minus 1 gives 24287, December 2023.
    int index = d.Year() * 12 + (d.Month() - 1) + months;
    int y = index / 12, m = index % 12 + 1;
    int day = std::min(d.Day(), DaysInMonth(y, m));
    return Date::FromYMD(y, m, day);
}

int MonthIndexDiff(Date from, Date to) {
    return (to.Year() * 12 + to.Month()) - (from.Year() * 12 + from.Month());
}

int MonthsBetween(Date d1, Date d2) {
    if (d2 < d1) return -MonthsBetween(d2, d1);
    int n = MonthIndexDiff(d1, d2);
    // The last month is taken back when its day was not reached. From 31/01/2023 to 28/02/2023 is
    // 1, since IncMonth clamps to the 28th; to 27/02/2023 it is 0.
    if (n > 0 && IncMonth(d1, n) > d2) --n;
    return n;
}

DateTime::DateTime(Date date, int hour, int minute, int second, int millisecond) {
    // The parts are summed without range checks, so hour 24 lands on midnight of the next day.
    // Parse checks its ranges before coming here.
    FMs = std::int64_t(date.Days()) * 86400000LL + hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
}

namespace {
// Plain division truncates toward zero, which would put moments before 1970 on the wrong day.
// Millisecond -1 must belong to day -1 (31/12/1969); the time of day left over is then 86399999
// and Hour gives 23.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
} // namespace

Date DateTime::DateOf() const { return Date::FromDays(std::int32_t(FloorDiv(FMs, 86400000LL))); }
int DateTime::Hour() const { return int((FMs - std::int64_t(DateOf().Days()) * 86400000LL) / 3600000LL); }
int DateTime::Minute() const { return int((FMs - std::int64_t(DateOf().Days()) * 86400000LL) / 60000LL % 60); }
int DateTime::Second() const { return int((FMs - std::int64_t(DateOf().Days()) * 86400000LL) / 1000LL % 60); }
int DateTime::Millisecond() const { return int((FMs - std::int64_t(DateOf().Days()) * 86400000LL) % 1000); }

std::string DateTime::FormatBr() const {
    return fmt::format("{} {:02}:{:02}:{:02}", DateOf().FormatBr(), Hour(), Minute(), Second());
}
std::string DateTime::FormatIso() const {
    return fmt::format("{} {:02}:{:02}:{:02}", DateOf().FormatIso(), Hour(), Minute(), Second());
}

DateTime DateTime::Parse(std::string_view raw) {
    std::string_view text = TrimView(raw);
    std::size_t space = text.find_first_of(" T");
    Date d = Date::Parse(text.substr(0, space));
    // A date alone means midnight.
    if (space == std::string_view::npos) return DateTime(d);
    std::string_view rest = text.substr(space + 1);
    std::size_t pos = 0;
    int h = 0, n = 0, s = 0, ms = 0;
    bool ok = ReadNumber(rest, pos, 2, h) && pos < rest.size() && rest[pos] == ':';
    if (ok) { ++pos; ok = ReadNumber(rest, pos, 2, n); }
    if (ok && pos < rest.size() && rest[pos] == ':') { ++pos; ok = ReadNumber(rest, pos, 2, s); }
    if (ok && pos < rest.size() && rest[pos] == '.') { ++pos; ok = ReadNumber(rest, pos, 3, ms); while (pos < rest.size() && isdigit((unsigned char)rest[pos])) ++pos; }
    // Hour and minute are required once a separator follows the date, while seconds may be absent.
    // The error quotes the text as it was received.
    if (!ok || pos != rest.size() || h > 23 || n > 59 || s > 59) BadDate(raw);
    return DateTime(d, h, n, s, ms);
}

} // namespace kestro
