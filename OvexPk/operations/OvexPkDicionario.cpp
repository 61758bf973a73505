// The dictionary entries the library's trees number their keys by, from the moment it loads.
#include "pack/planos/DicionarioPlanos.h"

#include "kestro/app/PluginUnit.h"

KESTRO_PLUGIN_HOOK(
    DicionarioPlanos, [](kestro::app::Context& context) { pack::RegistrarDicionarioPlanos(context); },
    [](kestro::app::Context&) {})
