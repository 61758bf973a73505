#pragma once
// "Grupo/Família": the company's tree of asset groups under its masks, with the extra fields of
// each analytic group as a detail page. A group in use by assets keeps its row and its type, and
// an analytic group with extra fields stays analytic.
#include "pack/planos/DMPlanoClassificacao.h"

namespace ovex {

class TOvexDMPatGrupo : public pack::TnDMPlanoClassificacao {
public:
    explicit TOvexDMPatGrupo(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    std::string ChavePrimaria() const override { return "CodigoGrupo"; }

protected:
    void DepoisConfigurar(kestro::TnFrmCadastro& form) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;

private:
    bool GrupoEmUso(const kestro::Value& empresa, const kestro::Value& grupo) const;
    bool TemDetalhes(const kestro::Value& grupo) const;
};

} // namespace ovex
