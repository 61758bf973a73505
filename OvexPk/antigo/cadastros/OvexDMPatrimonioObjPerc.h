#pragma once
// TOvexDMPatrimonioObjPerc: the dated charge percentages of a legacy item. From DATAINICIAL to
// DATAFINAL the legacy charge calculation uses PERCENTUAL in place of the account's rate, so the
// spans of one item never overlap and never touch a calculated month.
#include "pack/antigo/OvexDMObjetoCabecalho.h"

#include <string>
#include <vector>

namespace ovex {

std::vector<kestro::TnFieldDefinition> CamposPatrimonioObjPerc();

class TOvexDMPatrimonioObjPerc : public pack::TOvexDMObjetoCabecalho {
public:
    explicit TOvexDMPatrimonioObjPerc(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;DATAINICIAL"; }

protected:
    void ValidarDado() override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
};

} // namespace ovex
