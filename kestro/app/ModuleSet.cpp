/*
 * Tests whether two module sets overlap; an empty set on either side meets nothing.
 */
#include "kestro/app/ModuleSet.h"

namespace kestro::app {

bool ModuleSet::Meets(const ModuleSet& other) const {
    for (int m : FModules)
        if (other.Contains(m)) return true;
    return false;
}

} // namespace kestro::app
