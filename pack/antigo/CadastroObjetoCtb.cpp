#include "pack/legacy/CadastroObjetoCtb.h"

namespace pack {

IOvexCadastroObjetoCtb::~IOvexCadastroObjetoCtb() = default;

} // namespace pack
