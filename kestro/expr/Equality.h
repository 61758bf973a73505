#pragma once
// Equality as IGUAL, DIFERENTE and IN see it. Definitions compare a field with a constant written
// either way ("1" or 1, since yes/no flags are one-character texts), so a text is read as the kind
// of the other side before comparing:
//   - Null, an empty and a blank text are all equal to each other and to nothing else (0 included);
//   - numbers compare numerically, a text being read as a number ("1", "1,5", "1.5");
//   - dates compare as dates, a text being read as dd/mm/yyyy or yyyy-mm-dd;
//   - a boolean equals a number by zero/non-zero and a text only when the text is a yes/no word
//     ("1", "S", "Sim", "True", "0", "N", "Não", "False", ...);
//   - texts compare exactly, case included, after dropping trailing blanks (CHAR padding).
// A text that cannot be read as the other side's kind is simply different.
#include "kestro/core/Value.h"

namespace kestro::expr {

bool ValoresIguais(const kestro::Value& a, const kestro::Value& b);

} // namespace kestro::expr
