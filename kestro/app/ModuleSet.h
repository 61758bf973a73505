#pragma once
// A set of module numbers of the suite (0 people, 1, 2, 4 fiscal, 6, 7, 12 assets...).
#include "kestro/app/Export.h"

#include <initializer_list>
#include <set>

namespace kestro::app {

inline constexpr int ModuloPessoas = 0;
inline constexpr int ModuloFiscal = 4;
inline constexpr int ModuloPatrimonio = 12;

class KESTRO_APP_API ModuleSet {
public:
    ModuleSet() = default;
    ModuleSet(std::initializer_list<int> modules) : FModules(modules) {}

    bool Contains(int module) const { return FModules.count(module) != 0; }
    // A class's module set meets the set handed in when they share at least one module.
    bool Meets(const ModuleSet& other) const;
    bool Empty() const { return FModules.empty(); }
    void Include(int module) { FModules.insert(module); }
    void Exclude(int module) { FModules.erase(module); }
    const std::set<int>& Modules() const { return FModules; }
    bool operator==(const ModuleSet&) const = default;

private:
    std::set<int> FModules;
};

} // namespace kestro::app
