#pragma once
// "Local Físico": the company's tree of physical locations under its masks. Only analytic
// locations receive assets and legacy items; a location in use keeps its type and its row.
#include "pack/planos/DMPlanoClassificacao.h"

namespace ovex {

class TOvexDMLocalFisico : public pack::TnDMPlanoClassificacao {
public:
    explicit TOvexDMLocalFisico(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOLOCALFISICO"; }

protected:
    void nClientDataSetBeforeOpen(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;

private:
    bool LocalEmUso(const kestro::Value& empresa, const kestro::Value& local) const;
};

} // namespace ovex
