// The package's distribution dialog is registered by name with the legacy item register it
// serves: the write-off here and the transfers of the main plug-in reach it by that name.
#include "pack/antigo/OvexDMTransfMult.h"

#include "kestro/app/PluginUnit.h"

namespace pack {

KESTRO_REGISTER_CLASS(TOvexDMTransfMult, Register)

} // namespace pack
