#pragma once
// The lists of write-off and transfer operations of the current structure, from which a person
// picks the one to cancel; one row per operation of an asset.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPATCONTROLEBAIXA : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATCONTROLEBAIXA(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOCONTROLEOPERACAO"; }
};

class TOvexDCPATCONTROLETRANSF : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATCONTROLETRANSF(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOCONTROLEOPERACAO"; }
};

} // namespace ovex
