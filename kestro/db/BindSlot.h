#pragma once
// Conversions between kestro::Value and what a Firebird parameter or column holds, chosen from
// the engine's description of the statement, so that a value binds whatever its column's type.
// Internal to kestro/db.
#include "kestro/core/Value.h"

#include <ctime>
#include <string>

namespace kestro::db::detail {

struct BindSlot {
    enum KindType { Integer, Float, Text, Decimal, Moment, NullMarker };

    KindType Kind = Text;
    int Scale = 0; // decimal places of a NUMERIC parameter
    long long I = 0;
    double D = 0;
    std::string S;
    std::tm T{};
    bool Null = false;

    // `sqlType` without its null bit, `sqlScale` as the engine describes it (negative places).
    void Configure(int sqlType, int sqlScale);
    // Throws kestro::Exception naming the parameter when the value cannot go into its column.
    void Assign(const Value& value, const std::string& name);
};

struct ColumnReader {
    ValueType Type = ValueType::Text;
    bool Padded = false; // CHAR(n): the engine pads with blanks
    bool TimeOnly = false;
    int Scale = 0;

    void Configure(int sqlType, int sqlScale);
    Value FromText(std::string text) const;
    Value FromInteger(long long v) const;
    Value FromFloat(double v) const;
    Value FromMoment(const std::tm& t) const;
};

} // namespace kestro::db::detail
