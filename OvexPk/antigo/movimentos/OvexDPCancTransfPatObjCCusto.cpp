/*
 * Registers the cost-centre cancellation as a Process class of the plugin.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjCCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDPCancTransfPatObjCCusto, Process)

} // namespace ovex
