/*
 * Supplies the names that turn the base's ledger into one by cost centre: the plan's table, its
 * fields and the printed layout. Each override returns a fixed text, so the object keeps no state
 * of its own beyond what the base holds.
 */
#pragma once
// The ledger by cost centre, with a row per account under each movement when asked.
#include "relatorios/OvexDPRazao.h"

namespace ovex {

class TOvexDPRazaoCentroCusto : public TOvexDPRazao {
public:
    explicit TOvexDPRazaoCentroCusto(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetTabelaPlano() const override { return "CENTROCUSTO"; }
    std::string GetCampoTipoPlano() const override { return "TIPOCENTROCUSTO"; }
    std::string GetCampoDescricaoPlano() const override { return "DESCRCENTROCUSTO"; }
    std::string GetCampoClassificacaoPlano() const override { return "CLASSIFCENTROCUSTO"; }
    std::string GetCodigoLocal() const override { return "CodigoCentroCusto"; }

protected:
    void CriarParametros() override;
    // PegarRelatorios lists this name and CriarRelatorio compares against it, so both must keep
    // getting it from here.
    std::string NomeRelatorioRazao() const override { return "OvexRRRazaoCentroCusto"; }
    std::string TituloRelatorioRazao() const override { return "Razão por Centro de Custo"; }
};

} // namespace ovex
