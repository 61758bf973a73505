/*
 * Keeps named values in one map, trimming and upper-casing the name on each access, so " CodigoBem
 * " finds what "CODIGOBEM" stored.
 */
#include "kestro/data/SharedSelection.h"

#include "kestro/core/Text.h"

namespace kestro {

void TnSelecaoCompartilhada::Set(std::string_view name, Value value) {
    const std::string key = UpperCase(Trim(name));
    // Null is never stored, so Has means a real value.
    if (value.IsNull())
        FValues.erase(key);
    else
        FValues[key] = std::move(value);
}

Value TnSelecaoCompartilhada::Get(std::string_view name) const {
    auto it = FValues.find(UpperCase(Trim(name)));
    return it == FValues.end() ? Value() : it->second;
}

bool TnSelecaoCompartilhada::Has(std::string_view name) const {
    return FValues.count(UpperCase(Trim(name))) != 0;
}

} // namespace kestro
