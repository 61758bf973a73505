#pragma once
// "Configurações de Área" (customer's installation only): per company and physical location, the
// ledger accounts into which the location's fiscal, corporate and fair-value charges are posted.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDMPatInfoCtbAdicVantrel : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPatInfoCtbAdicVantrel(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOLOCALFISICO"; }
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }

protected:
    void ValidarDado() override;
};

} // namespace ovex
