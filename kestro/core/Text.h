#pragma once
// Text helpers used throughout. Comparisons "without regard to case" fold ASCII letters, which is
// what class names, keys and aliases use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Ordering without regard to ASCII case, for maps looked up by a name as each caller writes it
// (CodigoEmpresa, CODIGOEMPRESA) without an upper-cased copy per lookup.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
bool StartsText(std::string_view prefix, std::string_view s);
bool ContainsText(std::string_view s, std::string_view part);
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to);

// Integer of a text, `def` when the text is not an integer ("0 when not a number").
std::int64_t StrToIntDef(std::string_view s, std::int64_t def = 0);
bool TryStrToInt(std::string_view s, std::int64_t& out);
// The digits of a text only, as a number (`def` when there is none).
std::int64_t LimparStrToInteger(std::string_view s, std::int64_t def = 0);

std::vector<std::string> Split(std::string_view s, char separator);
std::string Join(const std::vector<std::string>& items, std::string_view separator);
// Appends item to text with the separator only between items.
std::string Add(std::string text, std::string_view item, std::string_view separator);

// Fills on the left / right up to `width` characters (counted as code points), cutting when longer.
std::string PreencherEsquerda(std::string_view s, std::size_t width, char fill);
std::string PreencherDireita(std::string_view s, std::size_t width, char fill);
std::size_t Utf8Length(std::string_view s);
// The first n characters (code points, not bytes) of a UTF-8 text: never cuts one in two.
std::string_view CortarUtf8(std::string_view s, std::size_t n);
// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s);
// A stored text made safe to print or export: every control character (C0, DEL and, with `c1`,
// the UTF-8 C1 controls: what a terminal takes as a command, what ends a record) becomes one
// blank, so widths are kept; line breaks stay when `quebras` is set, tabs when `tabulacoes` is.
// Without `c1` any single-byte code page passes unchanged.
std::string SemControles(std::string_view s, bool quebras = false, bool tabulacoes = false, bool c1 = true);
// The text in the single-byte Windows-1252 code page that accounting systems on the suite's desktops
// read: one byte per character (as Utf8Length counts them), "?" for a character the page lacks.
std::string Utf8ParaWindows1252(std::string_view s);

} // namespace kestro
