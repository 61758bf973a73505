#pragma once
// Writes a generated group into the suite's entry tables (LCTOCTB, LCTOGER) and the module's
// link to the assets and rule lines (PATTABELACTBLCTOCTB), in the caller's transaction.
#include "pack/Export.h"
#include "pack/contabilizacao/GrupoLancamento.h"

#include <cstdint>

namespace kestro::app {
class Context;
}

namespace pack {

// The next accounting transaction number of the company (one sequence for the whole database);
// the two other arguments are kept for the callers' form and not used.
PACK_API std::int64_t PegarProximaTransacao(kestro::app::Context& context, int empresa, int = -1, int = -1);

class PACK_API TOvexRespositorioContabilizacao {
public:
    // Entries written. Each entry gets its LCTOCTB key from GEN_CHAVELCTOCTB (and so its
    // [CHAVELANCAMENTO]), and the entries of one event one transaction number.
    static int GravarGrupoLancamentos(kestro::app::Context& context, TGrupoLancamento& grupo);
};

} // namespace pack
