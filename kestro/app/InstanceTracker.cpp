/*
 * Searches a plain list of live instances, kept in creation order and not owned.
 */
#include "kestro/app/InstanceTracker.h"

#include "kestro/app/Action.h"
#include "kestro/app/DataModule.h"

#include <algorithm>

namespace kestro::app {

void InstanceTracker::Remove(TnDataModule* dm) {
    auto it = std::find(FLive.begin(), FLive.end(), dm);
    if (it != FLive.end()) FLive.erase(it);
}

bool InstanceTracker::Contains(const TnDataModule* dm) const {
    return std::find(FLive.begin(), FLive.end(), dm) != FLive.end();
}

// The result is a copy, so creating or destroying instances while walking it is possible; Contains
// tells whether a pointer in it is still live.
std::vector<TnDataModule*> InstanceTracker::OfClass(std::string_view className) const {
    std::vector<TnDataModule*> found;
    for (TnDataModule* dm : FLive)
        if (SameClassName(dm->ClassName(), className)) found.push_back(dm);
    return found;
}

} // namespace kestro::app
