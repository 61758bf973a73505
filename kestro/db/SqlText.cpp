/*
 * Writes values, filters and code selections as SQL text. Selections such as "1-5;9" are split by
 * ParseItems, which also checks and normalises them; FilterInterval then merges the items into a
 * compact condition, while LerIntervalo hands them back one by one. Column and generator names go
 * into the text unquoted, so they are checked first, and text values have their quotes doubled. A
 * malformed selection, name or operator throws instead of yielding a partial condition.
 */
#include "kestro/db/SqlText.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace kestro::db {

namespace {

std::string FloatLiteral(double x) {
    if (!std::isfinite(x)) throw Exception("Valor numérico inválido para SQL (infinito ou indefinido)");
    // Fixed notation, shortest text that reads back as the same double: no exponent for the engine.
    std::array<char, 400> buf{};
    // 400 characters hold the longest case, about 330 for the smallest doubles, so the error code
    // is not looked at.
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
    return std::string(buf.data(), res.ptr);
}

// D'Oeste becomes 'D''Oeste'.
std::string Quote(std::string_view text) { return "'" + ReplaceAll(std::string(text), "'", "''") + "'"; }

struct Item {
    std::string From;
    std::string To; // empty for a single item
};

[[noreturn]] void Invalid(std::string_view text, std::string_view why) {
    throw Exception(fmt::format("Intervalo inválido: \"{}\" ({})", text, why));
}

bool AllDigits(std::string_view s) {
    // Eighteen digits stay below the limit of long long, about 9.2 x 10^18, so std::stoll cannot
    // overflow on what passes here. A sign is refused as well.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::vector<Item> ParseItems(std::string_view text, FilterKind kind) {
    std::vector<Item> items;
    std::string current;
    auto flush = [&] {
        std::string token = Trim(current);
        current.clear();
        if (token.empty()) return;
        Item item;
        // The first dash splits a range for both kinds; "1-2-3", "-5" and "5-" throw.
        std::size_t dash = token.find('-');
        if (dash == std::string::npos) {
            item.From = token;
        } else {
            item.From = Trim(std::string_view(token).substr(0, dash));
            item.To = Trim(std::string_view(token).substr(dash + 1));
            if (item.From.empty() || item.To.empty() || item.To.find('-') != std::string::npos)
                Invalid(text, fmt::format("faixa incompleta em \"{}\"", token));
        }
        if (kind == FilterKind::Numerico) {
            if (!AllDigits(item.From) || (!item.To.empty() && !AllDigits(item.To)))
                Invalid(text, fmt::format("\"{}\" não é um número", token));
            if (!item.To.empty()) {
                long long a = std::stoll(item.From), b = std::stoll(item.To);
                if (a > b) Invalid(text, fmt::format("início maior que o fim em \"{}\"", token));
                // Going through the number drops leading zeros: "007-9" becomes 7 to 9, and "5-5"
                // becomes the single 5.
                item.From = std::to_string(a);
                item.To = a == b ? std::string() : std::to_string(b);
            } else {
                item.From = std::to_string(std::stoll(item.From));
            }
        } else if (!item.To.empty()) {
            // Text is compared character by character, so "9-10" is refused here though it passes
            // as a numeric range.
            if (item.From > item.To) Invalid(text, fmt::format("início maior que o fim em \"{}\"", token));
            if (item.From == item.To) item.To.clear();
        }
        items.push_back(std::move(item));
    };
    for (char c : text) {
        if (c == ';' || c == ',') flush();
        else current += c;
    }
    // The last item has no separator after it to set this off.
    flush();
    return items;
}

} // namespace

std::string ValorParaSQL(const Value& value) {
    switch (value.Type()) {
    case ValueType::Null: return "NULL";
    case ValueType::Boolean: return value.AsBoolean() ? "1" : "0";
    case ValueType::Integer: return std::to_string(value.AsInteger());
    case ValueType::Float: return FloatLiteral(std::get<double>(value.Data()));
    case ValueType::Text: return Quote(std::get<std::string>(value.Data()));
    case ValueType::Date: return "'" + value.AsDate().FormatIso() + "'";
    case ValueType::DateTime: return "'" + value.AsDateTime().FormatIso() + "'";
    }
    return "NULL";
}

bool IsIdentificador(std::string_view name) {
    if (name.empty()) return false;
    bool partStart = true;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            // A part must hold something before its dot: "P.CODIGO" passes, ".A" and "A..B" stop
            // here, and "A." fails at the final return.
            if (partStart) return false;
            partStart = true;
            continue;
        }
        if (partStart) {
            if (!std::isalpha(u)) return false;
            partStart = false;
        } else if (!std::isalnum(u) && c != '_' && c != '$') {
            return false;
        }
    }
    return !partStart;
}

