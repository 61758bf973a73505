#pragma once
// The users' asset posting window (DATAINICIALLCTOUSU to DATAFINALLCTOUSU of the company's
// CFGEMPRESAPAT row): entries dated outside it are refused. A company without a window, or a
// field without a date, passes.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string_view>

namespace kestro {
class TnClientDataSet;
}
namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnControleUsuarioPat {
public:
    explicit TnControleUsuarioPat(kestro::app::Context& context) : FContext(context) {}

    // The date in `field` of the data set's current row, for the row's CODIGOEMPRESA (the
    // current company when the data set has none); raises EnField on the field when outside.
    void ValidarAcaoUsuarioPat(const kestro::TnClientDataSet& ds, std::string_view field) const;
    // The same for a date of a company; raises kestro::Exception.
    void ValidarData(int codigoEmpresa, kestro::Date data) const;

private:
    kestro::app::Context& FContext;
};

} // namespace pack
