#pragma once
// Inclusion texts ("1-3;7": the selection people type in multi-choice parameters) and small bits
// of SQL text. The texts are read by the same parser FilterInterval uses, so a text that one
// accepts the others accept too.
#include "kestro/core/Value.h"
#include "kestro/db/SqlText.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {

// Whether the value lies in the inclusion text. Numbers (and texts of digits) compare as numbers
// against a numeric text; anything else compares as text. An empty text chooses everything (as
// an empty selection filters nothing); a Null value lies in no non-empty text. A text that is not
// a valid selection raises ("Intervalo inválido").
bool CheckInInclusion(const Value& value, std::string_view intervalText);

// The inclusion text of a list of values: whole numbers sorted, repeats dropped, runs of
// consecutive numbers as ranges ({7, 1, 2, 3} gives "1-3;7"); texts sorted and listed one by one.
// Nulls are skipped; an empty list gives "". A value the text cannot hold (negative or fractional
// numbers, texts with ";", "," or "-") raises.
std::string MontarInclusao(const Values& values);

// The inclusion condition over one column, appended after an existing where clause:
// " and (...)", or "" when nothing is chosen (no restriction).
std::string FiltroInclusion(std::string_view column, std::string_view text, FilterKind kind = FilterKind::Numerico);

// SQL text expressions written by our code joined into one string expression: "A || ' ' || B".
// Quote literals with QuotedStr.
std::string ConcatenarSQL(const std::vector<std::string>& partes);
// 'it''s': a text as an SQL literal.
std::string QuotedStr(std::string_view text);

} // namespace kestro::db
