#pragma once
// Values as a Brazilian report prints them, by a display mask: "#,##0.00" gives 1.234,56,
// "0.00 %" 12,50 %, "0000" 0007, "0" 12345678, "dd/mm/yyyy" 31/12/2024. Without a mask a float is
// money, a date dd/mm/yyyy, a date-time dd/mm/yyyy hh:nn, a boolean Sim or Não.
#include "kestro/core/Value.h"
#include "kestro/report/Export.h"

#include <string>
#include <string_view>

namespace kestro {

// Null prints nothing. A mask that is none of the forms above prints the value as text.
KESTRO_REPORT_API std::string FormatarValorRelatorio(const Value& value, std::string_view formato = {});

} // namespace kestro
