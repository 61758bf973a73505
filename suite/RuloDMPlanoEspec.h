#pragma once
// The accounting module's chart of accounts of the current company: synthetic and analytic
// accounts with their classification and the charge settings the asset module reads.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDMPlanoEspec : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDMPlanoEspec(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

} // namespace ovex::suite
