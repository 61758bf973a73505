/*
 * Looks up fields by name and stores their pointers in the caller's references, gathering the
 * names not found so that Verificar can report them all in one exception.
 */
#include "kestro/data/FieldMapper.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro {

// A missing field leaves ref null and the chain goes on, so the holder must not be used before
// Verificar has passed.
TnFieldMapper& TnFieldMapper::operator()(std::string_view name, TnField*& ref) {
    ref = FDataSet.FindField(name);
    if (!ref) FFaltando.emplace_back(name);
    return *this;
}

TnFieldMapper& TnFieldMapper::Opcional(std::string_view name, TnField*& ref) {
    ref = FDataSet.FindField(name);
    return *this;
}

void TnFieldMapper::Verificar() const {
    if (FFaltando.empty()) return;
    throw EnField(FFaltando.front(), fmt::format("Campo(s) {} não encontrado(s) em {}", Join(FFaltando, ", "),
                                                 FDataSet.Name()));
}

} // namespace kestro
