#pragma once
// "Consulta dos Bens 100% Depreciados": the assets that became fully depreciated in a period, in
// the fiscal book, the corporate book or at fair value, by branch and asset, with the grand total
// of their values; from a row the asset register opens. Reads only.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

class TOvexDPConsultaBensDepreciados : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaBensDepreciados(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsDados() { return FDados; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void AbrirCadastro();

    kestro::TnClientDataSet FDados{"cdsDados"};
    kestro::TnGerenteDBGrid FGerente{FDados};
    double FValorTotal = 0;
};

} // namespace ovex
