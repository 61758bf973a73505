#pragma once
// "Alterar Valor Residual" (attributed cost): a new corporate useful-life configuration from a
// month on, with the same corporate value and the new residual value, recorded in PATREAVALIACAO,
// the allocations' corporate values revalued and the charges regenerated from that month, all
// in one transaction: the change is never half written.
#include "pack/bens/RepositorioBem.h"

#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovex {

class TOvexDPCustoAtribuido : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    std::string PegarVerificaSelecao() const { return "CodigoEmpresa"; }
    void ValidarDado() override;
    void Executar() override;

    int TipoDepreciacao() const { return FTipoDepreciacao; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void npqPowerParamParamExit(kestro::TnpqParamItem& item) override;

private:
    void ValidaConfiguracaoSocietaria();
    void HabilitadoRequerido(const char* alias, bool on);
    void ValorEncargosAtehAData();
    void InserirNovaCFG();
    void GerarReavaliacaoCFG();
    void GerarReavaliacaoAlocacoes();
    int CodigoEstab() const;

    int FTipoDepreciacao = 0;
    int FCodigoEmpresa = 0;
    std::int64_t FCodigoBem = 0;
    kestro::Date FDataReavaliacao;
    double FValorReavaliacao = 0;
    double FValorResidual = 0;
    int FVidaUtilReavaliacao = 0;
    double FProducaoMensalUnidades = 0;
    double FProducaoTotalUnidades = 0;
    std::int64_t FCodigoCFGReavaliada = 0;
    std::int64_t FCodigoCFG = 0;
    double FValoAntigo = 0;
    double FValorEncargosAtehAData = 0;
    std::shared_ptr<pack::IBem> FBem;
};

// The branch of the asset's open allocation; 0 when it has none.
int CodigoEstabAlocacaoAberta(kestro::app::Context& context, std::int64_t codigoBem);

} // namespace ovex
