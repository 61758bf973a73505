#pragma once
// "Consulta Alteração Valor Residual": the residual-value changes of a period, for chosen
// companies, branches and accounts, each shown once with the configuration it opened; the asset
// register opens on the row's asset.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <string>

namespace ovex {

class TOvexDPConsultaCustoAtribuido : public kestro::TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;
    // Opens the asset register on the current row's asset.
    void AbrirCadastroBem();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    kestro::Date DataInicial();
    kestro::Date DataFinal();
    void CarregarDados();
};

} // namespace ovex
