#pragma once
// The classification masks of the current company's cost centres, one per group (first digit).
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDMCfgCentroCusto : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDMCfgCentroCusto(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

} // namespace ovex::suite
