#pragma once
// What the cancellations of the legacy movements share: the items a movement created must not
// have moved on before they are taken back, and they go with everything that hangs on them.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

// Raises EnParam on "pCodigoPatrimonioObjCtb" when one of the items has moved on since `data`:
// an item was made from it (a partial write-off, a transfer), it was merged into another, it was
// written off, or its shares were moved on a later date. `cancelar` names what the person cancels first ("a
// transferência"), as the message says.
PACK_API void VerificarItensCriados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens,
                                    kestro::Date data, const std::string& cancelar);

// Whether charges were calculated for any of the items (PATRIMONIOENCCTB).
PACK_API bool TemEncargosApurados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens);

// Deletes the items with their shares, charge percentages and charges, in the caller's transaction.
PACK_API void ExcluirItensCriados(kestro::app::Context& context, int empresa, const std::vector<std::int64_t>& itens);

// The item's credit end back to its object's (PATRIMONIOOBJ.DATAFINALCRED), which its write-off ended.
PACK_API void RestaurarFimCredito(kestro::app::Context& context, int empresa, std::int64_t item);

} // namespace pack
