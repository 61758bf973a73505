#pragma once
// What an expression's identifiers refer to: the fields of a register's current row or the
// parameters of a panel. Names reach the scope upper-cased; a scope resolves them without regard
// to case (PTIPOENCARGO names the parameter "pTipoEncargo").
#include "kestro/core/Value.h"

#include <string_view>

namespace kestro::expr {

class Scope {
public:
    virtual ~Scope() = default;
    virtual kestro::Value Get(std::string_view name) const = 0;
    virtual bool Has(std::string_view name) const = 0;
    // The evaluator asks through this one; a scope that can answer with a single lookup overrides it.
    virtual bool TryGet(std::string_view name, kestro::Value& out) const {
        if (!Has(name)) return false;
        out = Get(name);
        return true;
    }
};

} // namespace kestro::expr
