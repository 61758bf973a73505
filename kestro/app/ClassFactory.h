#pragma once
// The ClassInfo of a class: built from its Context& constructor and, when it has one, its static
// GerarPrincAction(ActionList&, const ModuleSet&, Context&). An abstract base is registered by
// name too (its variants' callers find it), but creating it is an error that names it.
#include "kestro/app/Action.h"
#include "kestro/app/ClassInfo.h"
#include "kestro/app/DataModule.h"
#include "kestro/core/Exception.h"

#include <memory>
#include <string>
#include <type_traits>

namespace kestro::app {

template <class T> ClassInfo MakeClassInfo(std::string name, ClassKind kind) {
    static_assert(std::is_base_of_v<TnDataModule, T>, "a class created by name derives from TnDataModule");
    ClassInfo info;
    info.Name = std::move(name);
    info.Kind = kind;
    if constexpr (std::is_abstract_v<T>)
        info.Factory = [nome = info.Name](Context&) -> std::unique_ptr<TnDataModule> {
            throw Exception("A classe " + nome + " é a base de outras e não pode ser criada por si.");
        };
    else
        info.Factory = [](Context& context) -> std::unique_ptr<TnDataModule> { return std::make_unique<T>(context); };
    if constexpr (requires(ActionList& list, const ModuleSet& modules, Context& context) {
                      T::GerarPrincAction(list, modules, context);
                  })
        info.GerarPrincAction = [](ActionList& list, const ModuleSet& modules, Context& context) {
            T::GerarPrincAction(list, modules, context);
        };
    return info;
}

} // namespace kestro::app
