#pragma once
// "Consulta de Aquisições por Período": the assets of one company incorporated in a period, in one
// depreciation book, with their allocation on the acquisition date, the first configuration of the
// book, the purchase document and its issuer, and a grand total of the book values; from a row
// the asset register opens. Reads only.
#include "consultas/ConsultaPeriodo.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <map>
#include <string>

namespace ovex {

class TOvexDPConsultaAquisicaoPeriodo : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaAquisicaoPeriodo(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FDados; }
    // The grand totals by field name ("Valor").
    const std::map<std::string, double>& TotalGeral() const { return FTotalGeral; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    std::string MontarSQL(kestro::db::NamedParams& params);
    void AbrirCadastro();

    kestro::TnClientDataSet FDados{"nClientDataSet"};
    kestro::TnGerenteDBGrid FGerente{FDados};
    std::map<std::string, double> FTotalGeral;
    TFiltrosPeriodo FFiltros;
    std::string FGrupo;
    int FTipoDepreciacao = 0;
    int FTipoConfiguracao = 1;
};

} // namespace ovex
