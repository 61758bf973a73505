#pragma once
// TOvexDMPeriodoApuradoPat: the months for which the legacy charge calculation ran. The
// calculation records and clears them; the register only shows them.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPeriodoApuradoPat : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPeriodoApuradoPat(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;DATAINICIAL"; }

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;
};

} // namespace ovex
