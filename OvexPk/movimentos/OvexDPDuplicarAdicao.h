#pragma once
// "Duplicar Adição": one addition of an asset number copied, with everything that hangs on it, to
// other numbers of the company under the same addition; opened by the asset register's button.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPDuplicarAdicao : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
