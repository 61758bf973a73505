/*
 * Resolves a field name to its column on each call; loops over many rows can index by column
 * instead.
 */
#include "kestro/data/Record.h"

#include "kestro/core/Exception.h"

#include <fmt/format.h>

namespace kestro {

const Value& TnRecord::FieldValue(std::string_view name) const {
    int col = FStore->IndexOf(name);
    if (col < 0) throw EnField(std::string(name), fmt::format("Campo {} não encontrado", name));
    return (*this)[std::size_t(col)];
}

} // namespace kestro
