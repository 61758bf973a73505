#include "kestro/core/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kestro {

namespace {

// Shortest round-trip text of x in fixed notation ("-2.675", "1e21" never happens in fixed).
std::string ShortestFixed(double x) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

double ParseDot(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Decimal rounding on the digits of the shortest text; up = round the magnitude up when the first
// dropped digit is 5 or more (half away from zero), otherwise truncate.
double DecimalCut(double x, int decimals, bool roundHalfUp) {
    if (!std::isfinite(x) || decimals < 0) return x;
    std::string s = ShortestFixed(x);
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    std::size_t dot = s.find('.');
    if (dot == std::string::npos || s.size() - dot - 1 <= std::size_t(decimals)) return x;
    bool up = roundHalfUp && s[dot + 1 + decimals] >= '5';
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, decimals);
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[i];
    }
    std::string out = digits.substr(0, digits.size() - decimals);
    if (out.empty()) out = "0";
    if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
    double v = ParseDot(out);
    return negative && v != 0 ? -v : v;
}

} // namespace

double RoundValor(double x, int decimals) { return DecimalCut(x, decimals, true); }
double TruncateValor(double x, int decimals) { return DecimalCut(x, decimals, false); }
double Dividir(double a, double b) { return b == 0 ? 0.0 : a / b; }

long long EmCentavos(double x) { return std::llround(RoundValor(x, 2) * 100.0); }
bool IgualCentavos(double a, double b) { return EmCentavos(a) == EmCentavos(b); }

std::string FmtDecimalPonto(double x, int decimals) {
    double r = RoundValor(x, decimals);
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1); // no "-0.00"
    return s;
}

std::string FormatarValorBr(double x, int decimals, bool thousands) {
    std::string s = FmtDecimalPonto(x, decimals);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    std::size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    std::string grouped;
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        if (thousands && i > 0 && (intPart.size() - i) % 3 == 0) grouped += '.';
        grouped += intPart[i];
    }
    std::string out = (negative ? "-" : "") + grouped;
    if (!frac.empty()) out += "," + frac;
    return out;
}

std::string FloatToStrBr(double x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string s(buf, r.ptr);
    if (s.find_first_of("eE") != std::string::npos) s = ShortestFixed(x);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool Digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "1.234.567": a first group of 1 to 3 digits, then groups of exactly 3 after each ".".
bool GroupedThousands(std::string_view s) {
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return false;
    if (dot == 0 || dot > 3 || !Digits(s.substr(0, dot))) return false;
    for (std::size_t i = dot; i < s.size(); i += 4) {
        if (s[i] != '.' || i + 4 > s.size() || !Digits(s.substr(i + 1, 3))) return false;
        if (i + 4 < s.size() && s[i + 4] != '.') return false;
    }
    return true;
}

std::string WithoutDots(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '.') out += c;
    return out;
}

// The unsigned text of a number the Brazilian way as "digits[.digits]" for from_chars; "" when it
// is not one. With a comma: thousands dots before it (or none), the decimals after it. Without:
// dots that group thousands exactly are thousands ("1.000" is one thousand); a single other dot
// is the decimal point of a text written by a machine ("1234.56").
std::string Normalizar(std::string_view s) {
    std::size_t comma = s.find(',');
    if (comma != std::string_view::npos) {
        std::string_view intPart = s.substr(0, comma), frac = s.substr(comma + 1);
        if (!Digits(frac)) return "";
        if (intPart.find('.') != std::string_view::npos) {
            if (!GroupedThousands(intPart)) return "";
        } else if (!Digits(intPart)) return "";
        return WithoutDots(intPart) + "." + std::string(frac);
    }
    if (Digits(s)) return std::string(s);
    if (GroupedThousands(s)) return WithoutDots(s);
    std::size_t dot = s.find('.');
    if (dot != std::string_view::npos && s.find('.', dot + 1) == std::string_view::npos && Digits(s.substr(0, dot)) &&
        Digits(s.substr(dot + 1)))
        return std::string(s);
    return "";
}

} // namespace

std::optional<double> ParseValorBr(std::string_view raw) {
    std::string_view text = TrimBlanks(raw);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits, thousands dots and one decimal comma only: no exponent, no "inf" or "nan".
    std::string s = Normalizar(text);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

std::optional<std::int64_t> ParseInteiroBr(std::string_view raw) {
    std::string_view text = TrimBlanks(raw);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string digits;
    if (Digits(text)) digits = std::string(text);
    else if (GroupedThousands(text)) digits = WithoutDots(text);
    else return std::nullopt;
    if (negative) digits.insert(digits.begin(), '-');
    std::int64_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return v;
}

} // namespace kestro
