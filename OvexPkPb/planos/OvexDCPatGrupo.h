#pragma once
// TOvexDCPatGrupo: the lookup of the company's asset groups ("Grupo/Família"), each shown as its
// classification, a marker of its type and its description; the asset register picks an asset's
// group through it.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPatGrupo : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatGrupo(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOGRUPO"; }

protected:
    // The lookup shows the tree of its rows beside its grid: the plan lookup of the tree.
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
};

} // namespace ovex
