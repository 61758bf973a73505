#pragma once
// TOvexDCPATCFGBEM: the lookup of the depreciation configurations, a grid over PATCFGBEM.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPATCFGBEM : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATCFGBEM(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOCFGBEM"; }
};

} // namespace ovex
