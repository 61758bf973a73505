#pragma once
// The suite's company register, with the company's branches as its detail page, so a person can
// create the companies and branches the module works on.
#include "kestro/data/DMClientDataSet.h"

namespace ovex::suite {

class TnGornDMEmpresa : public kestro::TnDMClientDataSet {
public:
    explicit TnGornDMEmpresa(kestro::app::Context& context);
    static kestro::TnFormDefinition Definicao();
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void DataModuleCreate() override;
};

} // namespace ovex::suite
