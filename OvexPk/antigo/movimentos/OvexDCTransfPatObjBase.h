#pragma once
// The list of a legacy item's share rows over cost centres or locations, oldest first, from which
// the cancellation of a move picks its day (TOvexDCTransfPatObjCCusto, TOvexDCTransfPatObjLFisico).
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCTransfPatObjBase : public kestro::TnDMClientDataSet {
public:
    // The share table, its code column and the kind's label ("Centro de Custo").
    TOvexDCTransfPatObjBase(kestro::app::Context& context, const char* tabela, const char* coluna, const char* label);
};

} // namespace ovex
