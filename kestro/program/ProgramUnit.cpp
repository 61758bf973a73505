/*
 * Keeps the units' initialisations in one list and runs them on a context, skipping empty ones.
 */
#include "kestro/program/ProgramUnit.h"

namespace kestro::program {

namespace {

// Built on the first call, so registrars in different units may run in any order.
std::vector<InicializacaoUnidade>& Lista() {
    static std::vector<InicializacaoUnidade> list;
    return list;
}

} // namespace

const std::vector<InicializacaoUnidade>& InicializacoesUnidades() { return Lista(); }

void AplicarInicializacoesUnidades(app::Context& context) {
    for (const auto& init : Lista())
        if (init) init(context);
}

UnidadeRegistrar::UnidadeRegistrar(InicializacaoUnidade init) { Lista().push_back(std::move(init)); }

} // namespace kestro::program
