#pragma once
// What the registry knows of a class created by name.
#include "kestro/app/Export.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestro {
class TnDataModule;

// Runs Finalizar, then deletes: a destructor cannot reach the derived class's own last step.
struct KESTRO_APP_API TnDataModuleDeleter {
    void operator()(TnDataModule* dm) const noexcept;
};
using TnDataModulePtr = std::unique_ptr<TnDataModule, TnDataModuleDeleter>;
// The same ownership over a derived class (a process, a register).
template <class T> using TnPtr = std::unique_ptr<T, TnDataModuleDeleter>;

}

namespace kestro::app {

class ActionList;
class Context;

enum class ClassKind { Register, Lookup, Process, Form, Other };

using NameValueList = std::vector<std::pair<std::string, Value>>;

struct ClassInfo {
    std::string Name;       // "TOvexDMPatBem"
    std::string Biblioteca; // the plug-in that holds it ("OvexPkPb"); empty for classes of the program
    ClassKind Kind = ClassKind::Other;
    std::function<std::unique_ptr<TnDataModule>(Context&)> Factory;
    // Builds the class's menu actions for the module set handed in; may be empty.
    std::function<void(ActionList&, const ModuleSet&, Context&)> GerarPrincAction;
};

} // namespace kestro::app
