#pragma once
// "Apuração do Encargo do Patrimônio - Centro de Custo": the split of a legacy item's month over
// its dated cost-centre shares, into PATRIMONIOENCCCUSTO.
#include "OvexPk/antigo/encargos/OvexDPApurarEncObjBase.h"

namespace ovex {

class TOvexDPApurarEncObjCCusto : public TOvexDPApurarEncObjBase {
public:
    using TOvexDPApurarEncObjBase::TOvexDPApurarEncObjBase;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

protected:
    void CriarParametros() override;
    TnTabelasRateioAntigo Tabelas() const override;
};

} // namespace ovex
