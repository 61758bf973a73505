#pragma once
// Every live instance of a class created by name, owned by the framework or by a caller, so that
// AtualizarDM reaches them all. Held by shared pointer: an instance that outlives its context
// finds the tracker gone and does not touch it.
#include "kestro/app/Export.h"

#include <string_view>
#include <vector>

namespace kestro {
class TnDataModule;
}

namespace kestro::app {

class KESTRO_APP_API InstanceTracker {
public:
    void Add(TnDataModule* dm) { FLive.push_back(dm); }
    void Remove(TnDataModule* dm);
    bool Contains(const TnDataModule* dm) const;
    // Live instances of a class (case ignored, leading "T" optional), oldest first.
    std::vector<TnDataModule*> OfClass(std::string_view className) const;

private:
    std::vector<TnDataModule*> FLive;
};

} // namespace kestro::app
