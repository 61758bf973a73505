/*
 * Declares a lookup whose constructor hands a fixed definition to the base class, while the
 * overrides answer for selection, object type and key.
 */
#pragma once
// TOvexDCPatrimonioObj: the lookup of the legacy objects (the items' headers).
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPatrimonioObj : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatrimonioObj(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 2; }
    // The same columns in the same order as KeyFields in the definition.
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJ"; }
};

} // namespace ovex
