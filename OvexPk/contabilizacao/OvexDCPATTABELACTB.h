#pragma once
// TOvexDCPATTABELACTB: the lookup of the accounting tables of the posting rules.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPATTABELACTB : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATTABELACTB(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CONTACTB"; }
};

} // namespace ovex
