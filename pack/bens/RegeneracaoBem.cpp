/*
 * Forwards each regeneration to the service set on this object or, when that is empty, to the
 * package's static one. The choice is made on each call, so a replacement takes effect from the
 * next one.
 */
#include "pack/bens/RegeneracaoBem.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/creditos/OvexServicosDACON.h"

#include "kestro/app/Context.h"

namespace pack {

TnRegeneracaoBem::TnRegeneracaoBem(kestro::app::Context& context) : FContext(context) {}

void TnRegeneracaoBem::RegerarEncargos(std::int64_t codigoBem, kestro::Date data) {
    if (FEncargos)
        FEncargos(FContext, codigoBem, data);
    else
        TOvexServicos::RegerarEncargos(FContext, codigoBem, data);
}

void TnRegeneracaoBem::RegerarCreditosDaconBem(std::int64_t codigoBem, kestro::Date data) {
    if (FCreditos)
        FCreditos(FContext, codigoBem, data);
    else
        TOvexServicosDACON::RegerarCreditosDaconBem(FContext, codigoBem, data);
}

TnRegeneracaoBem& RegeneracaoBem(kestro::app::Context& context) {
    // Callers sharing a context share this object, and so any service replaced on it.
    return context.Singleton<TnRegeneracaoBem>();
}

} // namespace pack
