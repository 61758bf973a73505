#pragma once
// The accounting module's cost-centre lookup: every company's cost centres, since a field that
// picks one finds it by company and cost centre.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDCCentroCusto : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDCCentroCusto(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
