#pragma once
// For the units of a plug-in: declare the classes the plug-in registers and the hooks it runs at
// load and unload. The lists live in the plug-in itself (PluginEntry.cpp is compiled into every
// plug-in, with hidden visibility), so two plug-ins never share them.
//
//   KESTRO_REGISTER_CLASS(TOvexDMPatBem, Register);
//   KESTRO_PLUGIN_HOOK(FuncoesExternas, [](Context& c) { ... }, [](Context& c) { ... });
#include "kestro/app/ClassFactory.h"

#include <functional>
#include <vector>

namespace kestro::app::plugin {

struct PluginHook {
    std::function<void(Context&)> OnLoad;
    std::function<void(Context&)> OnUnload;
};

std::vector<ClassInfo>& LocalClasses();
std::vector<PluginHook>& LocalHooks();

struct ClassRegistrar {
    explicit ClassRegistrar(ClassInfo info) { LocalClasses().push_back(std::move(info)); }
};

struct HookRegistrar {
    HookRegistrar(std::function<void(Context&)> onLoad, std::function<void(Context&)> onUnload) {
        LocalHooks().push_back({std::move(onLoad), std::move(onUnload)});
    }
};

} // namespace kestro::app::plugin

// At namespace scope, in the class's own namespace; Kind is one of ClassKind's names.
#define KESTRO_REGISTER_CLASS(Class, Kind)                                                                 \
    namespace {                                                                                            \
    const ::kestro::app::plugin::ClassRegistrar kestroClassRegistrar_##Class{                              \
        ::kestro::app::MakeClassInfo<Class>(#Class, ::kestro::app::ClassKind::Kind)};                      \
    }

#define KESTRO_PLUGIN_HOOK(Name, OnLoad, OnUnload)                                                         \
    namespace {                                                                                            \
    const ::kestro::app::plugin::HookRegistrar kestroPluginHook_##Name{OnLoad, OnUnload};                  \
    }
