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

    void ValidarDado() override;
    const TnPlanoRazao* Plano() const override;

protected:
    void CriarParametros() override;
    std::string TituloPainel() const override { return "Razão por Local Físico"; }
    std::string GetNomeParam() const override { return "pLocalFisico"; }
};

} // namespace ovex
