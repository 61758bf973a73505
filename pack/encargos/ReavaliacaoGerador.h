#pragma once
// The revaluation generator: the corporate value still to depreciate, spread over the asset's
// allocations in force on a date (in memory), and the writer of what it changed. It changes no
// charge by itself; its callers regenerate them.
#include "pack/Export.h"
#include "pack/bens/RepositorioBem.h"

#include "kestro/core/Date.h"

#include <memory>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API IGeradorReavaliacao {
public:
    virtual ~IGeradorReavaliacao() = default;
    // VALORSOCIETARIO of the allocations in force on `data` := `valor` split by their VALOR; the
    // last one takes the remainder, so the shares add up to `valor` to the cent.
    virtual void Gerar(IBem& bem, kestro::Date data, double valor) = 0;
    // Back to the base of the corporate configuration the change at `data` replaced: VS − VR,
    // less VALORRESIDUALENCARGO when that configuration itself came from an earlier change.
    virtual void Cancelar(IBem& bem, kestro::Date data) = 0;
};

class PACK_API TOvexFactoryGerador {
public:
    static std::unique_ptr<IGeradorReavaliacao> GerarorReavaliacao(kestro::app::Context& context);
};

// Writes VALORSOCIETARIO of every allocation of the asset whose stored value differs, in the
// caller's transaction (its own when there is none).
PACK_API void SalvarValoresSocietarios(kestro::app::Context& context, const IBem& bem);

} // namespace pack
