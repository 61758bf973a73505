#pragma once
// "Cancelar Aglutinação do Item": takes a merge of legacy items back as a whole. The write-offs the
// merge made on its origins (of the merge kind, on the day before the merge) go and the origins
// stand again as before; the merged item goes with its shares and, when no other item uses it, its
// object. Refused while the merged item has moved on (written off, split, transferred, merged
// again, its shares moved later), when its charges were calculated, outside the user's window and
// in a calculated month.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>

namespace ovex {

class TOvexDPCancAglutinarPatObjCtb : public kestro::TnDMPowerParam {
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
    void CancelarAglutinacao();

    std::int64_t FCodigoPatrimonioObjCtb = 0;
    int FCodigoEmpresa = 0;
    kestro::Date FDataLctoPat;
};

} // namespace ovex
