#pragma once
// "Limpar Contabilização dos Encargos": deletes the legacy posting's entries of a company, its
// chosen branches, a range of months and the chosen kinds, after the backup question, in one
// transaction; a sale or a loss takes its written-off charges, an entry its cost-centre lines.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <string>

namespace ovex {

class TOvexDPLimparContabilizacao : public kestro::TnDMPowerParam {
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
    void DepoisConfigurar(kestro::ui::FormModel& form) override;

private:
    int FCodigoEmpresa = 0;
    kestro::Date FCompetInicial, FCompetFinal;
    std::string FLetras;
};

} // namespace ovex
