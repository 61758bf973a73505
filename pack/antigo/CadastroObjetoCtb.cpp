/*
 * Anchors the interface's vtable here through its one out-of-line virtual member.
 */
#include "pack/antigo/CadastroObjetoCtb.h"

namespace pack {

IOvexCadastroObjetoCtb::~IOvexCadastroObjetoCtb() = default;

} // namespace pack
