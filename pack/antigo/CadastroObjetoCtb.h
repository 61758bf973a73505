#pragma once
// What the legacy item register offers beyond a register, for callers that reach it by class name.
#include "pack/Export.h"

#include <string>

namespace pack {

class PACK_API IOvexCadastroObjetoCtb {
public:
    virtual ~IOvexCadastroObjetoCtb();
    // The written-off state of the current item ("Vendido em: 10/05/2024"), empty when it is active.
    virtual std::string MontarTextoAux() = 0;
    // Opens a share register of the current item, for that item only.
    virtual void ExibirDMAuxiliar(const std::string& className) = 0;
};

} // namespace pack
