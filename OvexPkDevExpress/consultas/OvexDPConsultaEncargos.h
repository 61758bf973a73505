#pragma once
// "Consulta de Encargos": the charges of a month over the company's chart of accounts, cost-centre
// plan or location plan, every level carrying the total of what lies below it; for cost centres
// and locations the accounts behind each item below it. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamcxGrid.h"

namespace ovex {

class TOvexDPConsultaEncargos : public kestro::TnDMPowerParamcxGrid {
public:
    explicit TOvexDPConsultaEncargos(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }
    kestro::TnClientDataSet& cdsContas() { return FContas; }
    int TipoDepreciacao() const { return FTipoDepreciacao; }
    int TipoConfiguracao() const { return FTipoConfiguracao; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void ConfigurarCxGrid() override;

private:
    kestro::TnClientDataSet FDados{"cdsDados"};
    kestro::TnClientDataSet FContas{"cdsContas"};
    int FTipoEncargo = 1;
    int FTipoDepreciacao = 0;
    int FTipoConfiguracao = 1;
};

} // namespace ovex
