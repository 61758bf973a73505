#pragma once
// "Gerador de Consultas" of the asset module: the designer over the module's thirteen registers,
// saving consultations run from the menu by TOvexDPConsultaPersonalizada.
#include "kestro/process/DPConfiguradorConsultaPersonalizada.h"

namespace ovex {

class TOvexDPConfiguradorConsultaPersonalizada : public kestro::TnDPConfiguradorConsultaPersonalizada {
public:
    explicit TOvexDPConfiguradorConsultaPersonalizada(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    // The consultation is composed in the window; its trial run shows there.
    bool SoPelaJanela() const override { return true; }

protected:
    void AntesConfigurar(kestro::ui::FormModel& form) override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
};

} // namespace ovex
