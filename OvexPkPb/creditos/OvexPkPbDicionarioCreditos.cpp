// The dictionary entries of the credit and fiscal-document pages, from the moment the library loads.
#include "pack/creditos/CstPisCofins.h"

#include "kestro/app/PluginUnit.h"

KESTRO_PLUGIN_HOOK(
    DicionarioCreditos, [](kestro::app::Context& context) { pack::RegistrarDicionarioCreditos(context); },
    [](kestro::app::Context&) {})
