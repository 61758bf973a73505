#pragma once
// TOvexDCPatrimonioObjCtb: the lookup of the legacy items, with their object's description;
// written-off items ("Baixado" Sim) are set apart as inactive.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPatrimonioObjCtb : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatrimonioObjCtb(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB"; }

protected:
    void AntesConfigurar(kestro::TnFrmCadastro& form) override;
};

} // namespace ovex
