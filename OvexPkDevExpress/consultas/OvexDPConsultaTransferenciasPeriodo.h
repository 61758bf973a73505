#pragma once
// "Consulta de Transferências por Período": the transfers of a company's assets between two dates,
// each with the place the asset left (branch, account, cost centre, location) and the place it
// went to, in two bands. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamcxGrid.h"

namespace ovex {

class TOvexDPConsultaTransferenciasPeriodo : public kestro::TnDMPowerParamcxGrid {
public:
    explicit TOvexDPConsultaTransferenciasPeriodo(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    void AbrirBem();
    kestro::TnClientDataSet FDados{"cdsDados"};
};

} // namespace ovex
