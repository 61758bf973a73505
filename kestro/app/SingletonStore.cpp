/*
 * Holds singletons as untyped pointers in creation order, each with the function that deletes it.
 * Get brackets a constructor with BeginCreate and EndCreate, and FCreating exposes cycles between
 * types.
 */
#include "kestro/app/SingletonStore.h"

#include "kestro/core/Exception.h"

#include <algorithm>
#include <dlfcn.h>
#include <fmt/format.h>

namespace kestro::app {

void* SingletonStore::Find(std::type_index key) const {
    for (const Entry& e : FEntries)
        if (e.Key == key) return e.Object;
    return nullptr;
}

void SingletonStore::Insert(std::type_index key, void* object, void (*deleter)(void*)) {
    try {
        FEntries.push_back({key, object, deleter});
    } catch (...) {
        deleter(object);
        throw;
    }
}

// Indirect cycles are caught too: if A asks for B and B asks for A, A is still listed.
void SingletonStore::BeginCreate(std::type_index key) {
    // A constructor that asks for its own type would recurse until the stack gives out.
    if (std::find(FCreating.begin(), FCreating.end(), key) != FCreating.end())
        throw Exception(fmt::format("Dependência circular ao criar {}", key.name()));
    FCreating.push_back(key);
}

// Get calls this after a failed constructor as well, so the type can be tried again.
void SingletonStore::EndCreate(std::type_index key) {
    auto it = std::find(FCreating.begin(), FCreating.end(), key);
    if (it != FCreating.end()) FCreating.erase(it);
}

void SingletonStore::Clear() {
    // A destructor may ask for another singleton; keep going until none is left.
    while (!FEntries.empty()) {
        // Removed before deletion, so a destructor that calls back never finds its own entry.
        Entry e = FEntries.back();
        FEntries.pop_back();
        e.Deleter(e.Object);
    }
}

void SingletonStore::ClearFromLibrary(const void* base) {
    if (!base) return;
    for (std::size_t i = FEntries.size(); i-- > 0;) {
        // A deleter may have removed further entries, leaving the index past the end.
        if (i >= FEntries.size()) continue;
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(FEntries[i].Deleter), &info) == 0 || info.dli_fbase != base)
            continue;
        Entry e = FEntries[i];
        FEntries.erase(FEntries.begin() + std::ptrdiff_t(i));
        e.Deleter(e.Object);
    }
}

} // namespace kestro::app
