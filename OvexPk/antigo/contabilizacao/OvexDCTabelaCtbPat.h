#pragma once
// "Contabilização": the lookup of the legacy posting table, its key and first six posting lines.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCTabelaCtbPat : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCTabelaCtbPat(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
};

} // namespace ovex