void ValidarIdentificador(std::string_view name) {
    if (!IsIdentificador(name)) throw Exception(fmt::format("Nome inválido para o banco de dados: \"{}\"", name));
}

std::string ValorParaFiltro(std::string_view column, std::string_view op, const Value& value) {
    ValidarIdentificador(column);
    static constexpr std::array<std::string_view, 7> ops{"=", "<>", "<", "<=", ">", ">=", "like"};
    std::string lowered = LowerCase(Trim(op));
    bool known = false;
    for (auto o : ops) known = known || lowered == o;
    if (!known) throw Exception(fmt::format("Operador de filtro inválido: \"{}\"", op));
    if (value.IsNull()) {
        // In SQL a comparison with NULL is not true even for NULL, so equality turns into "is
        // null". The ordering operators and like have no such form and throw.
        if (lowered == "=") return fmt::format("{} is null", column);
        if (lowered == "<>") return fmt::format("{} is not null", column);
        throw Exception(fmt::format("Filtro de {} com valor vazio", column));
    }
    return fmt::format("{} {} {}", column, lowered, ValorParaSQL(value));
}

std::string FilterInterval(std::string_view column, std::string_view text, FilterKind kind, FilterMode mode) {
    ValidarIdentificador(column);
    std::vector<Item> items = ParseItems(text, kind);
    // No items means no restriction, so a caller whose empty text means "nothing selected", as
    // from PegarContasAnaliticas, has to deal with it first.
    if (items.empty()) return mode == FilterMode::Conjuncao ? "" : "1=1";
    auto literal = [kind](const std::string& s) { return kind == FilterKind::Numerico ? s : Quote(s); };
    std::vector<std::string> parts, singles;
    for (const auto& item : items) {
        if (item.To.empty()) singles.push_back(item.From);
        else parts.push_back(fmt::format("{} between {} and {}", column, literal(item.From), literal(item.To)));
    }
    // The engine takes at most 1,500 values in one list, and a statement of limited length: the
    // codes go sorted and once each, runs of consecutive numbers as ranges, the rest in lists of
    // 1,000.
    if (kind == FilterKind::Numerico) {
        std::vector<long long> numbers;
        for (const std::string& single : singles) numbers.push_back(std::stoll(single));
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        singles.clear();
        for (std::size_t i = 0; i < numbers.size();) {
            std::size_t j = i;
            while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
            // A run needs three numbers: 1;2;3;5;6 on column C becomes "(C between 1 and 3 or C in
            // (5, 6))", the pair staying in the list.
            if (j - i >= 2) parts.push_back(fmt::format("{} between {} and {}", column, numbers[i], numbers[j]));
            else
                for (std::size_t k = i; k <= j; ++k) singles.push_back(std::to_string(numbers[k]));
            i = j + 1;
        }
    } else {
        std::sort(singles.begin(), singles.end());
        singles.erase(std::unique(singles.begin(), singles.end()), singles.end());
    }
    constexpr std::size_t Lote = 1000;
    if (singles.size() == 1) parts.push_back(fmt::format("{} = {}", column, literal(singles[0])));
    else
        for (std::size_t i = 0; i < singles.size(); i += Lote) {
            std::vector<std::string> lote;
            for (std::size_t k = i; k < std::min(singles.size(), i + Lote); ++k) lote.push_back(literal(singles[k]));
            parts.push_back(fmt::format("{} in ({})", column, Join(lote, ", ")));
        }
    // The parentheses keep the "or" parts together when the caller joins more conditions with
    // "and".
    std::string condition = "(" + Join(parts, " or ") + ")";
    // What still would not fit in a statement is refused with what to do, never sent to fail there.
    constexpr std::size_t TextoMaximo = 48 * 1024;
    // The limit counts the condition alone; the rest of the statement comes on top.
    if (condition.size() > TextoMaximo)
        throw Exception(fmt::format("A seleção tem códigos avulsos demais para uma consulta ({} códigos); informe "
                                    "faixas (\"1-500\") em vez de códigos um a um.",
                                    singles.size()));
    return mode == FilterMode::Conjuncao ? " and " + condition : condition;
}

std::vector<IntervaloItem> LerIntervalo(std::string_view text, FilterKind kind) {
    std::vector<IntervaloItem> out;
    // Items keep the order of the text, neither merged nor sorted; the second string is empty for
    // a single item.
    for (auto& item : ParseItems(text, kind)) out.push_back({std::move(item.From), std::move(item.To)});
    return out;
}

std::string GetGenCommand(std::string_view generator) {
    ValidarIdentificador(generator);
    // An expression for use inside a statement: it advances the generator by 1 and yields the new
    // value.
    return fmt::format("GEN_ID({}, 1)", generator);
}

} // namespace kestro::db
