#pragma once
// "Unidades Produzidas por Mês": the units each active asset depreciated by units produced made in
// one month, entered in a grid beside the estimate, stored per configuration and month, with the
// charges of every changed asset rebuilt from that month in the same write.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParamTab.h"

namespace ovex {

class TOvexDPCfgBemUnidadeProduzida : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPCfgBemUnidadeProduzida(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    // "Limpar valor": the current row's figure emptied, to be deleted on saving.
    void LimparValor();
    kestro::Date Periodo() const { return FPeriodo; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CriarEstrutura();
    void CarregarDados();
    void GravarAlteracoes();
    void HabilitarFields(bool habilitar);
    // The row's mark from its figure against the stored one, and the pending state from all rows.
    void VerificaTeveAlteracoes();
    void AtualizarTemAlteracao();
    void ValidarPeriodoContabilizado();

    kestro::Date FPeriodo;
};

} // namespace ovex
