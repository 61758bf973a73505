#pragma once
// "Transferir Bem": moves an asset, as of a date, to another branch and, optionally, another
// ledger account, cost centre and physical location, through the package's transfer service in
// one transaction. The batch transfer runs it once per asset, without its form, into its own tree.
#include "pack/bens/RepositorioBem.h"

#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <memory>

namespace ovex {

class TOvexDPTransferirPatBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    std::int64_t CodigoBem();

    std::shared_ptr<pack::IBem> FBem;
};

} // namespace ovex
