#pragma once
// "Cancelar Aglutinação Bens": undoes the merge that created the asset named: the merged assets
// come back as they were before it, the asset the merge created goes, all in one transaction.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPCancelarAglutinacaoBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

};

} // namespace ovex
