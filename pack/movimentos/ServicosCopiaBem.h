#pragma once
// TOvexServicosCopiaBem: a new asset copied from another with everything that hangs on it
// (allocations, depreciation and credit configurations, credit instalments, purchase documents,
// group details, typed previous balances), its charges computed afresh. A copy is a new asset, not
// a movement of its source: it carries none of the source's operations (write-off, return or
// merge situation, fiscal-entry key, operation control of its documents), each allocation row
// gets a key of its own and its origin points at the copy of the row it came from, never at the
// source's rows. In the caller's transaction behind a savepoint.
#include "pack/Export.h"

#include "kestro/core/Value.h"

#include <cstdint>
#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TCopiaBem {
    std::int64_t NumeroBem = 0;
    int Adicao = 0;
    kestro::Value Descricao;       // null: the source's
    kestro::Value NumeroChapeira;  // null: none
    bool ManterChapeira = false;   // true: the source's tag number instead
};

class PACK_API TOvexServicosCopiaBem {
public:
    explicit TOvexServicosCopiaBem(kestro::app::Context& context) : FContext(context) {}

    // Gives the new asset's key.
    std::int64_t CopiarBem(std::int64_t codigoBemOrigem, const TCopiaBem& copia);

private:
    kestro::app::Context& FContext;
};

} // namespace pack
