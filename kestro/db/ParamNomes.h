#pragma once
// The parameters of a statement as text, appended to an error so the failing row can be found.
// Values of parameters whose names suggest a secret (SENHA, PASSWORD, TOKEN...) are never shown.
#include "kestro/db/Params.h"

#include <string>
#include <string_view>

namespace kestro::db {

class Statement;

// "CODIGOEMPRESA = 1, NOME = 'Loja', DATA = 31/01/2024, VALOR = NULL, SENHA = ***"; a parameter
// left unset reads "(sem valor)". Empty for a statement without parameters.
std::string GetParamNomesValues(const Statement& stmt);
std::string GetParamNomesValues(const NamedParams& params);

bool NomeSugereSegredo(std::string_view name);

} // namespace kestro::db
