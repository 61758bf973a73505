#pragma once
// The dictionary entries of the location and group trees: both plug-ins that show them register
// them under one owner, so whichever loads first gives the same entries.
#include "pack/Export.h"

namespace kestro::app {
class Context;
}

namespace pack {

inline constexpr const char* DonoDicionarioPlanos = "pack.planos";

PACK_API void RegistrarDicionarioPlanos(kestro::app::Context& context);

} // namespace pack
