#pragma once
// "Definir Limites de Lançamentos para Usuários": sets the users' posting window of several
// companies at once, inside each company's fiscal year.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPDefLctoUsu : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
};

} // namespace ovex
