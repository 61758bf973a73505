/*
 * Functions are kept in a map under their name, each with the owner that registered it, so they
 * can be removed singly or by owner. Registering refuses a blank name, a missing implementation or
 * a name already taken. Call runs a function through FindFunction, which other code can also use
 * to get the function itself.
 */
#include "kestro/expr/FunctionRegistry.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro::expr {

void FunctionRegistry::RegisterFunction(std::string_view name, ExprFunction function,
                                        std::string_view owner) {
    if (Trim(name).empty()) throw kestro::Exception("Nome da função de expressão não informado");
    if (!function)
        throw kestro::Exception(fmt::format("Função de expressão \"{}\" registrada sem implementação", name));
    // An existing entry is never replaced; to change a function, unregister it first. The owner,
    // when there is one, is named in the error.
    auto it = FFunctions.find(name);
    if (it != FFunctions.end()) {
        if (it->second.FOwner.empty())
            throw kestro::Exception(fmt::format("Função de expressão \"{}\" já registrada", name));
        throw kestro::Exception(
            fmt::format("Função de expressão \"{}\" já registrada por \"{}\"", name, it->second.FOwner));
    }
    std::string key(name);
    FFunctions.emplace(key, Entry{key, std::string(owner), std::move(function)});
}

bool FunctionRegistry::UnregisterFunction(std::string_view name) {
    auto it = FFunctions.find(name);
    if (it == FFunctions.end()) return false;
    FFunctions.erase(it);
    return true;
}

// Returns how many were removed. An empty owner matches the functions registered without one.
std::size_t FunctionRegistry::UnregisterOwner(std::string_view owner) {
    return std::erase_if(FFunctions, [&](const auto& item) { return item.second.FOwner == owner; });
}

bool FunctionRegistry::HasFunction(std::string_view name) const {
    return FFunctions.find(name) != FFunctions.end();
}

// The pointer leads into the map entry, so it must not be used after that function is
// unregistered. An unknown name gives nullptr here, while Call throws.
const ExprFunction* FunctionRegistry::FindFunction(std::string_view name) const {
    auto it = FFunctions.find(name);
    return it == FFunctions.end() ? nullptr : &it->second.FFunction;
}

kestro::Value FunctionRegistry::Call(std::string_view name, const std::vector<std::string>& args) const {
    const ExprFunction* function = FindFunction(name);
    if (!function) throw kestro::Exception(fmt::format("Função de expressão \"{}\" não registrada", name));
    return (*function)(args);
}

std::vector<std::string> FunctionRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(FFunctions.size());
    // The names come in the map's own order, not that of registration.
    for (const auto& item : FFunctions)
        names.push_back(item.second.FName);
    return names;
}

} // namespace kestro::expr
