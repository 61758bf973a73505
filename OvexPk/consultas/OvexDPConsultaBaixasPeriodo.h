#pragma once
// "Consulta de Baixas por Período": the write-offs of one company in a period, per operation and
// written-off allocation with the part written off, its book value, the charge written off with it
// and the residual value; below, the written-off allocations by account, cost centre and location,
// and the period's total. From a row the asset register opens. Reads only.
#include "consultas/ConsultaPeriodo.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

class TOvexDPConsultaBaixasPeriodo : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaBaixasPeriodo(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FDados; }
    kestro::TnClientDataSet& nClientDataSetDet() { return FDetalhe; }
    kestro::TnClientDataSet& cdsTotal() { return FTotalDs; }
    double Total() const { return FTotal; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    void CarregarBaixas();
    void CarregarAlocacoes();
    void AbrirCadastro();

    kestro::TnClientDataSet FDados{"nClientDataSet"};
    kestro::TnClientDataSet FDetalhe{"nClientDataSetDet"};
    kestro::TnClientDataSet FTotalDs{"cdsTotal"};
    kestro::TnGerenteDBGrid FGerente{FDados};
    kestro::TnGerenteDBGrid FGerenteGridDetalhe{FDetalhe};
    kestro::TnGerenteDBGrid FGerenteGridTotal{FTotalDs};
    double FTotal = 0;
    TFiltrosPeriodo FFiltros;
    int FFormaDepreciacao = 1;
    int FTipoConfiguracao = 1;
};

} // namespace ovex
