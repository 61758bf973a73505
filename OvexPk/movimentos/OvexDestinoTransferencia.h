#pragma once
// The destination part of the transfer panels (single and batch): the cost centre and location
// are offered only where the chosen company and branch use them.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

// "pCodigoEmpresa" or "pCodigoEstab" changed: enable "pCodigoCentroCusto" and
// "pCodigoLocalFisico" by the branch's settings (a text that is no number reads as 0).
void HabilitarDestinoPorFilial(kestro::TnDMPowerParam& processo, const kestro::TnpqParamItem& alterado);

} // namespace ovex
