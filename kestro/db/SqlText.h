#pragma once
// Pieces of SQL text built from values: literals, one-column filters, interval filters and names.
// Values that come from a person reach SQL only through these (quoted) or as bound parameters.
#include "kestro/core/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {

// A literal: 12, 1234.5, 'it''s', '2024-01-31', '2024-01-31 10:20:30', NULL (booleans as 1/0).
std::string ValorParaSQL(const Value& value);

// "COLUMN op literal", op one of =, <>, <, <=, >, >=, like. A Null compared with = or <> becomes
// "is null" / "is not null", which is what such a filter means.
std::string ValorParaFiltro(std::string_view column, std::string_view op, const Value& value);

enum class FilterKind { Numerico, Texto };
enum class FilterMode {
    Conjuncao, // " and (...)", or "" for an empty selection
    Isolado,   // "(...)", or "1=1" for an empty selection
};

// A selection text such as "1-5;8;10" (";" or "," between items, "a-b" ranges, blanks ignored)
// as a condition over `column`: "(COL between 1 and 5 or COL in (8, 10))". Numeric selections
// accept digits only; text selections are quoted. Anything else is refused ("Intervalo inválido").
std::string FilterInterval(std::string_view column, std::string_view text, FilterKind kind = FilterKind::Numerico,
                           FilterMode mode = FilterMode::Conjuncao);

// The items of a selection text as FilterInterval reads them, with the same checks: numeric items
// without leading zeros; `Ate` empty for a single value (and for a range whose ends are equal).
struct IntervaloItem {
    std::string De;
    std::string Ate;
};
std::vector<IntervaloItem> LerIntervalo(std::string_view text, FilterKind kind = FilterKind::Numerico);

// "GEN_ID(NAME, 1)": a generator's next value inside a statement.
std::string GetGenCommand(std::string_view generator);

// Throws kestro::Exception unless `name` is an identifier (letters, digits, "_", "$", dots
// between parts, starting with a letter).
void ValidarIdentificador(std::string_view name);
bool IsIdentificador(std::string_view name);

} // namespace kestro::db
