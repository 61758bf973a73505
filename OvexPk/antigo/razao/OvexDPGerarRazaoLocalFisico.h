#pragma once
// "Razão por Local Físico": the legacy ledger per physical location of the items' dated shares,
// with the breakdown of each location by ledger account when asked.
#include "OvexPk/antigo/razao/OvexDPGerarRazao.h"

namespace ovex {

class TOvexDPGerarRazaoLocalFisico : public TOvexDPGerarRazao {
public:
    using TOvexDPGerarRazao::TOvexDPGerarRazao;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    const TnPlanoRazao* Plano() const override;
};

} // namespace ovex
