/*
 * Keeps named texts under a trimmed, upper-cased key, so " gCodigoEmpresa" and "GCODIGOEMPRESA"
 * reach one entry, and sets the user's code and name together.
 */
#include "kestro/app/Globals.h"

#include "kestro/core/Text.h"

namespace kestro::app {

std::string Globals::ExternalVar(std::string_view name) const {
    auto it = FVars.find(UpperCase(Trim(name)));
    return it == FVars.end() ? std::string() : it->second;
}

void Globals::SetExternalVar(std::string_view name, std::string value) {
    FVars[UpperCase(Trim(name))] = std::move(value);
}

void Globals::SetUsuario(std::int64_t code, std::string name) {
    FCodigoUsuario = code;
    FNomeUsuario = std::move(name);
}

} // namespace kestro::app
