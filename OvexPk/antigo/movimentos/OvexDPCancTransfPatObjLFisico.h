/*
 * Ties the cancellation of an item's move to the physical-location tables: the class adds no steps
 * of its own and only hands names, captions and a menu position to its base class.
 */
#pragma once
// The cancellation of a move of a legacy item's distribution over physical locations (PATRIMONIOOBJLFISICO).
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjBase.h"

namespace ovex {

class TOvexDPCancTransfPatObjLFisico : public TOvexDPCancTransfPatObjBase {
public:
    using TOvexDPCancTransfPatObjBase::TOvexDPCancTransfPatObjBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context&) {
        // The class name given as text has to match the class registered in the .cpp.
        GerarAcao(list, modules, "TOvexDPCancTransfPatObjLFisico", "Cancelar Transferência do Item por Local Físico", 6);
    }

    // Column and table have to stay those the physical-location move writes to.
    std::string GetNomeCampo() const override { return "CODIGOLOCALFISICO"; }
    std::string GetNomeTabela() const override { return "PATRIMONIOOBJLFISICO"; }
    std::string GetDisplayLabel() const override { return "Local Físico"; }
    std::string GetNomeTabelaEncargo() const override { return "PATRIMONIOENCLFISICO"; }
    std::string GetClasseLista() const override { return "TOvexDCTransfPatObjLFisico"; }
    std::string GetCaption() const override { return "Cancelar Transferência do Item por Local Físico"; }
};

} // namespace ovex
