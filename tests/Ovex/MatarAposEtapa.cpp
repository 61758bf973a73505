// Linked only into the test build of the program: it kills the process right after the step
// named in OVEX_TESTE_MATAR_APOS_ETAPA is committed, so the tests can see what the next
// conversion makes of a database stopped at a step boundary.
#include "kestro/db/Schema.h"

#include <csignal>
#include <cstdlib>

namespace {

void Matar(int numero) {
    const char* etapa = std::getenv("OVEX_TESTE_MATAR_APOS_ETAPA");
    if (etapa && std::atoi(etapa) == numero) std::raise(SIGKILL);
}

const bool gRegistrado = (kestro::db::DefinirObservadorEtapa(Matar), true);

} // namespace
