#pragma once
// The accounting module's chart-of-accounts lookup. It holds every company's accounts, since its
// callers find an account by company and account.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TRuloDCPlanoEspec : public kestro::TnDMClientDataSet {
public:
    explicit TRuloDCPlanoEspec(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
