#pragma once
// TOvexDCPatrimonioObjBaixa: "Baixas", the write-offs of legacy items as a pick list; the
// cancellation of a write-off offers an item's own ones to choose the date from.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPatrimonioObjBaixa : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatrimonioObjBaixa(kestro::app::Context& context);
};

} // namespace ovex
