/*
 * Gives both interfaces their virtual destructors out of line, in one translation unit.
 */
#include "pack/bens/CadastroBem.h"

namespace pack {

IOvexCadastroBem::~IOvexCadastroBem() = default;
IConsultaInativos::~IConsultaInativos() = default;

} // namespace pack
