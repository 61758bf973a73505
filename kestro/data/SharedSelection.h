#pragma once
// Selection values the connection shares with every register it opens ("CODIGOBEM" of the asset
// on screen, "CODIGODOCUMENTOFISCAL"): a detail page's selection text names them. One per
// context: context.Singleton<TnSelecaoCompartilhada>().
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"

#include <map>
#include <string>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace kestro {

class KESTRO_DATA_API TnSelecaoCompartilhada {
public:
    TnSelecaoCompartilhada() = default;
    explicit TnSelecaoCompartilhada(app::Context&) {}

    // Names compared without regard to case; Null removes the value.
    void Set(std::string_view name, Value value);
    // Null when never set.
    Value Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    void Clear() { FValues.clear(); }

private:
    std::map<std::string, Value> FValues; // upper-case name
};

} // namespace kestro
