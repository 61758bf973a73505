#pragma once
// The accounting module's standard histories: the code and text every accounting entry names,
// which a posting-rule line picks and the posted entries carry.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDMHistoricoCtb : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDMHistoricoCtb(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

} // namespace ovex::suite
