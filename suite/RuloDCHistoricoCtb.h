#pragma once
// The standard-history lookup: where a field naming a history picks it.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDCHistoricoCtb : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDCHistoricoCtb(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
