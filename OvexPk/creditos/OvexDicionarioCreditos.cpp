// The credit utilities' panels read the tax-situation codes from the same entries as the pages.
#include "pack/creditos/CstPisCofins.h"

#include "kestro/app/PluginUnit.h"

KESTRO_PLUGIN_HOOK(
    DicionarioCreditosOperacoes,
    [](kestro::app::Context& context) { pack::RegistrarDicionarioCreditos(context); },
    [](kestro::app::Context&) {})
