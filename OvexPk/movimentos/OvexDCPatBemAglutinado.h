#pragma once
// "Bens Aglutinados": the assets a merge created, with the merge's date, newest first; the merge
// cancellation picks the merge to undo here.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPatBemAglutinado : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatBemAglutinado(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOBEM"; }
};

} // namespace ovex
