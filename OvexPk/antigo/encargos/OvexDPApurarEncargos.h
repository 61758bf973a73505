#pragma once
// "Apuração dos Encargos": the legacy charges of the chosen companies over a range of months, month
// by month in calendar order, each company checked first (fiscal year, users' window, later
// calculations, calendar order) and skipped with its reason when refused or when a month fails.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <string>

namespace ovex {

class TOvexDPApurarEncargos : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;

private:
    // The first refusal of the company for the whole range, or "".
    std::string ValidarEmpresa();
    // Under the company's line: the accounts it left without charge and why; that nothing was
    // charged, when `apurados` is 0.
    void ReportarContasSemEncargo(kestro::TnMsgNode* no, int apurados);

    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal; // the range's last day (its whole day counts)
};

} // namespace ovex
