#pragma once
// "Limpar Apuração dos Encargos": deletes the legacy charges calculated in a range of months for
// the chosen companies, with the record of those months, each company in its own write; refused
// for a company whose calculations go on after the range, so the months stay gap-free.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPLimparApuracaoEncargos : public kestro::TnDMPowerParam {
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
    // True when the company was cleared.
    bool LimparEmpresa(int empresa, kestro::TnMsgNode* no);

    kestro::Date FCompetInicial;
    kestro::Date FCompetFinal;
};

} // namespace ovex
