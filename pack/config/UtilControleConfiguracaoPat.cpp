/*
 * Holds one company's flag, read in SetCodigoEmpresa and then answered from memory, so a changed
 * setting shows only after the company is set again.
 */
#include "pack/config/UtilControleConfiguracaoPat.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

namespace pack {

TnUtilControleConfiguracaoPat::TnUtilControleConfiguracaoPat(kestro::app::Context& context)
    : FContext(context) {}

void TnUtilControleConfiguracaoPat::IniciarVariaveis() {
    FCodigoEmpresa = 0;
    FPermiteDepreciacaoRetroativa = false;
}

void TnUtilControleConfiguracaoPat::SetCodigoEmpresa(int empresa) {
    // Queried before either field is assigned, so a failed read leaves the former company and its
    // flag together.
    const kestro::Value flag =
        FContext.Db().PegarValorCampo("CFGEMPRESAPAT", "DEPRECIACAORETROATIVA",
                                      "CODIGOEMPRESA = :CODIGOEMPRESA", {{"CODIGOEMPRESA", empresa}});
    FCodigoEmpresa = empresa;
    FPermiteDepreciacaoRetroativa = detail::FlagLigada(flag);
}

} // namespace pack
