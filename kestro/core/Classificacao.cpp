/*
 * Puts chart classifications into the shape of a mask and answers questions about their levels,
 * working on text and never on numbers. Formatting takes each level's width from the length of its
 * run of "9", so the mask is validated first. Parent, depth and descent look at the dots alone and
 * know no mask: "1.1" and "1.01" are different there, so both sides must have been formatted by
 * the same mask.
 */
#include "kestro/core/Classificacao.h"

#include "kestro/core/Text.h"

#include <cctype>
#include <vector>

namespace kestro {

namespace {

std::vector<std::size_t> LevelWidths(std::string_view mask) {
    std::vector<std::size_t> widths;
    for (const auto& level : Split(mask, '.')) widths.push_back(level.size());
    return widths;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

bool ValidarMascaraPlanoContas(std::string_view mask) {
    if (mask.empty()) return false;
    for (const auto& level : Split(mask, '.')) {
        if (level.empty()) return false;
        for (char c : level)
            if (c != '9') return false;
    }
    return true;
}

std::string FormatarClassificacao(std::string_view mask, std::string_view classificacao) {
    if (!ValidarMascaraPlanoContas(mask)) return std::string(classificacao);
    std::string clean;
    for (char c : classificacao)
        if (IsDigit(c) || c == '.') clean += c;
    // A text with no digit or dot has nothing to format and goes back unchanged, not emptied.
    if (clean.empty()) return std::string(classificacao);

    const std::vector<std::size_t> widths = LevelWidths(mask);
    std::vector<std::string> levels;
    if (clean.find('.') == std::string::npos) {
        std::size_t pos = 0;
        // The last piece may be short and is padded further down: "1010" by "9.99.999" is cut into
        // "1", "01" and "0", which gives "1.01.000".
        for (std::size_t w : widths) {
            if (pos >= clean.size()) break;
            levels.push_back(clean.substr(pos, w));
            pos += w;
        }
    } else {
        levels = Split(clean, '.');
        // A trailing "." is the start of a level not typed yet.
        while (!levels.empty() && levels.back().empty()) levels.pop_back();
    }
    // Keeps widths[i] in the loop below within range.
    if (levels.size() > widths.size()) levels.resize(widths.size());

    std::vector<std::string> out;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string& level = levels[i];
        const std::size_t w = widths[i];
        out.push_back(level.size() >= w ? level.substr(level.size() - w) : std::string(w - level.size(), '0') + level);
    }
    return Join(out, ".");
}

std::string RetirarUltimoNivelClassificacao(std::string_view classificacao) {
    std::string text = Trim(classificacao);
    std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? std::string() : text.substr(0, dot);
}

bool ClassificacaoAbaixoDe(std::string_view classificacao, std::string_view ancestral) {
    const std::string c = Trim(classificacao);
    const std::string a = Trim(ancestral);
    if (a.empty() || c.size() < a.size() || c.compare(0, a.size(), a) != 0) return false;
    // The prefix must end at a level boundary: "1.20" starts with "1.2", but the next character is
    // "0" and not a dot.
    return c.size() == a.size() || c[a.size()] == '.';
}

int QtdNiveis(std::string_view classificacao) {
    std::string text = Trim(classificacao);
    if (text.empty()) return 0;
    return int(Split(text, '.').size());
}

} // namespace kestro
