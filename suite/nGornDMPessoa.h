#pragma once
// The people module's register of people (suppliers and issuers of documents).
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TnGornDMPessoa : public kestro::TnDMClientDataSet {
public:
    explicit TnGornDMPessoa(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
};

} // namespace ovex::suite
