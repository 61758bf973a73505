/*
 * Points the shared move of TOvexDPTransfPatObjBase at the cost-centre table and column, and adds
 * its menu entry.
 */
#pragma once
// The move of a legacy item's distribution over cost centres (PATRIMONIOOBJCCUSTO).
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjBase.h"

namespace ovex {

class TOvexDPTransfPatObjCCusto : public TOvexDPTransfPatObjBase {
public:
    using TOvexDPTransfPatObjBase::TOvexDPTransfPatObjBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context&) {
        GerarAcao(list, modules, "TOvexDPTransfPatObjCCusto", "Item por Centro Custo");
    }

    // The number, table and column below must describe the same distribution, since the base picks
    // aliases by the number and builds its SQL from the names.
    int GetTipoLocal() const override { return 2; }
    std::string GetNomeTabela() const override { return "PATRIMONIOOBJCCUSTO"; }
    std::string GetNomeCampoCodigo() const override { return "CODIGOCENTROCUSTO"; }
};

} // namespace ovex
