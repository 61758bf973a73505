#pragma once
// A value of a field, a parameter or a column: null, boolean, integer, float, text, date or date-time.
#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kestro {

enum class ValueType { Null, Boolean, Integer, Float, Text, Date, DateTime };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : FData(v) {}
    Value(int v) : FData(std::int64_t(v)) {}
    Value(long v) : FData(std::int64_t(v)) {}
    Value(long long v) : FData(std::int64_t(v)) {}
    Value(unsigned v) : FData(std::int64_t(v)) {}
    Value(double v) : FData(v) {}
    Value(const char* v) : FData(std::string(v)) {}
    Value(std::string v) : FData(std::move(v)) {}
    Value(std::string_view v) : FData(std::string(v)) {}
    Value(kestro::Date v) : FData(v) {}
    Value(kestro::DateTime v) : FData(v) {}

    static Value Null() { return Value(); }

    ValueType Type() const { return ValueType(FData.index()); }
    bool IsNull() const { return FData.index() == 0; }
    // Null, or a text that is empty or blank.
    bool IsEmpty() const;
    bool IsNumeric() const { return Type() == ValueType::Integer || Type() == ValueType::Float; }

    // Conversions as the registers and processes use them. Text is read in the Brazilian forms
    // (dd/mm/yyyy, 1.234,56); a text that is not a number gives the default.
    bool AsBoolean() const;
    std::int64_t AsInteger(std::int64_t def = 0) const;
    int AsInt(int def = 0) const { return int(AsInteger(def)); }
    double AsFloat(double def = 0.0) const;
    // Throws on a value that is not a date (Null included).
    kestro::Date AsDate() const;
    kestro::DateTime AsDateTime() const;
    bool TryAsDate(kestro::Date& out) const;
    // The text a person reads: "" for Null, "1234,5" for floats, dd/mm/yyyy for dates.
    std::string AsString() const;

    // Equality as a register compares values: numbers across integer and float, texts exactly.
    bool operator==(const Value& other) const;
    // Ordering for sorting and indexes: Null first, then by value; texts as bytes.
    int Compare(const Value& other) const;

    const std::variant<std::monostate, bool, std::int64_t, double, std::string, kestro::Date, kestro::DateTime>& Data() const {
        return FData;
    }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, kestro::Date, kestro::DateTime> FData;
};

using Values = std::vector<Value>;

const char* ValueTypeName(ValueType t);

// Equal as a stored field: same kind of emptiness and same value (1 and 1.0 are equal).
bool SameFieldValue(const Value& a, const Value& b);

} // namespace kestro
