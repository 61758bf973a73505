#pragma once
// "Períodos Contabilizados": the months the posting run recorded for a company's branch in a
// range, with who posted each and when.
#include "kestro/process/DMPowerParamGrid.h"

namespace ovex {

class TOvexDPConsultaPeriodoContabilizado : public kestro::TnDMPowerParamGrid {
public:
    explicit TOvexDPConsultaPeriodoContabilizado(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
