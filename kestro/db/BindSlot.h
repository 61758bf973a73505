#pragma once
// Conversions between kestro::Value and what a Firebird parameter or column holds, chosen from
// the engine's description of the statement, so that a value binds whatever its column's type.
// The values are kept in the engine's own forms (days since 1858-11-17, tenths of milliseconds,
// scaled integers), ready to be handed over without another conversion. Internal to kestro/db.
#include "kestro/core/Value.h"

#include <cstdint>
#include <string>

namespace kestro::db::detail {

struct BindSlot {
    enum KindType { Integer, Float, Text, Decimal, Day, Moment, TimeOfDay, NullMarker };

    KindType Kind = Text;
    int Scale = 0; // decimal places of a NUMERIC parameter
    std::int64_t Minimo = INT64_MIN, Maximo = INT64_MAX; // what the parameter's integer type holds
    std::int64_t I = 0; // an integer, or a NUMERIC scaled by its places
    double D = 0;
    std::string S;
    std::int32_t Dia = 0;   // ISC_DATE
    std::uint32_t Hora = 0; // ISC_TIME
    bool Null = false;

    // `sqlType` without its null bit, `sqlScale` as the engine describes it (negative places).
    void Configure(int sqlType, int sqlScale);
    // Throws kestro::Exception naming the parameter when the value cannot go into its column.
    void Assign(const Value& value, const std::string& name);
};

struct ColumnReader {
    ValueType Type = ValueType::Text;
    int SqlType = 0; // without its null bit
    bool Padded = false; // CHAR(n): the engine pads with blanks
    int Scale = 0;

    void Configure(int sqlType, int sqlScale);
    bool Supported() const; // BLOBs and arrays are not read
    // The value of a column as the engine left it in its buffer (not null).
    Value Read(const char* data, int length) const;
};

// The engine's day numbers against our own (days since 1970-01-01).
inline constexpr std::int32_t DiasAte1970 = 40587;

} // namespace kestro::db::detail
