#pragma once
// A scope over a plain list of named values: a parameter panel's values, a job's arguments, tests.
#include "kestro/core/Text.h"
#include "kestro/expr/Scope.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace kestro::expr {

class MapScope : public Scope {
public:
    MapScope() = default;
    MapScope(std::initializer_list<std::pair<const std::string, kestro::Value>> values) : FValues(values) {}

    void Set(std::string_view name, kestro::Value value);
    void Remove(std::string_view name);

    kestro::Value Get(std::string_view name) const override;
    bool Has(std::string_view name) const override;
    bool TryGet(std::string_view name, kestro::Value& out) const override;

private:
    std::map<std::string, kestro::Value, kestro::NoCaseLess> FValues;
};

} // namespace kestro::expr
