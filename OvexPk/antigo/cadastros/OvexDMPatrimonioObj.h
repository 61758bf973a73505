#pragma once
// TOvexDMPatrimonioObj: the register of the legacy objects, the headers of the legacy items
// (what was acquired, when, how many, for how much). The item register keeps them in step with
// their items; here a person may look at and correct them.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPatrimonioObj : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPatrimonioObj(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJ"; }

protected:
    void ValidarDado() override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
};

} // namespace ovex
