/*
 * Converts values on their way to and from the engine. A BindSlot turns a Value into the
 * representation its parameter takes, and a ColumnReader turns a column's raw bytes back into a
 * Value. Configure comes first in both, since the SQL type and scale it stores decide the branch
 * that Assign or Read follows. Assign leaves its result in the slot's fields and throws an error
 * naming the parameter when the value does not suit it.
 */
#include "kestro/db/BindSlot.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/SqlText.h"

#include <ibase.h>

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace kestro::db::detail {

namespace {

// Powers of ten up to 10^18 are exact in a double, so the table adds no error of its own to a
// scaling.
constexpr double Potencias[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
                                1e15, 1e16, 1e17, 1e18};

double Potencia(int casas) { return casas >= 0 && casas <= 18 ? Potencias[casas] : std::pow(10.0, casas); }

[[noreturn]] void CannotBind(const Value& value, const std::string& name, const char* target) {
    throw Exception(fmt::format("Valor \"{}\" ({}) não serve para o parâmetro {} ({})", value.AsString(),
                                ValueTypeName(value.Type()), name, target));
}

// Text that does not parse falls out of the switch to CannotBind, as dates do; target only words
// the message.
double NumberOf(const Value& value, const std::string& name, const char* target) {
    switch (value.Type()) {
    case ValueType::Integer: return double(value.AsInteger());
    case ValueType::Float: return std::get<double>(value.Data());
    case ValueType::Boolean: return value.AsBoolean() ? 1 : 0;
    case ValueType::Text:
        if (auto parsed = ParseValorBr(Trim(std::get<std::string>(value.Data())))) return *parsed;
        break;
    default: break;
    }
    CannotBind(value, name, target);
}

// Seconds of the day in the engine's tenths of milliseconds; the milliseconds are not kept.
std::uint32_t HoraDe(const DateTime& t) {
    // 10:30:15 is 37815 seconds, so 378150000.
    return std::uint32_t((t.Hour() * 3600 + t.Minute() * 60 + t.Second()) * 10000);
}

// A date or a moment as a value gives it: a date has no time of day.
bool MomentoDe(const Value& value, std::int32_t& dia, std::uint32_t& hora) {
    DateTime t;
    switch (value.Type()) {
    case ValueType::Date:
        // Adding DiasAte1970 moves from Date's day count to the engine's; ColumnReader::Read
        // subtracts the same constant.
        dia = value.AsDate().Days() + DiasAte1970;
        hora = 0;
        return true;
    case ValueType::DateTime: t = value.AsDateTime(); break;
    case ValueType::Text:
        try {
            t = DateTime::Parse(std::get<std::string>(value.Data()));
        } catch (const Exception&) {
            // The parse error is swallowed so that Assign can raise its own, which names the
            // parameter.
            return false;
        }
        break;
    default: return false;
    }
    dia = t.DateOf().Days() + DiasAte1970;
    hora = HoraDe(t);
    return true;
}

// A number outside what its column's type holds: refused here, in words, rather than left to the
// engine's "numeric overflow" (or cut down to another number, as a cast would).
[[noreturn]] void ForaDoLimite(const Value& value, const std::string& name, std::int64_t minimo, std::int64_t maximo) {
    throw Exception(fmt::format("O valor {} não cabe no parâmetro {} (de {} a {})", value.AsString(), name, minimo,
                                maximo));
}

} // namespace

void BindSlot::Configure(int sqlType, int sqlScale) {
    // The engine gives decimal places as a negative scale: NUMERIC(15,2) arrives with -2, is kept
    // as 2 and makes the slot Decimal.
    Scale = -sqlScale;
    Minimo = sqlType == SQL_SHORT ? INT16_MIN : sqlType == SQL_LONG ? INT32_MIN : INT64_MIN;
    Maximo = sqlType == SQL_SHORT ? INT16_MAX : sqlType == SQL_LONG ? INT32_MAX : INT64_MAX;
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: Kind = sqlScale < 0 ? Decimal : Integer; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: Kind = Float; break;
    case SQL_TYPE_DATE: Kind = Day; break;
    case SQL_TIMESTAMP: Kind = Moment; break;
    case SQL_TYPE_TIME: Kind = TimeOfDay; break;
    case SQL_NULL: Kind = NullMarker; break;
    default: Kind = Text; break;
    }
}

