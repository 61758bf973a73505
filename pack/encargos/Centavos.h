#pragma once
// Money inside the charge engine: integer cents, products and quotients exact in 128 bits,
// rounded half away from zero once per stored amount. The API around it stays double.
#include "kestro/core/Numbers.h"

#include <cstdint>

namespace pack {

using Inteiro = __int128;

// num / den rounded half away from zero; den must not be 0.
inline std::int64_t DividirArredondado(Inteiro num, Inteiro den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    const Inteiro abs = negativo ? -num : num;
    const Inteiro q = (2 * abs + den) / (2 * den);
    return std::int64_t(negativo ? -q : q);
}

// A stored amount in cents (the value a person sees, so 1.005 reads 101).
inline std::int64_t Centavos(double valor) { return kestro::EmCentavos(valor); }
inline double DeCentavos(std::int64_t centavos) { return double(centavos) / 100.0; }

} // namespace pack
