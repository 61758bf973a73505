/*
 * Registers the cost-centre move as a Process class of the plugin.
 */
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjCCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDPTransfPatObjCCusto, Process)

} // namespace ovex
