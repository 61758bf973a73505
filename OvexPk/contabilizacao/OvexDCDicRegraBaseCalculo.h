#pragma once
// "Regra para Base de Cálculo Patrimonial": the value variables a posting rule may use, built in
// memory from the rule module each time the list opens or is refreshed.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCDicRegraBaseCalculo : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCDicRegraBaseCalculo(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return ""; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "DICIONARIO"; }
    void ProcessarLista();
    void Refresh(std::int64_t key) override;

protected:
    void nClientDataSetAfterOpen(kestro::TnClientDataSet& ds) override;
};

// Actions of the rule dictionaries: category "Consultas", no menu entry, for the modules that
// write posting rules.
void AcaoDicionario(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                    const char* caption);

} // namespace ovex
