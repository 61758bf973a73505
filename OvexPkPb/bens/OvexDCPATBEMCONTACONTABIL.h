/*
 * Declares the lookup class, whose overrides state its selection, object type and key column,
 * while the query and fields come from the constructor's definition.
 */
#pragma once
// TOvexDCPATBEMCONTACONTABIL: the lookup of an asset's allocations.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPATBEMCONTACONTABIL : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATBEMCONTACONTABIL(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    // The same pair as Selection in the form definition; change both together.
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA;CODIGOBEM"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOBEMCONTACONTABIL"; }
};

} // namespace ovex
