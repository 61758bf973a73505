/*
 * Text helpers that do not depend on the locale: trimming, ASCII case, integer parsing, splitting
 * and joining, and work on UTF-8 characters. Case functions change or fold only A to Z, so
 * multi-byte characters pass through untouched and compare byte for byte. The character functions
 * tell characters apart by their first byte, since every continuation byte has the top bits 10;
 * the padding functions build on Utf8Length and CortarUtf8, so their widths are characters and not
 * bytes.
 */
#include "kestro/core/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kestro {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char Up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
} // namespace

std::string Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Up(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Low(c);
    return r;
}

bool SameText(std::string_view a, std::string_view b) {
    // The size test must come first: this form of std::equal takes no end for b and would read
    // past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Up(x) == Up(y); });
}

// Folds case as SameText does, so two keys are equivalent in an ordered container exactly when
// SameText holds for them.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Up(x) < Up(y); });
}

bool StartsText(std::string_view prefix, std::string_view s) {
    return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

bool ContainsText(std::string_view s, std::string_view part) {
    // An empty part is found in every text, even an empty one.
    return UpperCase(s).find(UpperCase(part)) != std::string::npos;
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty search text would match at every position, and the loop below would never end.
    if (from.empty()) return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues after the inserted text, so a replacement that contains the searched text is
        // not replaced again: "a" to "aa" turns "aba" into "aabaa".
        pos += to.size();
    }
    return s;
}

bool TryStrToInt(std::string_view raw, std::int64_t& out) {
    std::string t = Trim(raw);
    std::string_view s = t;
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be consumed. For "12a" the result is false although out already holds
    // 12, so out has a meaning only when this returns true.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::int64_t StrToIntDef(std::string_view s, std::int64_t def) {
    std::int64_t v;
    return TryStrToInt(s, v) ? v : def;
}

// Joins all the digits and ignores everything between them, signs included: "12.345-6" gives
// 123456. Without digits, or past 64 bits, the result is def.
std::int64_t LimparStrToInteger(std::string_view s, std::int64_t def) {
    std::string digits;
    for (char c : s)
        if (c >= '0' && c <= '9') digits += c;
    return StrToIntDef(digits, def);
}

// Gives one item more than there are separators: "a;;b" has three items, "a;" ends with an empty
// one, and an empty text gives a single empty item.
std::vector<std::string> Split(std::string_view s, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t p = s.find(separator, start);
        out.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

std::string Add(std::string text, std::string_view item, std::string_view separator) {
    // Depends on the text alone, so an empty item still adds a separator once there is text.
    if (!text.empty()) text += separator;
    text += item;
    return text;
}

std::size_t Utf8Length(std::string_view s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view CortarUtf8(std::string_view s, std::size_t n) {
    std::size_t count = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the character after the last one wanted, so no character
            // is split: "ção" cut to 2 gives "çã", which is 4 bytes.
            if (count == n) break;
            ++count;
        }
    }
    return s.substr(0, i);
}

std::string SemControles(std::string_view s, bool quebras, bool tabulacoes, bool c1) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            out += (quebras && c == '\n') || (tabulacoes && c == '\t') ? char(c) : ' ';
        } else if (c1 && c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            // The two bytes of a C1 control become one space, so the text gets shorter in bytes
            // but keeps its number of characters.
            out += ' '; // U+0080..U+009F, the C1 controls
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

namespace {

// The code points of 0x80..0x9F in Windows-1252; 0 where the page has none.
constexpr char32_t Cp1252Alto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ByteWindows1252(char32_t cp) {
    // These code points have the same number as their byte in Windows-1252. The range 0x80 to 0x9F
    // differs and goes through the table, whose index is the byte minus 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (Cp1252Alto[i] != 0 && Cp1252Alto[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Utf8ParaWindows1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) { // a stray continuation byte is no character
            ++i;
            continue;
        }
        // n is the number of continuation bytes the first byte announces, with 4 marking a first
        // byte that UTF-8 does not have. For "é" (C3 A9) n is 1 and cp starts at 3; the loop makes
        // it 3 * 64 + 0x29 = 0xE9, written as that single byte.
        std::size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        std::size_t j = i + 1;
        bool ok = n <= 3;
        for (std::size_t k = 0; ok && k < n; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        // Whatever continuation bytes follow belong to this character, well formed or not.
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) {
            ok = false;
            ++j;
        }
        if (n > 0 && cp < 0x80) ok = false; // an overlong form of a plain character
        out += ok ? ByteWindows1252(cp) : '?';
        i = j;
    }
    return out;
}

std::string PreencherEsquerda(std::string_view s, std::size_t width, char fill) {
    std::size_t len = Utf8Length(s);
    // A text that is too long keeps its first characters, whichever side the fill goes on: "12345"
    // in width 3 gives "123".
    if (len >= width) return std::string(CortarUtf8(s, width));
    return std::string(width - len, fill) + std::string(s);
}

std::string PreencherDireita(std::string_view s, std::size_t width, char fill) {
    std::size_t len = Utf8Length(s);
    if (len >= width) return std::string(CortarUtf8(s, width));
    return std::string(s) + std::string(width - len, fill);
}

} // namespace kestro

namespace kestro {

// Accepts only well-formed UTF-8: each sequence must be complete, in its shortest form and name a
// code point that may be encoded. An empty text is valid.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
        else return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Each length has a smallest code point, and a lower one means a longer form than needed:
        // C0 AF decodes to 0x2F, which fits in one byte, and is refused.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
        // Refuses values past the end of Unicode and the surrogates, which belong to UTF-16 only:
        // ED A0 80 decodes to 0xD800.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

} // namespace kestro
