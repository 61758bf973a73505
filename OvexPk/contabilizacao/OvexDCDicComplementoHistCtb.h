#pragma once
// "Complemento Histórico Contábil": the tokens of a history complement with their meaning, built
// in memory each time the list opens or is refreshed.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCDicComplementoHistCtb : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCDicComplementoHistCtb(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return ""; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "DICIONARIO"; }
    void ProcessarLista();
    void Refresh(std::int64_t key) override;
    // One text field per token, in order, labelled with its meaning.
    kestro::TnClientDataSet& cdsVarComplemento() { return FVarComplemento; }

protected:
    void nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) override;

private:
    kestro::TnClientDataSet FVarComplemento{"cdsVarComplemento"};
};

} // namespace ovex
