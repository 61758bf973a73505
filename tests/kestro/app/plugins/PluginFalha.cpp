// Test plug-in whose second load hook fails: the first hook must be undone and the class taken back.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"

using kestro::app::Context;

class TTestePluginFalha : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

KESTRO_REGISTER_CLASS(TTestePluginFalha, Other)

KESTRO_PLUGIN_HOOK(
    Primeiro, [](Context& c) { c.GetGlobals().SetExternalVar("gTesteFalha", "carregado"); },
    [](Context& c) { c.GetGlobals().SetExternalVar("gTesteFalha", "desfeito"); })

KESTRO_PLUGIN_HOOK(
    Segundo, [](Context&) { throw kestro::Exception("funções externas indisponíveis"); }, nullptr)
