#pragma once
// TOvexDMPatrimonioObjCCusto: the shares of legacy items over cost centres, dated: from each date
// on, the item's quantity and value are divided over the rows of that date.
#include "OvexDMObjetoCCustoLFisico.h"

namespace ovex {

class TOvexDMPatrimonioObjCCusto : public TOvexDMObjetoCCustoLFisico {
public:
    explicit TOvexDMPatrimonioObjCCusto(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOCENTROCUSTO;DATALCTOPAT"; }
};

} // namespace ovex
