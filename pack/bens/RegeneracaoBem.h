#pragma once
// What an asset page calls after it saves: the charge and the PIS/COFINS credit regeneration of
// the asset from a date, in the caller's transaction. The services can be replaced for one
// context (a test that needs a failing regeneration); otherwise the package's own run.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <functional>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnRegeneracaoBem {
public:
    using Servico = std::function<void(kestro::app::Context&, std::int64_t codigoBem, kestro::Date data)>;

    explicit TnRegeneracaoBem(kestro::app::Context& context);

    void RegerarEncargos(std::int64_t codigoBem, kestro::Date data);
    // The asset's PIS/COFINS instalments from the month of `data`, keeping the codes typed on them.
    void RegerarCreditosDaconBem(std::int64_t codigoBem, kestro::Date data);

    // An empty service restores the package's own.
    void SetRegerarEncargos(Servico servico) { FEncargos = std::move(servico); }
    void SetRegerarCreditosDacon(Servico servico) { FCreditos = std::move(servico); }

private:
    kestro::app::Context& FContext;
    Servico FEncargos;
    Servico FCreditos;
};

PACK_API TnRegeneracaoBem& RegeneracaoBem(kestro::app::Context& context);

} // namespace pack
