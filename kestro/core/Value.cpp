/*
 * Reads, compares and prints a value that holds one of seven kinds, each function branching on the
 * kind held. The readers build a result and leave the stored value alone. A text may stand for a
 * number or a date and is parsed on demand: a number that can't be read gives the caller's
 * default, while a date that can't be read makes AsDate throw. Equality and ordering use those
 * readers to bring mixed kinds to a common one, so changing a conversion can also change which
 * values are equal and how rows sort.
 */
#include "kestro/core/Value.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace kestro {

const char* ValueTypeName(ValueType t) {
    switch (t) {
    case ValueType::Null: return "nulo";
    case ValueType::Boolean: return "lógico";
    case ValueType::Integer: return "inteiro";
    case ValueType::Float: return "número";
    case ValueType::Text: return "texto";
    case ValueType::Date: return "data";
    case ValueType::DateTime: return "data e hora";
    }
    return "?";
}

// Zero and false count as filled in: besides Null, only a text can be empty.
bool Value::IsEmpty() const {
    if (IsNull()) return true;
    if (auto s = std::get_if<std::string>(&FData)) return Trim(*s).empty();
    return false;
}

bool Value::AsBoolean() const {
    switch (Type()) {
    case ValueType::Null: return false;
    case ValueType::Boolean: return std::get<bool>(FData);
    case ValueType::Integer: return std::get<std::int64_t>(FData) != 0;
    case ValueType::Float: return std::get<double>(FData) != 0;
    // A text is true only for the words listed, after trimming and upper-casing: " sim " is true
    // and "2" is false, although the integer 2 is true.
    case ValueType::Text: {
        std::string s = UpperCase(Trim(std::get<std::string>(FData)));
        return s == "1" || s == "S" || s == "SIM" || s == "TRUE" || s == "T" || s == "-1";
    }
    // Dates and date-times are true by being present.
    default: return true;
    }
}

std::int64_t Value::AsInteger(std::int64_t def) const {
    switch (Type()) {
    case ValueType::Null: return def;
    case ValueType::Boolean: return std::get<bool>(FData) ? 1 : 0;
    case ValueType::Integer: return std::get<std::int64_t>(FData);
    // RoundValor decides which way a half goes; llround then only turns the whole double into an
    // integer.
    case ValueType::Float: return std::int64_t(std::llround(RoundValor(std::get<double>(FData), 0)));
    case ValueType::Text: {
        std::int64_t v;
        // The text has to be an integer: "12,5" gives the default here, while AsFloat reads it as
        // 12.5.
        if (TryStrToInt(std::get<std::string>(FData), v)) return v;
        return def;
    }
    // Both date kinds give a day number, the time of day being dropped. AsFloat has no such case
    // and gives its default for them.
    case ValueType::Date: return std::get<kestro::Date>(FData).Days();
    case ValueType::DateTime: return std::get<kestro::DateTime>(FData).DateOf().Days();
    }
    return def;
}

double Value::AsFloat(double def) const {
    switch (Type()) {
    case ValueType::Null: return def;
    case ValueType::Boolean: return std::get<bool>(FData) ? 1 : 0;
    case ValueType::Integer: return double(std::get<std::int64_t>(FData));
    case ValueType::Float: return std::get<double>(FData);
    case ValueType::Text: return ParseValorBr(std::get<std::string>(FData)).value_or(def);
    default: return def;
    }
}

bool Value::TryAsDate(kestro::Date& out) const {
    switch (Type()) {
    case ValueType::Date: out = std::get<kestro::Date>(FData); return true;
    case ValueType::DateTime: out = std::get<kestro::DateTime>(FData).DateOf(); return true;
    case ValueType::Text: return kestro::Date::TryParse(std::get<std::string>(FData), out);
    default: return false;
    }
}

kestro::Date Value::AsDate() const {
    kestro::Date d;
    if (!TryAsDate(d)) {
        // Null and blank text are reported as a missing date; other values are quoted back, so the
        // integer 5 is named in the message as "5".
        if (IsEmpty()) throw Exception("Data não informada");
        throw Exception(fmt::format("\"{}\" não é uma data válida", AsString()));
    }
    return d;
}

kestro::DateTime Value::AsDateTime() const {
    if (Type() == ValueType::DateTime) return std::get<kestro::DateTime>(FData);
    if (Type() == ValueType::Text) return kestro::DateTime::Parse(std::get<std::string>(FData));
    // Only a plain date gets past this line: AsDate throws for Null, booleans and numbers.
    return kestro::DateTime(AsDate());
}

std::string Value::AsString() const {
    switch (Type()) {
    case ValueType::Null: return "";
    case ValueType::Boolean: return std::get<bool>(FData) ? "True" : "False";
    case ValueType::Integer: return std::to_string(std::get<std::int64_t>(FData));
    case ValueType::Float: return FloatToStrBr(std::get<double>(FData));
    case ValueType::Text: return std::get<std::string>(FData);
    case ValueType::Date: return std::get<kestro::Date>(FData).FormatBr();
    case ValueType::DateTime: return std::get<kestro::DateTime>(FData).FormatBr();
    }
    return "";
}

bool Value::operator==(const Value& other) const {
    if (IsNumeric() && other.IsNumeric()) {
        // Two integers are compared without going through double, which can't tell
        // 9007199254740993 from 9007199254740992.
        if (Type() == ValueType::Integer && other.Type() == ValueType::Integer)
            return std::get<std::int64_t>(FData) == std::get<std::int64_t>(other.FData);
        return AsFloat() == other.AsFloat();
    }
    if ((Type() == ValueType::Date || Type() == ValueType::DateTime) &&
        (other.Type() == ValueType::Date || other.Type() == ValueType::DateTime)) {
        return AsDateTime() == other.AsDateTime();
    }
    // Kinds that still differ here are unequal, so the integer 1 is not the text "1"; two Nulls
    // are equal.
    return FData == other.FData;
}

int Value::Compare(const Value& other) const {
    // A value that is not Null counts as 1: Null against 5 gives 0 - 1 = -1, 5 against Null gives
    // 1, two Nulls give 0.
    if (IsNull() || other.IsNull()) return int(!IsNull()) - int(!other.IsNull());
    if (IsNumeric() && other.IsNumeric()) {
        if (Type() == ValueType::Integer && other.Type() == ValueType::Integer) {
            auto a = std::get<std::int64_t>(FData), b = std::get<std::int64_t>(other.FData);
            return (a > b) - (a < b);
        }
        double a = AsFloat(), b = other.AsFloat();
        return (a > b) - (a < b);
    }
    auto isDate = [](ValueType t) { return t == ValueType::Date || t == ValueType::DateTime; };
    if (isDate(Type()) && isDate(other.Type())) {
        auto a = AsDateTime(), b = other.AsDateTime();
        return (a > b) - (a < b);
    }
    if (Type() == ValueType::Boolean && other.Type() == ValueType::Boolean)
        return int(std::get<bool>(FData)) - int(std::get<bool>(other.FData));
    // Texts and the remaining mixed kinds are ordered by their printed form. The integer 10 sorts
    // before the text "9", and the integer 5 against the text "5" gives 0 here although == calls
    // them different.
    int c = AsString().compare(other.AsString());
    return (c > 0) - (c < 0);
}

bool SameFieldValue(const Value& a, const Value& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    return a == b;
}

} // namespace kestro
