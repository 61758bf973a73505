#pragma once
// The branch lookup: every company's branches, since a field or a parameter that picks one
// restricts it by its own company.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class nGornDCEstab : public kestro::TnDMClientDataSet {
public:
    explicit nGornDCEstab(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
