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

// The transaction counter of one run: numbers taken from GEN_TRANSCTB a block at a time, so a run
// of many events does not ask the database for each one. Numbers left in a block when the counter
// is reset or dropped are never used (a gap, never a repeat).
class PACK_API TnControleTransacao {
public:
    explicit TnControleTransacao(kestro::app::Context& context, int bloco = 256);
    // Another company drops what is left of the block.
    void SetCodigoEmpresa(int empresa);
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    std::int64_t PegarProximaTransacao();
    void ResetCache();

private:
    kestro::app::Context& FContext;
    std::int64_t FBloco;
    int FCodigoEmpresa = 0;
    std::int64_t FProxima = 0, FUltima = 0;
};

class PACK_API TOvexRespositorioContabilizacao {
public:
    // Entries written. Each entry gets its LCTOCTB key from GEN_CHAVELCTOCTB (and so its
    // [CHAVELANCAMENTO]), and the entries of one event one transaction number.
    static int GravarGrupoLancamentos(kestro::app::Context& context, TGrupoLancamento& grupo);
};

} // namespace pack
