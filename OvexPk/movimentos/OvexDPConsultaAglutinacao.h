#pragma once
// "Consulta de Bens Aglutinados": the assets a merge created whose acquisition falls in the period,
// each followed by the assets merged into it; a double click (or "Abrir Bem") opens the asset
// register on the row's asset. Reads only.
#include "kestro/process/DMPowerParamTab.h"

namespace ovex {

class TOvexDPConsultaAglutinacao : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPConsultaAglutinacao(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
};

} // namespace ovex
