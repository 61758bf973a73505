#pragma once
// "Comparativo Depreciações": asset by asset, the fiscal, corporate and fair-value value,
// depreciation and residual of a period side by side, with the differences between the books'
// residuals; the display form chooses which books show. The grid plug-in's form draws the result
// (its bands rebuilt after each run through the panel's "ActReconfigurarBandas"); without it, job
// mode writes the data set as that grid shows it. Reads only.
#include "consultas/ComparativoDepreciacao.h"

#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

class TOvexDPComparativoDepreciacoes : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPComparativoDepreciacoes(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return "TOvexFMComparativoDepreciacoes"; }
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FDados; }
    kestro::TnClientDataSet* DataSetPorNome(std::string_view nome) override;
    // The parameters as the run reads them.
    TnParametroConf LerParametros();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void AntesConfigurar(kestro::ui::FormModel& form) override;

private:
    kestro::TnClientDataSet FDados{"nClientDataSet"};
};

} // namespace ovex
