#pragma once
// "Cancelar Alteração Valor Residual": undoes the latest attributed cost of an asset (its
// configurations from the change on, the allocations' revaluation, the record) and regenerates
// the charges, in one transaction; the record must be one of the chosen asset's.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPCancelarCustoAtribuido : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }
    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    std::int64_t GetCodigoBem();
    std::int64_t GetCodigoReavaliacao();
    kestro::Date GetDataReavaliacao();

    kestro::Date FDATAREAVALIACAO;
};

} // namespace ovex
