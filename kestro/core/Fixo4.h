#pragma once
// Money in fixed point with four decimal places, as the legacy charge calculation keeps it: a
// double becomes the nearest amount, a tie going to the even last digit, and every product or
// quotient is held at four decimals the same way. Arithmetic is exact on the scaled integers
// (128-bit intermediates), so no binary fraction ever decides a cent.

#include <compare>
#include <cstdint>
#include <string>

namespace kestro {

class Fixo4 {
public:
    static constexpr std::int64_t Escala = 10000;

    constexpr Fixo4() = default;
    // The nearest amount to the decimal value of x (its shortest round-trip text), ties to even.
    static Fixo4 FromDouble(double x);
    static constexpr Fixo4 FromRaw(std::int64_t raw) { Fixo4 f; f.FRaw = raw; return f; }
    static constexpr Fixo4 FromInt(std::int64_t units) { return FromRaw(units * Escala); }
    // num / den held at four decimals, ties to even; 0 when den is 0 (the framework's Dividir rule).
    static Fixo4 FromRatio(__int128 num, __int128 den);
    // num / den rounded straight to cents, half away from zero (no stop at four places on the way).
    static Fixo4 FromRatioCentavos(__int128 num, __int128 den);

    constexpr std::int64_t Raw() const { return FRaw; }
    double ToDouble() const;
    std::string ToString() const; // "1234.5678", "-0.0100"

    // Rounded to two places, half away from zero (the rule of RoundValor).
    Fixo4 Round2() const;

    // a * b, a / b held at four decimals; division by 0 gives 0.
    Fixo4 Mul(Fixo4 other) const { return FromRatio(__int128(FRaw) * other.FRaw, Escala); }
    Fixo4 Div(Fixo4 other) const { return FromRatio(__int128(FRaw) * Escala, other.FRaw); }
    Fixo4 MulInt(std::int64_t n) const { return FromRaw(FRaw * n); }
    Fixo4 DivInt(std::int64_t n) const { return FromRatio(FRaw, n); }

    constexpr Fixo4 operator+(Fixo4 o) const { return FromRaw(FRaw + o.FRaw); }
    constexpr Fixo4 operator-(Fixo4 o) const { return FromRaw(FRaw - o.FRaw); }
    constexpr Fixo4 operator-() const { return FromRaw(-FRaw); }
    Fixo4& operator+=(Fixo4 o) { FRaw += o.FRaw; return *this; }
    Fixo4& operator-=(Fixo4 o) { FRaw -= o.FRaw; return *this; }
    constexpr auto operator<=>(const Fixo4&) const = default;
    constexpr bool IsZero() const { return FRaw == 0; }

private:
    std::int64_t FRaw = 0;
};

// The decimal value of x scaled by 10^places as an exact integer, ties to even; used to bring a
// rate kept at six places (a truncated monthly rate) into exact arithmetic with Fixo4.
std::int64_t EscalarDecimal(double x, int places);

} // namespace kestro
