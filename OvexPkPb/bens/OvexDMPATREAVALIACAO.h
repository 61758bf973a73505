#pragma once
// TOvexDMPATREAVALIACAO: residual-value changes (PATREAVALIACAO),
// read by the grid consultations and the custom-consultation builder.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPATREAVALIACAO : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATREAVALIACAO(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
};

} // namespace ovex
