/*
 * Turns a Value into the text a report prints. FormatarValorRelatorio settles null, the empty mask
 * and the two date masks first; any other mask goes through LerMascara, and Numero applies the
 * result to numbers and to text that parses as a number.
 */
#include "kestro/report/FormatoRelatorio.h"

#include "kestro/core/Numbers.h"

#include <cmath>
#include <string>

namespace kestro {

namespace {

// A numeric mask: "#,##0.00", "0.00 %", "0000", "0". Digits of zero padding, decimals, thousands
// and what follows the number ("%", " Meses").
struct Mascara {
    bool Numerica = false;
    bool Milhares = false;
    int Decimais = 0;
    int Zeros = 0; // integer digits always shown
    std::string Sufixo;
};

// Reads the mask up to the first character that is not part of a number; the rest becomes the
// suffix. "#,##0.00" gives Milhares, Zeros 1 and Decimais 2; "0.00 %" gives the suffix " %".
// Without a '0' the mask is not numeric.
Mascara LerMascara(std::string_view formato) {
    Mascara m;
    std::size_t i = 0;
    bool decimal = false;
    for (; i < formato.size(); ++i) {
        const char c = formato[i];
        if (c == '#') continue;
        if (c == '0') {
            m.Numerica = true;
            (decimal ? m.Decimais : m.Zeros)++;
        } else if (c == ',' && !decimal)
            m.Milhares = true;
        else if (c == '.' && !decimal)
            decimal = true;
        else
            break;
    }
    m.Sufixo = std::string(formato.substr(i));
    return m;
}

std::string Numero(double x, const Mascara& m) {
    if (m.Decimais > 0 || m.Milhares) {
        std::string texto = FormatarValorBr(x, m.Decimais, m.Milhares);
        return texto + m.Sufixo;
    }
    // The sign is tested after rounding, so -0.4 prints "0" and not "-0". Padding counts digits
    // only: -7 under "0000" gives "-0007".
    const double arredondado = RoundValor(x, 0);
    std::string digitos = std::to_string(static_cast<long long>(std::fabs(arredondado)));
    if (int(digitos.size()) < m.Zeros) digitos.insert(0, std::size_t(m.Zeros) - digitos.size(), '0');
    return (arredondado < 0 ? "-" : "") + digitos + m.Sufixo;
}

} // namespace

std::string FormatarValorRelatorio(const Value& value, std::string_view formato) {
    if (value.IsNull()) return {};
    if (formato.empty()) {
        switch (value.Type()) {
        case ValueType::Float:
            return FormatarValorBr(value.AsFloat(), 2);
        case ValueType::Boolean:
            return value.AsBoolean() ? "Sim" : "Não";
        case ValueType::DateTime: {
            const std::string t = value.AsDateTime().FormatBr(); // dd/mm/yyyy hh:nn:ss
            return t.substr(0, 16);
        }
        default:
            return value.AsString();
        }
    }
    if (formato == "dd/mm/yyyy") {
        Date d;
        return value.TryAsDate(d) ? d.FormatBr() : value.AsString();
    }
    if (formato == "dd/mm/yyyy hh:nn") {
        // Only a DateTime has a time to show; a plain date falls through to dd/mm/yyyy.
        if (value.Type() == ValueType::DateTime) return value.AsDateTime().FormatBr().substr(0, 16);
        Date d;
        return value.TryAsDate(d) ? d.FormatBr() : value.AsString();
    }
    const Mascara m = LerMascara(formato);
    if (!m.Numerica) return value.AsString();
    if (value.IsNumeric()) return Numero(value.AsFloat(), m);
    if (value.Type() == ValueType::Text) {
        // A numeric text (a code typed as text) takes the mask; other text prints as it is.
        const auto x = ParseValorBr(value.AsString());
        return x ? Numero(*x, m) : value.AsString();
    }
    return value.AsString();
}

} // namespace kestro
