/*
 * Registers the location share list as a lookup, by class name.
 */
#include "OvexPk/antigo/movimentos/OvexDCTransfPatObjLFisico.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDCTransfPatObjLFisico, Lookup)

} // namespace ovex
