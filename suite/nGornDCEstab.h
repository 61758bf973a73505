#pragma once
// The people module's branch lookup: the branches of the company in use, by code, with the name
// a person knows them by.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TnGornDCEstab : public kestro::TnDMClientDataSet {
public:
    explicit TnGornDCEstab(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
