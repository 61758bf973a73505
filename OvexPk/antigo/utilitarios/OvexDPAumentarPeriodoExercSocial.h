#pragma once
// "Aumentar Exercício Social das Empresas": moves the end of the current fiscal year of the chosen
// companies to a later date without closing it. A company whose year already ends on or after the
// date is left as it is and named; when none of them moves, nothing is written and the run fails.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPAumentarPeriodoExercSocial : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
