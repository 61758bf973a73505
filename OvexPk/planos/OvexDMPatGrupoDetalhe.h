#pragma once
// "Grupo/Família - Detalhes Adicionais": the extra fields of an analytic group, each typed by a
// dictionary entry or a list of values. Once assets carry values for a field, its type, its used
// list values and the field itself stay.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDMPatGrupoDetalhe : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPatGrupoDetalhe(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao(bool lookup);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 1; }

protected:
    void nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) override;
    void ValidarDado() override;

private:
    bool TemLancamentos(const kestro::Value& detalhe, const kestro::Value* valor = nullptr) const;
};

class TOvexDCPatGrupoDetalhe : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatGrupoDetalhe(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
};

} // namespace ovex