void BindSlot::Assign(const Value& value, const std::string& name) {
    // On null the other fields keep what an earlier Assign left, so Null has to be looked at
    // before them.
    Null = value.IsNull();
    if (Null) return;
    switch (Kind) {
    // This type serves "? is null", where only being null or not counts, so the content is
    // arbitrary.
    case NullMarker: S = "1"; return;
    case Integer: {
        if (value.Type() == ValueType::Integer) {
            // Taken without passing through double, which would lose digits above 2^53.
            I = value.AsInteger();
        } else if (value.Type() == ValueType::Text) {
            std::int64_t parsed = 0;
            if (!TryStrToInt(Trim(std::get<std::string>(value.Data())), parsed)) CannotBind(value, name, "inteiro");
            I = parsed;
        } else {
            double x = NumberOf(value, name, "inteiro");
            // Checked before llround, whose result is unspecified outside 64 bits. NaN compares
            // false with the limit, hence isfinite. A fraction is then rounded half away from
            // zero: 2.5 gives 3.
            if (!std::isfinite(x) || std::fabs(x) > 9.2e18) CannotBind(value, name, "inteiro");
            I = std::llround(x);
        }
        if (I < Minimo || I > Maximo) ForaDoLimite(value, name, Minimo, Maximo);
        return;
    }
    case Float: D = NumberOf(value, name, "número"); return;
    case Decimal: {
        // Rounded on the decimal value at the column's scale: 1.005 is stored as 1.01.
        const double escala = Potencia(Scale);
        if (value.Type() == ValueType::Integer) {
            // The double only tests the size, because overflowing the integer product below would
            // be undefined. The product itself is exact: 12 at scale 2 gives 1200.
            const double x = double(value.AsInteger()) * escala;
            if (std::fabs(x) > 9.2e18) CannotBind(value, name, "número");
            I = value.AsInteger() * std::int64_t(escala);
            return;
        }
        const double numero = NumberOf(value, name, "número");
        // A value already at the column's places (what a program writes) needs no decimal rounding:
        // far from a tie, the nearest integer is what rounding its decimal text would give.
        double x = numero * escala;
        if (!std::isfinite(x) || std::fabs(x) > 9.2e18) CannotBind(value, name, "número");
        if (std::fabs(x - std::nearbyint(x)) > 0.25) x = RoundValor(numero, Scale) * escala;
        I = std::llround(x);
        return;
    }
    case Day:
    case Moment:
    case TimeOfDay:
        // The three kinds fill both Dia and Hora, and a plain number is refused.
        if (!MomentoDe(value, Dia, Hora)) CannotBind(value, name, "data");
        return;
    case Text:
        switch (value.Type()) {
        case ValueType::Text: S = std::get<std::string>(value.Data()); return;
        case ValueType::Boolean: S = value.AsBoolean() ? "1" : "0"; return;
        case ValueType::Integer: S = std::to_string(value.AsInteger()); return;
        case ValueType::Float: S = ValorParaSQL(value); return;
        case ValueType::Date: S = value.AsDate().FormatIso(); return;
        case ValueType::DateTime: S = value.AsDateTime().FormatIso(); return;
        case ValueType::Null: return;
        }
    }
}

// Type has to agree with what Read returns: a scaled integer comes out as Float, and a time of day
// as Text.
void ColumnReader::Configure(int sqlType, int sqlScale) {
    SqlType = sqlType;
    Scale = -sqlScale;
    switch (sqlType) {
    case SQL_TEXT: Type = ValueType::Text; Padded = true; break;
    case SQL_VARYING: Type = ValueType::Text; break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: Type = sqlScale < 0 ? ValueType::Float : ValueType::Integer; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: Type = ValueType::Float; break;
    case SQL_TYPE_DATE: Type = ValueType::Date; break;
    case SQL_TIMESTAMP: Type = ValueType::DateTime; break;
    case SQL_TYPE_TIME: Type = ValueType::Text; break;
    case SQL_BOOLEAN: Type = ValueType::Boolean; break;
    case SQL_NULL: Type = ValueType::Null; break;
    default: Type = ValueType::Null; break;
    }
}

// Read gives Null for these types, so this is what tells an unreadable column from an empty one.
bool ColumnReader::Supported() const {
    switch (SqlType) {
    case SQL_BLOB:
    case SQL_ARRAY:
    case SQL_QUAD: return false;
    default: return true;
    }
}

Value ColumnReader::Read(const char* data, int length) const {
    auto inteiro = [&](std::int64_t v) {
        // 12345 at scale 2 is 123.45; RoundValor clears what the binary division leaves behind.
        if (Scale > 0) return Value(RoundValor(double(v) / Potencia(Scale), Scale));
        return Value(static_cast<long long>(v));
    };
    switch (SqlType) {
    case SQL_TEXT: {
        // CHAR arrives padded with blanks to its full length; a column of nothing but blanks
        // becomes an empty string.
        std::size_t end = std::size_t(length);
        while (end > 0 && data[end - 1] == ' ') --end;
        return Value(std::string(data, end));
    }
    case SQL_VARYING: {
        // VARCHAR starts with its own two-byte length, which is used instead of the length
        // argument.
        ISC_USHORT n = 0;
        std::memcpy(&n, data, sizeof n);
        return Value(std::string(data + sizeof n, n));
    }
    case SQL_SHORT: {
        ISC_SHORT v;
        // Copied rather than cast, because data need not be aligned for the type.
        std::memcpy(&v, data, sizeof v);
        return inteiro(v);
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, data, sizeof v);
        return inteiro(v);
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, data, sizeof v);
        return inteiro(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, data, sizeof v);
        return Value(double(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, data, sizeof v);
        return Value(v);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, data, sizeof v);
        return Value(Date::FromDays(v - DiasAte1970));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, data, sizeof v);
        // The reverse of HoraDe: 378150000 gives 37815 seconds, then 10, 30 and 15. Fractions of a
        // second are dropped.
        const unsigned segundos = unsigned(v.timestamp_time / 10000);
        return Value(DateTime(Date::FromDays(v.timestamp_date - DiasAte1970), int(segundos / 3600),
                              int(segundos / 60 % 60), int(segundos % 60)));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, data, sizeof v);
        const unsigned segundos = unsigned(v / 10000);
        return Value(fmt::format("{:02}:{:02}:{:02}", segundos / 3600, segundos / 60 % 60, segundos % 60));
    }
    case SQL_BOOLEAN: return Value(*data != 0);
    default: return Value();
    }
}

} // namespace kestro::db::detail
