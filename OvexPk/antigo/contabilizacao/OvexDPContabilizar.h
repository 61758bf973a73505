#pragma once
// "Contabilização dos Movimentos" of the legacy items: for a company, a period, the kinds chosen
// (revaluations, charges, sales, losses) and the branches, the legacy posting run of each branch,
// to the suite's accounting or to an import file. A branch that already has integrated entries of
// those kinds in the period is posted again only after the question; its earlier entries are cleared
// first, the written-off charges with their sales and losses.
#include "pack/antigo/DPContabilizarBase.h"

namespace ovex {

class TOvexDPContabilizar : public pack::TnDPContabilizarBase {
public:
    using TnDPContabilizarBase::TnDPContabilizarBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    std::string GetClassDMCtb() const override { return "TOvexDMLctoPatCtb"; }
    std::string GetClassDMGer() const override { return "TOvexDMLctoPatGer"; }
    std::string GetClassDMErro() const override { return "TOvexDMListaErro"; }
    std::string GetClassDPContabilizacao() const override { return "TOvexDPContabilizacao"; }
    pack::TnDMControleEstab& GetControleEstab() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void CarregarData() override;
    bool ValidarPeriodoContabilizado() override;
    void ConfigurarDMContabilizacao(kestro::TnDMPowerParam& run) override;
    void LimparLctoContabilizacao() override;
    std::string LetrasContabilizadas() override;
};

} // namespace ovex
