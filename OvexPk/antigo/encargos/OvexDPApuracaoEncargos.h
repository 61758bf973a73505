#pragma once
// "Apuração dos Encargos dos Patrimônios": the legacy charges of one company for one month, in one
// write: the month's record cleared, every item due a ledger charge calculated, the cost-centre and
// location splits when asked, and the month recorded as calculated. Reached by name only.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <map>
#include <string>

namespace ovex {

class TOvexDPApuracaoEncargos : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;
    void LimparParamsINI() override;
    // The items whose ledger charge the last run calculated (charged in full ones are not counted).
    int ItensApurados() const { return FItensApurados; }

    // Why the company's months from `inicio` to `fim` cannot be calculated (outside the fiscal
    // year or the user's window, later months calculated, the month before not calculated);
    // empty when they can.
    static std::string RecusaPeriodo(kestro::app::Context& ctx, int empresa, kestro::Date inicio, kestro::Date fim);

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;

private:
    enum class TnPasso { Ctb, CCusto, LFisico };
    void GerarEncargos(TnPasso passo);
    std::string SqlItens(TnPasso passo) const;
    kestro::TnDMPowerParam& Filho(TnPasso passo);
    void TravarEmpresa();
    void CarregarRecusados();

    bool FGravarEncargo = false;
    bool FIndividual = false;
    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPat = 0;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    bool FExibirProgresso = false;
    std::string FLote;
    unsigned FExecucoes = 0;
    std::map<std::int64_t, std::string> FRecusados;
    int FItensApurados = 0;
};

} // namespace ovex
