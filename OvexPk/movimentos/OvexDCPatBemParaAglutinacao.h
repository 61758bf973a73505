#pragma once
// "Bens para Aglutinação": the assets that may go into a merge (active, not depreciating, with an
// open allocation), from which the merge's selection picks.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPatBemParaAglutinacao : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatBemParaAglutinacao(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOBEM"; }

protected:
    // The window says which assets it lists, so an empty list is understood.
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
};

} // namespace ovex
