#pragma once
// TOvexDMPatBemGrupoDetalhe: the group page of the asset register, one row per extra field of the
// asset's analytic group with the value this asset carries; each value is checked against its
// field's type and written through the package's group service.
#include "pack/bens/OvexDMPatBemDetalhe.h"

namespace ovex {

class TOvexDMPatBemGrupoDetalhe : public pack::TOvexDMPatBemDetalhe {
public:
    explicit TOvexDMPatBemGrupoDetalhe(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOBEM"; }
    int PegarTipoObjeto() const override { return 1; }
    std::string ChavePrimaria() const override { return "CODIGOBEM;CODIGODETALHE"; }

protected:
    void DataModuleCreate() override;
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;
    void nDataSetProviderBeforeUpdateRecord(kestro::TnDelta& delta, bool& applied) override;
};

} // namespace ovex
