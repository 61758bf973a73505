#pragma once
// Ordering of names without regard to ASCII case, for maps looked up by a name as the definitions
// write it (CodigoEmpresa, CODIGOEMPRESA) without building an upper-cased copy per lookup.
#include <algorithm>
#include <string_view>

namespace kestro::expr {

struct NoCaseLess {
    using is_transparent = void;
    static char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Fold(x) < Fold(y); });
    }
};

} // namespace kestro::expr
