#pragma once
// The runner of the asset module's saved custom consultations (the actions of kind 10): reads
// only what the module's builder offers.
#include "kestro/process/DPConsultaPersonalizada.h"

namespace ovex {

class TOvexDPConsultaPersonalizada : public kestro::TnDPConsultaPersonalizada {
public:
    using TnDPConsultaPersonalizada::TnDPConsultaPersonalizada;
    // Saved consultations reach the menu through the designer's list.
    static void GerarPrincAction(kestro::app::ActionList&, const kestro::app::ModuleSet&, kestro::app::Context&) {}

protected:
    void CreateContructor() override;
};

} // namespace ovex
