/*
 * A lookup over location shares that gives constant answers for selection, object kind and key,
 * while the data access is inherited.
 */
#pragma once
// TOvexDCPatrimonioObjLFisico: the lookup of the legacy items' location shares.
#include "kestro/data/DMClientDataSet.h"

#include <string>

namespace ovex {

class TOvexDCPatrimonioObjLFisico : public kestro::TnDMClientDataSet {
public:
    explicit TOvexDCPatrimonioObjLFisico(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
    int PegarTipoObjeto() const override { return 2; }
    // The same four columns, in the same order, as KeyFields in the form definition; the two
    // change together.
    std::string ChavePrimaria() const override { return "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOLOCALFISICO;DATALCTOPAT"; }
};

} // namespace ovex
