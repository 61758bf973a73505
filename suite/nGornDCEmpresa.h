#pragma once
// The people module's company lookup: every company of the suite, by code.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class nGornDCEmpresa : public kestro::TnDMClientDataSet {
public:
    explicit nGornDCEmpresa(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
