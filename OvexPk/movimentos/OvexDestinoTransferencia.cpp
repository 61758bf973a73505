/*
 * Holds the one rule by which both transfer panels switch their cost centre and location
 * parameters on or off.
 */
#include "movimentos/OvexDestinoTransferencia.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/core/Text.h"

namespace ovex {

void HabilitarDestinoPorFilial(kestro::TnDMPowerParam& processo, const kestro::TnpqParamItem& alterado) {
    // Other parameters have no effect here. A change of either one recomputes both switches,
    // because the settings are looked up by company and branch together.
    if (!kestro::SameText(alterado.Alias(), "pCodigoEmpresa") &&
        !kestro::SameText(alterado.Alias(), "pCodigoEstab"))
        return;
    kestro::TnpqPowerParam& p = processo.npqPowerParam();
    const int empresa = int(p.Param("pCodigoEmpresa").AsInteger());
    const int estab = int(p.Param("pCodigoEstab").AsInteger());
    const pack::TnDMControleEstab& controle = pack::ControleEstab(processo.GetContext());
    p.Param("pCodigoCentroCusto").SetEnabled(controle.AsBoolean(empresa, estab, "UTILCENTROCUSTO"));
    p.Param("pCodigoLocalFisico").SetEnabled(controle.AsBoolean(empresa, estab, "UTILLOCALFISICO"));
}

} // namespace ovex
