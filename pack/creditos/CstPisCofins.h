#pragma once
// The PIS/COFINS tax-situation codes (CST) and fiscal-document facts the credit and document
// pages check what a person types against, with the dictionary entries that offer them.
#include "pack/Export.h"

#include <string>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

// A code of an entry (50 to 56, 60 to 67, 70 to 75, 98, 99).
PACK_API bool CstPisCofinsEntradaValido(long long codigo);
// Any code of the table, entries and exits.
PACK_API bool CstPisCofinsValido(long long codigo);

// An electronic document's access key: 44 digits whose last is the modulo-11 check digit of the
// first 43. The empty text for a valid key, else the reason in Portuguese.
PACK_API std::string ProblemaChaveAcesso(std::string_view chave);
// Models whose documents carry an access key (NF-e, CT-e, CT-e OS).
PACK_API bool ModeloComChaveAcesso(std::string_view modelo);

// "CSTPISCOFINSENT", "CSTPISCOFINS", "TIPOAPURACAOEFD", "CDMODELOSPED", "CODIGOVALORADICIONAL".
PACK_API void RegistrarDicionarioCreditos(kestro::app::Context& context);
inline constexpr const char* DonoDicionarioCreditos = "pack.creditos";

} // namespace pack
