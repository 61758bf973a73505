#pragma once
// "Alterar Quantidade do Bem": corrects the quantity of an asset that never moved, in the asset and
// in its allocation rows; a merge, write-off or transfer of the asset is listed and nothing changes.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPAlterarQuantidadeBem : public kestro::TnDMPowerParam {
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
