/*
 * Adapts the shared transfer in TOvexDPTransfPatObjBase to one kind of place through three
 * constant overrides, and adds its action to the list.
 */
#pragma once
// The move of a legacy item's distribution over physical locations (PATRIMONIOOBJLFISICO).
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjBase.h"

namespace ovex {

class TOvexDPTransfPatObjLFisico : public TOvexDPTransfPatObjBase {
public:
    using TOvexDPTransfPatObjBase::TOvexDPTransfPatObjBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context&) {
        // The class name is passed as text, so renaming the class means changing this string too.
        GerarAcao(list, modules, "TOvexDPTransfPatObjLFisico", "Item por Local Físico");
    }

    int GetTipoLocal() const override { return 1; }
    std::string GetNomeTabela() const override { return "PATRIMONIOOBJLFISICO"; }
    std::string GetNomeCampoCodigo() const override { return "CODIGOLOCALFISICO"; }
};

} // namespace ovex
