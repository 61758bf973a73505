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

    void ValidarDado() override;
    const TnPlanoRazao* Plano() const override;

protected:
    void CriarParametros() override;
    std::string TituloPainel() const override { return "Razão por Centro de Custo"; }
    std::string GetNomeParam() const override { return "pCentroCusto"; }
};

} // namespace ovex
