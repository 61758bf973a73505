/*
 * Tests values against inclusion texts and builds such texts from lists of values. Both directions
 * share AsWholeNumber to decide what counts as a number, so a text of digits and an integer are
 * treated alike. Reading a text is left to LerIntervalo, and the SQL condition to FilterInterval.
 * The last functions join and quote pieces of SQL text.
 */
#include "kestro/db/Inclusao.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kestro::db {

namespace {

// Gives the value as a whole number, or nothing when it is not one: 3.0 gives 3 and "007" gives 7,
// while 2.5, "-5" and "A1" give nothing.
std::optional<std::int64_t> AsWholeNumber(const Value& v) {
    switch (v.Type()) {
    case ValueType::Integer: return v.AsInteger();
    case ValueType::Float: {
        double x = v.AsFloat();
        // The limit stays below the largest 64-bit integer, about 9.22e18, because converting a
        // larger double would be undefined.
        if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9e18) return std::int64_t(x);
        return std::nullopt;
    }
    case ValueType::Text: {
        std::string t = Trim(v.AsString());
        // Any 18 digits fit in 64 bits, so stoll cannot overflow here.
        if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::stoll(t);
    }
    default: return std::nullopt;
    }
}

bool IsNumericText(std::string_view text) {
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ';' || c == ',' || c == '-' || c == ' ' || c == '\t'))
            return false;
    return true;
}

} // namespace

bool CheckInInclusion(const Value& value, std::string_view intervalText) {
    if (Trim(intervalText).empty()) return true;
    if (value.IsNull()) return false;
    // The inclusion text, not the value, picks the comparison: "1-3;7" is numeric, while a single
    // letter anywhere, as in "1;A", makes all of it text.
    if (IsNumericText(intervalText)) {
        std::vector<IntervaloItem> items = LerIntervalo(intervalText, FilterKind::Numerico);
        std::optional<std::int64_t> n = AsWholeNumber(value);
        if (!n) return false; // a fraction or a word is none of the numbers chosen
        for (const auto& item : items) {
            std::int64_t from = std::stoll(item.De);
            // An item without an end is a range of one number, so "7" is tested as 7 to 7.
            std::int64_t to = item.Ate.empty() ? from : std::stoll(item.Ate);
            if (*n >= from && *n <= to) return true;
        }
        return false;
    }
    const std::string text = Trim(value.AsString());
    for (const auto& item : LerIntervalo(intervalText, FilterKind::Texto)) {
        // Texts compare character by character, case included: "A" to "C" holds "B" but not "CA",
        // which sorts after "C".
        if (item.Ate.empty() ? text == item.De : (text >= item.De && text <= item.Ate)) return true;
    }
    return false;
}

std::string MontarInclusao(const Values& values) {
    std::vector<std::int64_t> numbers;
    std::vector<std::string> texts;
    bool allNumbers = true;
    for (const auto& v : values) {
        if (v.IsNull()) continue;
        std::optional<std::int64_t> n = AsWholeNumber(v);
        if (n && *n < 0) throw Exception(fmt::format("O valor {} não cabe num intervalo", *n));
        if (!n && v.IsNumeric()) throw Exception(fmt::format("O valor {} não cabe num intervalo", v.AsString()));
        // Every value that is not Null goes into `texts`, and whole numbers into `numbers` as
        // well, so one word is enough to list them all as text: {7, "A", 2} gives "2;7;A".
        if (n) numbers.push_back(*n);
        else allNumbers = false;
        texts.push_back(Trim(v.AsString()));
    }
    if (texts.empty()) return std::string();
    if (!allNumbers) {
        // The separators would be read back as part of the syntax, and a blank item would vanish,
        // so both are refused.
        for (const auto& t : texts)
            if (t.empty() || t.find_first_of(";,-") != std::string::npos)
                throw Exception(fmt::format("O valor \"{}\" não cabe num intervalo", t));
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        return Join(texts, ";");
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::vector<std::string> parts;
    // Needs the list sorted and without repeats. For {1, 2, 3, 7}, j runs from 0 to 2 and gives
    // "1-3"; i then moves to 3 and gives "7".
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts.push_back(j == i ? std::to_string(numbers[i]) : fmt::format("{}-{}", numbers[i], numbers[j]));
        i = j + 1;
    }
    return Join(parts, ";");
}

std::string FiltroInclusion(std::string_view column, std::string_view text, FilterKind kind) {
    return FilterInterval(column, text, kind, FilterMode::Conjuncao);
}

std::string ConcatenarSQL(const std::vector<std::string>& partes) {
    std::vector<std::string> parts;
    for (const auto& p : partes) {
        std::string parte = Trim(p);
        // A blank part would leave two || operators with nothing between them.
        if (parte.empty()) throw Exception("Expressão SQL vazia na concatenação");
        parts.push_back(std::move(parte));
    }
    // No parts still gives a valid SQL expression, the empty literal.
    if (parts.empty()) return "''";
    return Join(parts, " || ");
}

std::string QuotedStr(std::string_view text) { return ValorParaSQL(Value(text)); }

} // namespace kestro::db
