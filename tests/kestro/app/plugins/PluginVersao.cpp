// Test plug-in built against another framework version (see tests.cmake).
#include "kestro/app/PluginUnit.h"

class TTestePluginVersao : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

KESTRO_REGISTER_CLASS(TTestePluginVersao, Other)
