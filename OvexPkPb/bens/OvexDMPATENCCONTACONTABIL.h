#pragma once
// TOvexDMPATENCCONTACONTABIL: charges per allocation (PATENCCONTACONTABIL),
// read by the grid consultations and the custom-consultation builder.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDMPATENCCONTACONTABIL : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDMPATENCCONTACONTABIL(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    int PegarTipoObjeto() const override { return 2; }
    std::string ChavePrimaria() const override { return "CODIGOENCCONTACONTABIL"; }

protected:
    void DataModuleCreate() override;
};

} // namespace ovex
