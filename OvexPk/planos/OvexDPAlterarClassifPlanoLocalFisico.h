#pragma once
// "Alterar Estrutura do Plano de Contas do Local Físico": new masks for some groups of the
// company's location tree, and every classification of those groups rewritten to them with the
// same level numbers. Classifications and masks change together, or nothing changes.
#include "pack/planos/MascarasGrupo.h"

#include "kestro/process/DMPowerParam.h"

#include <array>
#include <optional>
#include <string>

namespace kestro::db {
class SQLDataSet;
}

namespace ovex {

class TOvexDPAlterarClassifPlanoLocalFisico : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    // The new mask of each group, empty where the group keeps its own; none changed: refused.
    std::array<std::string, 9> NovasMascaras(const pack::MascarasGrupo& atuais);
    void Regravar(int empresa, const std::array<std::string, 9>& novas, kestro::db::SQLDataSet& linhas);
};

} // namespace ovex
