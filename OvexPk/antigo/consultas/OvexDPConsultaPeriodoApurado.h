#pragma once
// "Consulta dos Períodos Apurados": the months of one company, between two dates, for which the
// legacy charge calculation ran, with who ran each and when. It only reads.
#include "kestro/process/DMPowerParamGrid.h"

namespace ovex {

class TOvexDPConsultaPeriodoApurado : public kestro::TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
