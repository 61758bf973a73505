#pragma once
// "Reavaliação Societária": the lookup of the residual-value changes, with the asset each one
// belongs to; the cancellation picks its record here, among the chosen asset's of the company.
#include "kestro/data/DMClientDataSet.h"

namespace ovex {

class TOvexDCPATREAVALIACAO : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATREAVALIACAO(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA;CODIGOBEM"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOREAVALIACAO"; }
};

} // namespace ovex
