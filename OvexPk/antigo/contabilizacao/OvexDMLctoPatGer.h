#pragma once
// "Lançamentos Gerenciais" of the legacy posting: the cost-centre lines of the generated entries.
#include "pack/antigo/LancamentosPat.h"

namespace ovex {

class TOvexDMLctoPatGer : public pack::TnDMLctoGer {
public:
    using TnDMLctoGer::TnDMLctoGer;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetCadastroContabil() const override { return "TOvexDMLctoPatCtb"; }
};

} // namespace ovex
