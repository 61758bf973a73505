#pragma once
// The functions an expression reaches through EXTERNO("NAME", [args]). Plug-ins register theirs
// when they load, under their own owner tag, and take them back with UnregisterOwner before they
// unload, so no expression can call into a library that is gone. One registry per application
// context; names are matched without regard to case.
#include "kestro/core/Value.h"
#include "kestro/core/Text.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::expr {

// Receives the evaluated arguments as the texts a person reads, in the order written.
using ExprFunction = std::function<kestro::Value(const std::vector<std::string>& args)>;

class FunctionRegistry {
public:
    // Throws kestro::Exception for a blank name, an empty function or a name already registered.
    void RegisterFunction(std::string_view name, ExprFunction function, std::string_view owner = {});
    // False when the name was not registered.
    bool UnregisterFunction(std::string_view name);
    // Removes every function registered under the owner tag; gives how many went away.
    std::size_t UnregisterOwner(std::string_view owner);

    bool HasFunction(std::string_view name) const;
    // nullptr when not registered.
    const ExprFunction* FindFunction(std::string_view name) const;
    // Throws kestro::Exception naming the function when it is not registered.
    kestro::Value Call(std::string_view name, const std::vector<std::string>& args) const;
    // Names as registered, in name order.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string FName;
        std::string FOwner;
        ExprFunction FFunction;
    };
    std::map<std::string, Entry, kestro::NoCaseLess> FFunctions;
};

} // namespace kestro::expr
