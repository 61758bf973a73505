// Test plug-in that declares a class another plug-in already registers.
#include "kestro/app/PluginUnit.h"

class TTestePluginB : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

class TTesteComum : public kestro::TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

KESTRO_REGISTER_CLASS(TTestePluginB, Process)
KESTRO_REGISTER_CLASS(TTesteComum, Other)
