#pragma once
// The share rows of a legacy item in PATRIMONIOOBJLFISICO, oldest first.
#include "OvexPk/antigo/movimentos/OvexDCTransfPatObjBase.h"

namespace ovex {

class TOvexDCTransfPatObjLFisico : public TOvexDCTransfPatObjBase {
public:
    explicit TOvexDCTransfPatObjLFisico(kestro::app::Context& context)
        : TOvexDCTransfPatObjBase(context, "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "Local Físico") {}
};

} // namespace ovex
