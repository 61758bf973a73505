/*
 * Ties the cancellation of an item's move to the cost-centre tables: the class adds no steps of
 * its own and only hands names, captions and a menu position to its base class.
 */
#pragma once
// The cancellation of a move of a legacy item's distribution over cost centres (PATRIMONIOOBJCCUSTO).
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjBase.h"

namespace ovex {

class TOvexDPCancTransfPatObjCCusto : public TOvexDPCancTransfPatObjBase {
public:
    using TOvexDPCancTransfPatObjBase::TOvexDPCancTransfPatObjBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context&) {
        // The class name given as text has to match the class registered in the .cpp.
        GerarAcao(list, modules, "TOvexDPCancTransfPatObjCCusto", "Cancelar Transferência do Item por Centro Custo", 5);
    }

    // Column and table are the ones TOvexDPTransfPatObjCCusto writes its moves to.
    std::string GetNomeCampo() const override { return "CODIGOCENTROCUSTO"; }
    std::string GetNomeTabela() const override { return "PATRIMONIOOBJCCUSTO"; }
    std::string GetDisplayLabel() const override { return "Centro de Custo"; }
    std::string GetNomeTabelaEncargo() const override { return "PATRIMONIOENCCCUSTO"; }
    std::string GetClasseLista() const override { return "TOvexDCTransfPatObjCCusto"; }
    std::string GetCaption() const override { return "Cancelar Transferência do Item por Centro Custo"; }
};

} // namespace ovex
