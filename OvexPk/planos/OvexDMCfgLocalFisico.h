#pragma once
// "Configuração de Locais Físicos": the nine masks of the company's location tree. Once a group's
// root exists its mask changes only through the re-mask process.
#include "pack/planos/DMPlanoClassificacao.h"

namespace ovex {

class TOvexDMCfgLocalFisico : public pack::TnDMMascarasGrupo {
public:
    explicit TOvexDMCfgLocalFisico(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao(bool lookup);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }

protected:
    void nClientDataSetBeforeOpen(kestro::TnClientDataSet& ds) override;
    void ConfigurarCampo(kestro::TnField* sender) override;
    void ValidarDado() override;
};

class TOvexDCCfgLocalFisico : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCCfgLocalFisico(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA"; }
};

} // namespace ovex
