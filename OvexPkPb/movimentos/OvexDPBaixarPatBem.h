#pragma once
// "Baixar Bem": writes an asset off, as a loss, a sale or a return. It checks the request, works
// out the quantity and value from the asset's open allocations and hands the work to the
// package's write-off service in one transaction; a failure is rolled back and reported.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>

namespace ovex {

class TOvexDPBaixarPatBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    std::int64_t GetCodigobem();
    kestro::Date GetDataBaixa();
    int GetBaixa();
    int GetQuantidade();
    int QuantidadeBaixa();
    double ValorBaixa();
    void CarregarDadosAtuaisBem();
    void ValidarReavaliacao();

    double FValorAtualBem = 0;
    int FQuantidadeAtualBem = 0;
};

} // namespace ovex
