/*
 * Registers the physical location transfer as a Process; no logic here.
 */
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjLFisico.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDPTransfPatObjLFisico, Process)

} // namespace ovex
