#pragma once
// For the units of the program itself (the executable, not a plug-in): what each unit installs
// into the application context before the framework starts, e.g. the after-conversion hook.
//
//   KESTRO_PROGRAM_INIT(OvexJobCadastro, [](kestro::app::Context& c) { c.SetDepoisConverter(...); })
//
// The list is filled at static initialisation, before main, and only read afterwards.
#include <functional>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro::program {

using InicializacaoUnidade = std::function<void(app::Context&)>;

// In order of static initialisation.
const std::vector<InicializacaoUnidade>& InicializacoesUnidades();
// Runs each unit's initialisation on the context; a failure propagates.
void AplicarInicializacoesUnidades(app::Context& context);

struct UnidadeRegistrar {
    explicit UnidadeRegistrar(InicializacaoUnidade init);
};

} // namespace kestro::program

#define KESTRO_PROGRAM_INIT(Name, Init)                                                                    \
    namespace {                                                                                            \
    const ::kestro::program::UnidadeRegistrar kestroProgramUnit_##Name{Init};                              \
    }
