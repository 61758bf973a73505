#pragma once
// "Transferências e Baixas do Patrimonial" (the customer's installation): the pending movements the
// customer's system left in MOVTO_IMOB_DRAVIK become write-offs and transfers of the matching
// assets, through the write-off and transfer processes. Each movement is applied and marked as
// processed in one transaction of its own: a refused one stays pending, with why, and a run after
// a failure never applies a movement twice.
#include "kestro/core/Date.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexTransfBaixaBemVantrel : public kestro::TnDMPowerParam {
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
    std::string GetSQLDadosIntegracao(kestro::db::NamedParams& params, bool comBem) const;

    std::string FTipoRequisicao;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    kestro::Date FDataIncial;
    kestro::Date FDataFinal;
    std::int64_t FContaCtb = 0;
    std::int64_t FCodigoBem = 0;
};

} // namespace ovex
