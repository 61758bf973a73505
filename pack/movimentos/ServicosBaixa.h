#pragma once
// TOvexServicosBaixa: the write-off of an asset (loss, sale, return) and its cancellation. Each
// runs in the caller's transaction 1 (its own when there is none) behind a savepoint, checks
// everything before its first write and raises its refusal: a failure leaves nothing behind,
// whatever the caller does afterwards.
#include "pack/Export.h"
#include "pack/movimentos/InfoMovimento.h"

#include <cstdint>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TOvexServicosBaixa {
public:
    explicit TOvexServicosBaixa(kestro::app::Context& context) : FContext(context) {}

    // A total write-off writes off every open allocation at its own quantity and value and sets
    // the asset's situation; a partial one (FormaBaixa 2) writes off part of the asset's only
    // open allocation and opens the remainder the next day. A positive `chaveLctoFisSai` links
    // that outgoing fiscal entry's document to the asset. Returns the operation's key.
    std::int64_t EfetuarBaixa(std::int64_t codigoBem, const IBaixaInfo& info, std::int64_t chaveLctoFisSai);

    // Undoes the write-off operation: allocations reopened, remainder removed, situation back to
    // what it was, documents unlinked, charges and credits regenerated.
    void CancelarBaixa(std::int64_t codigoBem, std::int64_t codigoControleOperacao);

    // No other write-off operation of the same asset on the same day has a greater key; an
    // operation that is no write-off answers false.
    bool EhUltimaBaixaDoDia(std::int64_t codigoControleOperacao) const;

private:
    kestro::app::Context& FContext;
};

} // namespace pack
