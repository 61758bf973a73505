/*
 * Registers the cost-centre share list as a lookup, by class name.
 */
#include "OvexPk/antigo/movimentos/OvexDCTransfPatObjCCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

KESTRO_REGISTER_CLASS(TOvexDCTransfPatObjCCusto, Lookup)

} // namespace ovex
