#pragma once
// How the package reads the configuration columns: a flag is on exactly when its text is "1"
// (CHAR columns come padded) or its number is 1; an empty date is the zero date.
#include "kestro/core/Value.h"

namespace pack::detail {

bool FlagLigada(const kestro::Value& value);
kestro::Date DataOuZero(const kestro::Value& value);
// The integer of a number or of a text of digits; `def` when empty or not a number.
int InteiroOu(const kestro::Value& value, int def);

} // namespace pack::detail
