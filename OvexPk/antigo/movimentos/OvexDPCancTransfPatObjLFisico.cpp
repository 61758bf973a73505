/*
 * Registers the physical-location cancellation as a Process class of the plugin.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjLFisico.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDPCancTransfPatObjLFisico, Process)

} // namespace ovex
