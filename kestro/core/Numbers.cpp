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

std::optional<double> ParseValorBr(std::string_view raw) {
    std::string_view text = raw;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string s;
    bool hasComma = text.find(',') != std::string_view::npos;
    for (char c : text) {
        if (c == '.' && hasComma) continue; // thousands separator
        s += (c == ',') ? '.' : c;
    }
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace kestro
