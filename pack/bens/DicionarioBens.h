#pragma once
// The data dictionary entries of the asset tables' keys. Registered under the package's name, so
// every plug-in that needs them may register them again without a clash.
#include "pack/Export.h"

namespace kestro::app {
class Context;
}

namespace pack {

inline constexpr const char* DonoDicionarioBens = "pack.bens";

// Into the context's dictionary; the dictionary is reached from the package's code, so a plug-in
// that registers them first does not make the dictionary its own.
PACK_API void RegistrarDicionarioBens(kestro::app::Context& context);

} // namespace pack
