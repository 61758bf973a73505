#pragma once
// "Recálculo de Encargo": rebuilds the charges of the chosen assets of one company from a month
// on, one regeneration per asset, all of them in one write that stands or falls together.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPRecalculoEncargo : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    void CarregarInfoRecalculo();
    void ValidarPeriodoContabilizado() const;
    std::string PegarSQLBens() const;
    kestro::TnFraProgresso& Progresso() { return GetProgresso(); }

    int FCodigoEmpresa = 0;
    std::string FBens;
    kestro::Date FPeriodoInicial;
};

} // namespace ovex
