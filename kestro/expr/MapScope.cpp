/*
 * Keeps named values in one map and finds them by string_view, so a std::string is built just when
 * Set adds a new name.
 */
#include "kestro/expr/MapScope.h"

namespace kestro::expr {

void MapScope::Set(std::string_view name, kestro::Value value) {
    auto it = FValues.find(name);
    // Replacing a value leaves the key as it was first written.
    if (it != FValues.end())
        it->second = std::move(value);
    else
        FValues.emplace(std::string(name), std::move(value));
}

void MapScope::Remove(std::string_view name) {
    auto it = FValues.find(name);
    if (it != FValues.end()) FValues.erase(it);
}

kestro::Value MapScope::Get(std::string_view name) const {
    auto it = FValues.find(name);
    return it == FValues.end() ? kestro::Value() : it->second;
}

bool MapScope::Has(std::string_view name) const {
    return FValues.find(name) != FValues.end();
}

// A miss leaves out untouched; Get gives a default Value instead.
bool MapScope::TryGet(std::string_view name, kestro::Value& out) const {
    auto it = FValues.find(name);
    if (it == FValues.end()) return false;
    out = it->second;
    return true;
}

} // namespace kestro::expr
