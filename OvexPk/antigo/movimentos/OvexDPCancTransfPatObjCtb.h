#pragma once
// "Cancelar Transferência do Item por Conta Contábil": takes back a ledger-account transfer as a
// whole. The items it created (TIPOENTRADA 3, made from the item, dated on the transfer) go with
// their shares, and the item's write-off by that transfer goes, so the item stands again as it
// stood before. Refused while a created item has moved on, outside the user's posting window or
// the fiscal year, and in a calculated month.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex {

class TOvexDPCancTransfPatObjCtb : public kestro::TnDMPowerParam {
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
    void CancelarTransfCtb();

    int FCodigoEmpresa = 0;
    std::int64_t FCodigoPatrimonioObjCtb = 0;
    kestro::Date FDataTransf;
    std::vector<std::int64_t> FCriados;
};

} // namespace ovex
