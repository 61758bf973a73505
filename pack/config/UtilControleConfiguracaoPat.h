#pragma once
// The company setting the depreciation configuration page reads for itself: whether a
// depreciation may start before the acquisition (DEPRECIACAORETROATIVA). Not a singleton: the
// page owns its instance and sets the company it shows.
#include "pack/Export.h"

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnUtilControleConfiguracaoPat {
public:
    explicit TnUtilControleConfiguracaoPat(kestro::app::Context& context);

    // Back to no company: the flag answers false.
    void IniciarVariaveis();
    void SetCodigoEmpresa(int empresa);
    int GetCodigoEmpresa() const { return FCodigoEmpresa; }
    // False for a company without a configuration row.
    bool PermiteDepreciacaoRetroativa() const { return FPermiteDepreciacaoRetroativa; }

private:
    kestro::app::Context& FContext;
    int FCodigoEmpresa = 0;
    bool FPermiteDepreciacaoRetroativa = false;
};

} // namespace pack
