#pragma once
// What a plug-in's entry and exit points see of the program that loads them.
//
// Every plug-in exports exactly two C functions:
//   int  KestroPluginEntry(int hostVersion, kestro::app::PluginHost* host);
//   void KestroPluginExit(kestro::app::PluginHost* host);
// The entry returns the framework version the plug-in was built against and, only when it
// matches hostVersion, hands its classes to the host and runs its load hooks. The exit point
// runs the unload hooks and takes the classes back; the loader calls it before unloading.
#include "kestro/app/ClassInfo.h"
#include "kestro/app/Export.h"

#include <string>
#include <vector>

namespace kestro::app {

class Context;

inline constexpr const char* PluginEntryName = "KestroPluginEntry";
inline constexpr const char* PluginExitName = "KestroPluginExit";

class KESTRO_APP_API PluginHost {
public:
    virtual ~PluginHost() = default;
    virtual Context& GetContext() = 0;
    // All or nothing: one name already registered refuses the whole list (reported, false).
    virtual bool RegistrarClasses(const std::vector<ClassInfo>& classes) = 0;
    virtual void DesregistrarClasses(const std::vector<ClassInfo>& classes) = 0;
    // Reports a failure of the plug-in; the loader then unloads it.
    virtual void Falha(const std::string& message) = 0;
};

using PluginEntryFn = int (*)(int, PluginHost*);
using PluginExitFn = void (*)(PluginHost*);

} // namespace kestro::app
