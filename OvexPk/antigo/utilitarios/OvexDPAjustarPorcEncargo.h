#pragma once
// "Gerar Percentuais de Encargo": for the active legacy items of chosen accounts, one dated charge
// percentage per item (a period and a rate typed once on the panel) in a grid where each row is
// marked "Sim" (insert or update the item's row that starts on that day), "Não" or "Excluir".
// "Gravar" writes the marked rows through the percentage register, so each passes its checks, all
// in one transaction: a refused row leaves nothing written and says which item it was.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParamTab.h"

#include <string>

namespace ovex {

class TOvexDPAjustarPorcEncargo : public kestro::TnDMPowerParamTab {
public:
    explicit TOvexDPAjustarPorcEncargo(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    // Every row's action: 1 "Sim", 2 "Não", 3 "Excluir".
    void MudaStatus(int status);

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void HabilitarFields();
    void DesabilitarFields();

    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    double FPercentual = 0;
    std::string FCodigoEmpresa;
};

} // namespace ovex
