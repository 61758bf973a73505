// Compiled into every plug-in (not into the framework): the plug-in's own lists of classes and
// hooks, and its one entry and one exit point.
#include "kestro/app/PluginHost.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/app/Version.h"

#include <exception>
#include <string>

#ifndef KESTRO_PLUGIN_FRAMEWORK_VERSION
#define KESTRO_PLUGIN_FRAMEWORK_VERSION ::kestro::app::FrameworkVersion
#endif

namespace kestro::app::plugin {

std::vector<ClassInfo>& LocalClasses() {
    static std::vector<ClassInfo> classes;
    return classes;
}

std::vector<PluginHook>& LocalHooks() {
    static std::vector<PluginHook> hooks;
    return hooks;
}

namespace {

std::string Motivo(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "erro desconhecido";
    }
}

// Unload hooks of the first `count` hooks, newest first; every failure is reported.
void Descarregar(PluginHost& host, std::size_t count) {
    auto& hooks = LocalHooks();
    for (std::size_t i = count; i-- > 0;) {
        if (!hooks[i].OnUnload) continue;
        try {
            hooks[i].OnUnload(host.GetContext());
        } catch (...) {
            host.Falha("Falha ao descarregar: " + Motivo(std::current_exception()));
        }
    }
}

} // namespace
} // namespace kestro::app::plugin

extern "C" __attribute__((visibility("default"))) int KestroPluginEntry(int hostVersion,
                                                                        kestro::app::PluginHost* host) {
    using namespace kestro::app::plugin;
    const int version = KESTRO_PLUGIN_FRAMEWORK_VERSION;
    // A host of another version would read our types with its own layout: touch nothing.
    if (hostVersion != version || host == nullptr) return version;
    try {
        if (!host->RegistrarClasses(LocalClasses())) return version;
    } catch (...) {
        host->Falha("Falha ao registrar as classes: " + Motivo(std::current_exception()));
        return version;
    }
    auto& hooks = LocalHooks();
    std::size_t ran = 0;
    try {
        for (; ran < hooks.size(); ++ran)
            if (hooks[ran].OnLoad) hooks[ran].OnLoad(host->GetContext());
    } catch (...) {
        host->Falha("Falha ao iniciar: " + Motivo(std::current_exception()));
        Descarregar(*host, ran);
        host->DesregistrarClasses(LocalClasses());
    }
    return version;
}

extern "C" __attribute__((visibility("default"))) void KestroPluginExit(kestro::app::PluginHost* host) {
    using namespace kestro::app::plugin;
    if (host == nullptr) return;
    Descarregar(*host, LocalHooks().size());
    try {
        host->DesregistrarClasses(LocalClasses());
    } catch (...) {
        host->Falha("Falha ao desregistrar as classes: " + Motivo(std::current_exception()));
    }
}
