#pragma once
// TOvexDCLocalFisico: the lookup of the company's physical locations, each shown as its
// classification, a marker of its type and its description; its register lives in the main
// plug-in and keeps it in step after each save and delete.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCLocalFisico : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCLocalFisico(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOLOCALFISICO"; }

protected:
    // The lookup shows the tree of its rows beside its grid: the plan lookup of the tree.
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
};

} // namespace ovex
