#pragma once
// "Configuração de Grupo/Família": the nine masks of the company's group tree.
#include "pack/planos/DMPlanoClassificacao.h"

namespace ovex {

class TOvexDMPatCfgGrupo : public pack::TnDMMascarasGrupo {
public:
    explicit TOvexDMPatCfgGrupo(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
};

} // namespace ovex
