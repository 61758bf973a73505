#pragma once
// TOvexServicosTransferencia: the transfer of an asset to another branch, ledger account, cost
// centre or physical location, and its cancellation; in the caller's transaction behind a
// savepoint, every check before the first write, every refusal raised.
#include "pack/Export.h"
#include "pack/movimentos/InfoMovimento.h"

#include <cstdint>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TOvexServicosTransferencia {
public:
    explicit TOvexServicosTransferencia(kestro::app::Context& context) : FContext(context) {}

    // Moves every open allocation whose place differs from the destination: closes it the day
    // before, opens its twin at the destination from the date and records one transfer row each,
    // all under one operation. An account of 0 keeps each allocation's; a cost centre or location
    // not given keeps the allocation's where the destination branch uses them. Returns the
    // operation's key.
    std::int64_t EFetuarTranferencia(std::int64_t codigoBem, const ITransferenciaInfo& info);

    // Undoes the transfer operation: destination allocations removed, origins reopened.
    void CancelarTransferencia(std::int64_t codigoBem, std::int64_t codigoControleOperacao);

private:
    kestro::app::Context& FContext;
};

} // namespace pack
