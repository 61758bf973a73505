#pragma once
// TOvexDMPATCFGBEMUNIDADEPRODUZIDA: units produced per month (PATCFGBEMUNIDADEPRODUZIDA),
// read by the grid consultations and the custom-consultation builder.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPATCFGBEMUNIDADEPRODUZIDA : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATCFGBEMUNIDADEPRODUZIDA(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOCFGBEMUNIDADEPRODUZIDA"; }
};

} // namespace ovex
