/*
 * Changes the case of names, looks words up in lists and fills bracketed tokens, all on UTF-8 text
 * handled byte by byte. Capitalize splits the text at blanks, compares a lowered copy of each word
 * with the particles and otherwise rebuilds the word through AppendCase, which handles one
 * character per call and tells how many bytes to advance. SubstituirDic scans left to right and
 * copies what it does not recognise. Nothing here keeps state between calls.
 */
#include "kestro/core/Nomes.h"

#include "kestro/core/Text.h"

#include <array>

namespace kestro {

namespace {

// Latin-1 letters (À..Þ / à..þ, without × and ÷) are the two-byte sequences C3 80..9E / C3 A0..BE:
// upper and lower differ by 0x20 in the second byte, as ASCII letters do in their only byte.
bool IsUpperLatin1(unsigned char second) { return second >= 0x80 && second <= 0x9E && second != 0x97; }
bool IsLowerLatin1(unsigned char second) { return second >= 0xA0 && second <= 0xBE && second != 0xB7; }

// Setting bit 0x20 folds ASCII upper case onto lower case, so one range test covers both. A letter
// outside ASCII and the C3 ranges above counts as no letter.
bool IsLetterAt(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    if (c == 0xC3 && i + 1 < s.size()) {
        unsigned char d = static_cast<unsigned char>(s[i + 1]);
        return IsUpperLatin1(d) || IsLowerLatin1(d);
    }
    return false;
}

// Appends the character at s[i] in the wanted case; returns its length in bytes.
std::size_t AppendCase(std::string& out, std::string_view s, std::size_t i, bool upper) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 0x20);
        out += static_cast<char>(c);
        return 1;
    }
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes left, so the caller's
    // index lands exactly on the end and s[i + 1] below is read only when it exists.
    if (i + len > s.size()) len = s.size() - i;
    if (c == 0xC3 && len == 2) {
        unsigned char d = static_cast<unsigned char>(s[i + 1]);
        if (upper && IsLowerLatin1(d)) d = static_cast<unsigned char>(d - 0x20);
        if (!upper && IsUpperLatin1(d)) d = static_cast<unsigned char>(d + 0x20);
        out += static_cast<char>(c);
        out += static_cast<char>(d);
        return 2;
    }
    out.append(s.substr(i, len));
    return len;
}

std::string LowerWord(std::string_view w) {
    std::string out;
    for (std::size_t i = 0; i < w.size();) i += AppendCase(out, w, i, false);
    return out;
}

// Expects a word already in lower case; the comparison is exact.
bool IsParticle(std::string_view lowered) {
    static constexpr std::array<std::string_view, 6> particles{"de", "da", "do", "dos", "das", "e"};
    for (auto p : particles)
        if (lowered == p) return true;
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string Capitalize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool firstWord = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        std::string_view word = text.substr(i, end - i);
        std::string lowered = LowerWord(word);
        if (!firstWord && IsParticle(lowered)) {
            out += lowered;
        } else {
            // Upper case after the start of the word and after each hyphen ("Ana-Lúcia").
            bool startOfPart = true;
            for (std::size_t j = 0; j < word.size();) {
                if (word[j] == '-') {
                    out += '-';
                    ++j;
                    startOfPart = true;
                    continue;
                }
                bool letter = IsLetterAt(word, j);
                // A character that is not a letter leaves startOfPart set, so the capital goes to
                // the first letter even after a sign: "(ana)" becomes "(Ana)".
                j += AppendCase(out, word, j, startOfPart && letter);
                if (letter) startOfPart = false;
            }
        }
        firstWord = false;
        i = end;
    }
    return out;
}

bool InStrArray(std::string_view text, const std::vector<std::string>& list, bool ignoreCase) {
    for (const auto& item : list)
        if (ignoreCase ? SameText(item, text) : item == text) return true;
    return false;
}

std::string SubstituirDic(std::string_view text, std::string_view nomes, std::string_view valores) {
    std::vector<std::string> names = Split(nomes, ';');
    std::vector<std::string> values = Split(valores, ';');
    for (auto& n : names) n = Trim(n);
    // One pass over the text, so a value that holds a token is never replaced again.
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find('[', pos);
        std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = text.substr(open + 1, close - open - 1);
        std::size_t found = names.size();
        // The first of two equal names wins. Empty names are skipped, so "[]" stays in the text,
        // and so does every token when nomes is empty, since Split then gives one empty name.
        for (std::size_t n = 0; n < names.size() && found == names.size(); ++n)
            if (!names[n].empty() && SameText(names[n], name)) found = n;
        out.append(text.substr(pos, open - pos));
        if (found < names.size()) {
            // Values pair with names by position and are not trimmed, unlike the names. With names
            // "A;B" and values "1", "[A]-[B]" becomes "1-".
            if (found < values.size()) out += values[found];
            pos = close + 1;
        } else {
            out += '[';
            // Moves past the "[" alone, not the whole token: in "[[A]" the first try reads the
            // name "[A", and the next starts at the second "[" and reads "A".
            pos = open + 1; // "[[A]" still finds "[A]"
        }
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace kestro
