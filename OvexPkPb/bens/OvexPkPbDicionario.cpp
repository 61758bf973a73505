// The dictionary entries the library's registers number their keys by, from the moment it loads.
#include "pack/bens/DicionarioBens.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/planos/DicionarioPlanos.h"

#include "kestro/app/PluginUnit.h"

KESTRO_PLUGIN_HOOK(
    DicionarioBens, [](kestro::app::Context& context) {
        pack::RegistrarDicionarioBens(context);
        pack::RegistrarDicionarioPlanos(context);
    },
    [](kestro::app::Context&) {})

KESTRO_PLUGIN_HOOK(
    DicionarioObjetos, [](kestro::app::Context& context) { pack::RegistrarDicionarioObjetos(context); },
    [](kestro::app::Context&) {})
