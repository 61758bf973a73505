#pragma once
// "Limpar Contabilização dos Bens": deletes the entries the module posted for a company, a range
// of months and chosen branches, of both item structures, with the posted-period records of
// those branches, all in one transaction.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPLimparContabilizacaoBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void ValidarDado() override;
    void Executar() override;
    // The origin condition: the letter in the key's twelfth place, one of the module's nine.
    static std::string MontarFiltroOrigem();

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void CarregarDatas();
    int FCodigoEmpresa = 0;
    kestro::Date FDataInicial, FDataFinal;
};

} // namespace ovex
