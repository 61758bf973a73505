#pragma once
// "Lista de Erros" of the legacy posting: each failed origin with its kind ("Encargo", "Baixa
// Encargo", "Perda", "Venda", "Transferência") and its item, both read from the origin key.
#include "pack/antigo/DMListaErro.h"

namespace ovex {

class TOvexDMListaErro : public pack::TnDMListaErro {
public:
    using TnDMListaErro::TnDMListaErro;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void nClientDataSetCalcFields(kestro::TnClientDataSet& ds) override;
};

} // namespace ovex
