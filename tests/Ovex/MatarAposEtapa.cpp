// Linked only into the test build of the program: right after the step named in
// OVEX_TESTE_MATAR_APOS_ETAPA is committed it kills the process, so the tests can see what the
// next conversion makes of a database stopped at a step boundary; after the step named in
// OVEX_TESTE_PAUSAR_APOS_ETAPA it writes the file OVEX_TESTE_MARCA and waits a few seconds, so a
// second program can be run against a conversion under way.
#include "kestro/db/Schema.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

bool Etapa(const char* variavel, int numero) {
    const char* etapa = std::getenv(variavel);
    return etapa && std::atoi(etapa) == numero;
}

void Observar(int numero) {
    if (Etapa("OVEX_TESTE_MATAR_APOS_ETAPA", numero)) std::raise(SIGKILL);
    if (Etapa("OVEX_TESTE_PAUSAR_APOS_ETAPA", numero)) {
        if (const char* marca = std::getenv("OVEX_TESTE_MARCA")) std::ofstream(marca) << numero;
        std::this_thread::sleep_for(std::chrono::seconds(4));
    }
}

const bool gRegistrado = (kestro::db::DefinirObservadorEtapa(Observar), true);

} // namespace
