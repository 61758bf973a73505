#pragma once
// Rounding and number formats. Rounding works on the decimal value a person sees, never on the
// binary fraction: RoundValor(1.005, 2) == 1.01 and RoundValor(-2.675, 2) == -2.68.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {

// Rounds half away from zero to `decimals` places.
double RoundValor(double x, int decimals = 2);
// Drops the places past `decimals`.
double TruncateValor(double x, int decimals);
// a / b, 0 when b is 0.
double Dividir(double a, double b);
// Money compared in cents.
long long EmCentavos(double x);
bool IgualCentavos(double a, double b);

// "1.234,56": thousands with ".", decimal ",".
std::string FormatarValorBr(double x, int decimals = 2, bool thousands = true);
// "1234.56": "." as the decimal point, no thousands (export files).
std::string FmtDecimalPonto(double x, int decimals);
// Shortest text that reads back as the same double, with "," as the decimal point ("1234,5").
std::string FloatToStrBr(double x);
// Reads "1.234,56", "1234,56", "1.000" (one thousand) or a machine's "1234.56"; nullopt when it
// is not a number written that way ("1e3", "1.00.0", "inf", "12a"): never half read.
std::optional<double> ParseValorBr(std::string_view text);
// An integer: "1000" or "1.000"; nullopt for anything else, fractions and values past 64 bits included.
std::optional<std::int64_t> ParseInteiroBr(std::string_view text);

} // namespace kestro
