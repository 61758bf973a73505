#pragma once
// The ledger by ledger account: the plan code is the account itself, so it never writes account rows.
#include "relatorios/OvexDPRazao.h"

namespace ovex {

class TOvexDPRazaoContaCtb : public TOvexDPRazao {
public:
    explicit TOvexDPRazaoContaCtb(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetTabelaPlano() const override { return "PLANOESPEC"; }
    std::string GetCampoTipoPlano() const override { return "TIPOCONTA"; }
    std::string GetCampoDescricaoPlano() const override { return "DESCRCONTA"; }
    std::string GetCampoClassificacaoPlano() const override { return "CLASSIFCONTA"; }
    std::string GetCodigoLocal() const override { return "ContaCtb"; }
    void Executar() override;

protected:
    void CriarParametros() override;
    std::string NomeRelatorioRazao() const override { return "OvexRRRazaoContaCtb"; }
    std::string TituloRelatorioRazao() const override { return "Razão por Conta Contábil"; }
};

} // namespace ovex
