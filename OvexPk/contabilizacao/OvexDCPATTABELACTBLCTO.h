#pragma once
// TOvexDCPATTABELACTBLCTO: the lookup of the lines of the accounting tables (all columns but the history and the lot).
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPATTABELACTBLCTO : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPATTABELACTBLCTO(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CODIGOEMPRESA"; }
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CONTACTB;SEQ"; }
};

} // namespace ovex
