#pragma once
// The saved parameters of the posting run, as the import-settings package keeps them: every
// change of the run's panel is handed over, and a new panel of the same name starts from the
// values last chosen. Kept for the life of the program, per name ("" the run's own).
#include "pack/Export.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestro {
class TnpqPowerParam;
class TnpqParamItem;
}
namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnUtilConfigParamContabilizarBem {
public:
    static TnUtilConfigParamContabilizarBem& GetInstance(kestro::app::Context& context, std::string_view nome = "");

    void ParamChange(kestro::TnpqPowerParam& painel, kestro::TnpqParamItem& item);
    // Puts the kept values into the panel, over its defaults.
    void Restaurar(kestro::TnpqPowerParam& painel) const;
    void Limpar() { FValores.clear(); }
    const std::map<std::string, std::string>& Valores() const { return FValores; }

private:
    std::map<std::string, std::string> FValores; // upper-case alias -> text
};

} // namespace pack
