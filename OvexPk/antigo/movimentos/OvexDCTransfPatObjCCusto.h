#pragma once
// The share rows of a legacy item in PATRIMONIOOBJCCUSTO, oldest first.
#include "OvexPk/antigo/movimentos/OvexDCTransfPatObjBase.h"

namespace ovex {

class TOvexDCTransfPatObjCCusto : public TOvexDCTransfPatObjBase {
public:
    explicit TOvexDCTransfPatObjCCusto(kestro::app::Context& context)
        : TOvexDCTransfPatObjBase(context, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "Centro de Custo") {}
};

} // namespace ovex
