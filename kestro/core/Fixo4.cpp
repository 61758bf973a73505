#include "kestro/core/Fixo4.h"

#include "kestro/core/Exception.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kestro {

namespace {

__int128 Abs128(__int128 v) { return v < 0 ? -v : v; }

// Quotient rounded to the nearest integer, a tie going to the even one.
__int128 DividirParaPar(__int128 num, __int128 den) {
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den, r = num % den; // truncates toward zero
    __int128 twice = Abs128(r) * 2;
    if (twice > den || (twice == den && (q % 2 != 0))) q += num < 0 ? -1 : 1;
    return q;
}

std::int64_t Estreitar(__int128 v) {
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw Exception("Valor fora do limite do cálculo de encargos.");
    return std::int64_t(v);
}

} // namespace

std::int64_t EscalarDecimal(double x, int places) {
    if (!std::isfinite(x)) throw Exception("Valor inválido no cálculo de encargos.");
    // The shortest text that reads back as x is the decimal value a person typed.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    std::size_t dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (intPart.size() > 30) throw Exception("Valor fora do limite do cálculo de encargos.");
    __int128 whole = 0;
    for (char c : intPart) whole = whole * 10 + (c - '0');
    // All the fractional digits as one exact numerator over 10^len, then one rounding.
    __int128 num = whole, den = 1;
    for (char c : frac) {
        if (den > __int128(1) << 100) break; // digits this deep cannot move a tie at 4-6 places
        num = num * 10 + (c - '0');
        den *= 10;
    }
    __int128 scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    __int128 v = DividirParaPar(num * scale, den);
    return Estreitar(negative ? -v : v);
}

Fixo4 Fixo4::FromDouble(double x) { return FromRaw(EscalarDecimal(x, 4)); }

Fixo4 Fixo4::FromRatio(__int128 num, __int128 den) {
    if (den == 0) return {};
    return FromRaw(Estreitar(DividirParaPar(num, den)));
}

Fixo4 Fixo4::FromRatioCentavos(__int128 num, __int128 den) {
    if (den == 0) return {};
    if (den < 0) { num = -num; den = -den; }
    // cents = num / den / 100 in raw units; half away from zero on the exact quotient
    __int128 d = den * 100;
    __int128 mag = Abs128(num);
    __int128 cents = (mag * 2 + d) / (d * 2);
    return FromRaw(Estreitar((num < 0 ? -cents : cents) * 100));
}

double Fixo4::ToDouble() const {
    // Through the exact decimal text, so 0.1 reads as the double nearest to 0.1.
    std::string s = ToString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string Fixo4::ToString() const {
    __int128 v = FRaw;
    bool negative = v < 0;
    if (negative) v = -v;
    std::string frac = std::to_string(std::int64_t(v % Escala));
    frac.insert(0, 4 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(std::int64_t(v / Escala)) + "." + frac;
}

Fixo4 Fixo4::Round2() const {
    std::int64_t magnitude = FRaw < 0 ? -FRaw : FRaw;
    std::int64_t cents = (magnitude + 50) / 100; // half away from zero
    return FromRaw((FRaw < 0 ? -cents : cents) * 100);
}

} // namespace kestro
