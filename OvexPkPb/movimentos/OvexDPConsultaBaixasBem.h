#pragma once
// "Consulta de Baixas por Bem": the write-offs of one asset's allocations, in date order.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPConsultaBaixasBem : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPConsultaBaixasBem(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string GetFormClass() const override { return "TOvexFMConsultaBaixasBem"; }
    void Executar() override;
    // An open window reads the asset's write-offs again when its movements change.
    void Refresh(std::int64_t) override { ExecutarNovamente(); }

    // "pCodigoBem" trimmed, as a number; 0 when empty or not a number.
    double GetCodigoBem();
    void SetCodigoBem(double codigo);

    kestro::TnClientDataSet& Lista() { return cdsBaixasContaContabil; }
    kestro::TnGerenteDBGrid& GerenteContaContabil() { return FGerenteContaContabil; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void CarregarBaixasContaContabil();

    kestro::TnClientDataSet cdsBaixasContaContabil{"cdsBaixasContaContabil"};
    kestro::TnGerenteDBGrid FGerenteContaContabil{cdsBaixasContaContabil};
};

} // namespace ovex
