#include "kestro/db/BindSlot.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/SqlText.h"

#include <ibase.h>

#include <fmt/format.h>

#include <cmath>

namespace kestro::db::detail {

namespace {

[[noreturn]] void CannotBind(const Value& value, const std::string& name, const char* target) {
    throw Exception(fmt::format("Valor \"{}\" ({}) não serve para o parâmetro {} ({})", value.AsString(),
                                ValueTypeName(value.Type()), name, target));
}

std::tm ToTm(const DateTime& t) {
    std::tm tm{};
    Date d = t.DateOf();
    tm.tm_year = d.Year() - 1900;
    tm.tm_mon = d.Month() - 1;
    tm.tm_mday = d.Day();
    tm.tm_hour = t.Hour();
    tm.tm_min = t.Minute();
    tm.tm_sec = t.Second();
    return tm;
}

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

} // namespace

void BindSlot::Configure(int sqlType, int sqlScale) {
    Scale = -sqlScale;
    switch (sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: Kind = sqlScale < 0 ? Decimal : Integer; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: Kind = Float; break;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME: Kind = Moment; break;
    case SQL_NULL: Kind = NullMarker; break;
    default: Kind = Text; break;
    }
}

void BindSlot::Assign(const Value& value, const std::string& name) {
    Null = value.IsNull();
    if (Null) return;
    switch (Kind) {
    case NullMarker: S = "1"; return;
    case Integer: {
        if (value.Type() == ValueType::Integer) { I = value.AsInteger(); return; }
        if (value.Type() == ValueType::Text) {
            std::int64_t parsed = 0;
            if (!TryStrToInt(Trim(std::get<std::string>(value.Data())), parsed)) CannotBind(value, name, "inteiro");
            I = parsed;
            return;
        }
        double x = NumberOf(value, name, "inteiro");
        if (!std::isfinite(x) || std::fabs(x) > 9.2e18) CannotBind(value, name, "inteiro");
        I = std::llround(x);
        return;
    }
    case Float: D = NumberOf(value, name, "número"); return;
    case Decimal:
        // As text at the column's scale, rounded on the decimal value: 1.005 is stored as 1.01.
        if (value.Type() == ValueType::Integer) S = std::to_string(value.AsInteger());
        else S = fmt::format("{:.{}f}", RoundValor(NumberOf(value, name, "número"), Scale), Scale);
        return;
    case Moment:
        if (value.Type() == ValueType::Date) { T = ToTm(DateTime(value.AsDate())); return; }
        if (value.Type() == ValueType::DateTime) { T = ToTm(value.AsDateTime()); return; }
        if (value.Type() == ValueType::Text) {
            try {
                T = ToTm(DateTime::Parse(std::get<std::string>(value.Data())));
                return;
            } catch (const Exception&) {
            }
        }
        CannotBind(value, name, "data");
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

void ColumnReader::Configure(int sqlType, int sqlScale) {
    Scale = -sqlScale;
    switch (sqlType) {
    case SQL_TEXT: Type = ValueType::Text; Padded = true; break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: Type = sqlScale < 0 ? ValueType::Float : ValueType::Integer; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: Type = ValueType::Float; break;
    case SQL_TYPE_DATE: Type = ValueType::Date; break;
    case SQL_TIMESTAMP: Type = ValueType::DateTime; break;
    case SQL_TYPE_TIME: Type = ValueType::Text; TimeOnly = true; break;
    default: Type = ValueType::Text; break;
    }
}

Value ColumnReader::FromText(std::string text) const {
    if (Padded) {
        std::size_t end = text.find_last_not_of(' ');
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    return Value(std::move(text));
}

Value ColumnReader::FromInteger(long long v) const {
    if (Type == ValueType::Float) return Value(RoundValor(double(v), Scale));
    return Value(v);
}

Value ColumnReader::FromFloat(double v) const { return Value(Scale > 0 ? RoundValor(v, Scale) : v); }

Value ColumnReader::FromMoment(const std::tm& t) const {
    if (TimeOnly) return Value(fmt::format("{:02}:{:02}:{:02}", t.tm_hour, t.tm_min, t.tm_sec));
    Date d = Date::FromYMD(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    if (Type == ValueType::Date) return Value(d);
    return Value(DateTime(d, t.tm_hour, t.tm_min, t.tm_sec));
}

} // namespace kestro::db::detail
