#pragma once
// The accounting module's cost centres of the current company.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDMCentroCusto : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDMCentroCusto(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

} // namespace ovex::suite
