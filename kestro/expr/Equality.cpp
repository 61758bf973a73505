/*
 * The kinds of the two values are narrowed down in a fixed order: empties, two texts, booleans,
 * two values of like kind, and last a text against a number or date. The helpers take the typed
 * side first, and the caller swaps the arguments to suit, so a mixed pair gets the same answer in
 * either order. A text that cannot be read as the other kind yields false, not an error.
 */
#include "kestro/expr/Equality.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <optional>
#include <string_view>

namespace kestro::expr {
namespace {

bool IsDate(const kestro::Value& v) {
    return v.Type() == kestro::ValueType::Date || v.Type() == kestro::ValueType::DateTime;
}

std::string_view DropTrailingBlanks(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<bool> YesNoWord(const std::string& text) {
    std::string s = UpperCase(Trim(text)); // ASCII folding: "Não" becomes "NãO"
    if (s == "1" || s == "S" || s == "SIM" || s == "T" || s == "TRUE" || s == "-1") return true;
    // Folding leaves accented letters alone, so a small and a capital "ã" need an entry each.
    if (s == "0" || s == "N" || s == "NAO" || s == "NãO" || s == "NÃO" || s == "F" || s == "FALSE")
        return false;
    return std::nullopt;
}

bool NumberEqualsText(const kestro::Value& number, const std::string& text) {
    if (number.Type() == kestro::ValueType::Integer) {
        // Whole numbers are compared as integers first, because a double cannot tell
        // 9007199254740993 from 9007199254740992. A text such as "1,0" is no integer and goes on
        // to the decimal reading.
        std::int64_t i;
        if (TryStrToInt(text, i)) return i == number.AsInteger();
    }
    auto parsed = ParseValorBr(text);
    return parsed && *parsed == number.AsFloat();
}

bool DateEqualsText(const kestro::Value& date, const std::string& text) {
    kestro::Date d;
    if (kestro::Date::TryParse(text, d)) return date == kestro::Value(d);
    // A text not read as a plain date can still match a DateTime, but not a Date.
    if (date.Type() != kestro::ValueType::DateTime) return false;
    try {
        return date == kestro::Value(kestro::DateTime::Parse(text));
    } catch (const kestro::Exception&) {
        return false;
    }
}

bool BooleanEquals(bool flag, const kestro::Value& other) {
    switch (other.Type()) {
    case kestro::ValueType::Boolean:
        return std::get<bool>(other.Data()) == flag;
    case kestro::ValueType::Integer:
    case kestro::ValueType::Float:
        return (other.AsFloat() != 0) == flag;
    case kestro::ValueType::Text: {
        auto word = YesNoWord(std::get<std::string>(other.Data()));
        // A text that is no yes/no word equals neither true nor false.
        return word && *word == flag;
    }
    // A date equals neither boolean, even though a date alone counts as true in a condition.
    default:
        return false;
    }
}

} // namespace

bool ValoresIguais(const kestro::Value& a, const kestro::Value& b) {
    bool emptyA = a.IsEmpty(), emptyB = b.IsEmpty();
    // Settled before the kinds are looked at, so no branch below meets an empty value; Null
    // against 0 ends here as false.
    if (emptyA || emptyB) return emptyA && emptyB;

    const bool textA = a.Type() == kestro::ValueType::Text, textB = b.Type() == kestro::ValueType::Text;
    // Two texts are not read as numbers: "1" and "1,0" differ. "AB " equals "AB", but " AB" does
    // not.
    if (textA && textB)
        return DropTrailingBlanks(std::get<std::string>(a.Data())) ==
               DropTrailingBlanks(std::get<std::string>(b.Data()));
    // Booleans go before the numeric tests so that true equals 2 by being non-zero.
    if (a.Type() == kestro::ValueType::Boolean) return BooleanEquals(std::get<bool>(a.Data()), b);
    if (b.Type() == kestro::ValueType::Boolean) return BooleanEquals(std::get<bool>(b.Data()), a);
    if (a.IsNumeric() && b.IsNumeric()) return a == b;
    if (IsDate(a) && IsDate(b)) return a == b;
    if (a.IsNumeric() && textB) return NumberEqualsText(a, std::get<std::string>(b.Data()));
    if (b.IsNumeric() && textA) return NumberEqualsText(b, std::get<std::string>(a.Data()));
    if (IsDate(a) && textB) return DateEqualsText(a, std::get<std::string>(b.Data()));
    if (IsDate(b) && textA) return DateEqualsText(b, std::get<std::string>(a.Data()));
    return false; // a number and a date
}

} // namespace kestro::expr
