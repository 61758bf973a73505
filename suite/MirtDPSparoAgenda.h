#pragma once
// The tax calendar belongs to another module of the suite: here it only says so.
#include "kestro/process/DMPowerParam.h"

namespace ovex::suite {

class TMirtDPSparoAgenda : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static constexpr const char* Aviso =
        "A Agenda Tributária pertence a outro módulo da suíte e não faz parte do Kalvara.";
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;
};

} // namespace ovex::suite
