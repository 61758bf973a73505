/*
 * Turns column values of varying type into a flag, a date or an integer, answering false, the zero
 * date or the caller's default when the value is null or does not fit.
 */
#include "pack/config/Flags.h"

#include "kestro/core/Text.h"

namespace pack::detail {

bool FlagLigada(const kestro::Value& value) {
    // The number must be exactly 1, so a 2 is off.
    if (value.IsNumeric()) return value.AsInteger() == 1;
    if (value.Type() == kestro::ValueType::Text) return kestro::Trim(value.AsString()) == "1";
    return false;
}

kestro::Date DataOuZero(const kestro::Value& value) {
    kestro::Date date;
    return value.TryAsDate(date) ? date : kestro::Date();
}

int InteiroOu(const kestro::Value& value, int def) {
    if (value.IsNumeric()) return int(value.AsInteger());
    if (value.Type() == kestro::ValueType::Text) return int(kestro::StrToIntDef(value.AsString(), def));
    return def;
}

} // namespace pack::detail
