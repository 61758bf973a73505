#pragma once
// "Razão por Centro de Custo": the legacy ledger per cost centre of the items' dated shares, with
// the breakdown of each centre by ledger account when asked.
#include "OvexPk/antigo/razao/OvexDPGerarRazao.h"

namespace ovex {

class TOvexDPGerarRazaoCentroCusto : public TOvexDPGerarRazao {
public:
    using TOvexDPGerarRazao::TOvexDPGerarRazao;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    const TnPlanoRazao* Plano() const override;
};

} // namespace ovex
