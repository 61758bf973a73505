#pragma once
// TOvexDMPATAGLUTINACAO: merged assets (PATAGLUTINACAO),
// read by the grid consultations and the custom-consultation builder.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPATAGLUTINACAO : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATAGLUTINACAO(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOAGLUTINACAO"; }
};

} // namespace ovex
