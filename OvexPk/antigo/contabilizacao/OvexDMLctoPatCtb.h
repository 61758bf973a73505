#pragma once
// "Lançamentos Contábeis" of the legacy posting: the ledger entries the posting generated and has
// not written yet. Its management lines are shown by TOvexDMLctoPatGer; whether an account takes
// them is the asset package's branch-settings answer.
#include "pack/antigo/LancamentosPat.h"

namespace ovex {

class TOvexDMLctoPatCtb : public pack::TnDMLctoCtb {
public:
    using TnDMLctoCtb::TnDMLctoCtb;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    pack::TnDMControleEstab& GetControleEstabProp() override;
    std::string GetCadastroGerencial() const override { return "TOvexDMLctoPatGer"; }
};

} // namespace ovex
