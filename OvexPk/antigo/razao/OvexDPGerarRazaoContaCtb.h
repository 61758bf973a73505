#pragma once
// "Razão por Conta Contábil": the legacy ledger per ledger account of the items. A synthetic
// account typed alone stands for the analytic accounts beneath it.
#include "OvexPk/antigo/razao/OvexDPGerarRazao.h"

namespace ovex {

class TOvexDPGerarRazaoContaCtb : public TOvexDPGerarRazao {
public:
    using TOvexDPGerarRazao::TOvexDPGerarRazao;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    const TnPlanoRazao* Plano() const override;

protected:
    void OrganizarFiltros() override;
    std::string FiltroItens() const override;
    std::string FiltroEncargos() const override;
    // The accounts are chosen when the items are read.
    bool CodigoEscolhido(std::int64_t) const override { return true; }

private:
    std::string FContaCtb; // the accounts the ledger lists, as an interval text
};

} // namespace ovex
