/*
 * Gives the base the names it needs to keep the ledger by physical location: the plan's table, the
 * fields for type, description, classification and code, and the printed layout. All are constant
 * texts, so changing one changes what every run of this variant asks for.
 */
#pragma once
// The ledger by physical location, with a row per account under each movement when asked.
#include "relatorios/OvexDPRazao.h"

namespace ovex {

class TOvexDPRazaoLocalFisico : public TOvexDPRazao {
public:
    explicit TOvexDPRazaoLocalFisico(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetTabelaPlano() const override { return "localfisico"; }
    std::string GetCampoTipoPlano() const override { return "TIPOLOCALFISICO"; }
    std::string GetCampoDescricaoPlano() const override { return "DESCRLOCALFISICO"; }
    std::string GetCampoClassificacaoPlano() const override { return "CLASSIFLOCALFISICO"; }
    std::string GetCodigoLocal() const override { return "CodigoLocalFisico"; }

protected:
    void CriarParametros() override;
    // CriarRelatorio returns null for a name that differs from this one in more than letter case.
    std::string NomeRelatorioRazao() const override { return "OvexRRRazaoLocalFisico"; }
    std::string TituloRelatorioRazao() const override { return "Razão por Local Físico"; }
};

} // namespace ovex
