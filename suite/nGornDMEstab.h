#pragma once
// The branches of a company, with the setting that says whether the branch keeps accounting
// ("UsaContabilidade"); shown as the detail page of the company register.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TnGornDMEstab : public kestro::TnDMClientDataSet {
public:
    explicit TnGornDMEstab(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
};

} // namespace ovex::suite
