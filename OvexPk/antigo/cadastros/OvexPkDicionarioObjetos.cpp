// The dictionary entries the legacy registers number their keys by, from the moment the library loads.
#include "pack/antigo/ObjetoPat.h"

#include "kestro/app/PluginUnit.h"

KESTRO_PLUGIN_HOOK(
    DicionarioObjetosLegado, [](kestro::app::Context& context) { pack::RegistrarDicionarioObjetos(context); },
    [](kestro::app::Context&) {})
