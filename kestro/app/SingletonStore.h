#pragma once
// Per-context singletons (the business package's configuration controls and the like): made on
// first use with T(Context&), destroyed with the context, newest first.
#include "kestro/app/Export.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace kestro::app {

class Context;

class KESTRO_APP_API SingletonStore {
public:
    SingletonStore() = default;
    ~SingletonStore() { Clear(); }
    SingletonStore(const SingletonStore&) = delete;
    SingletonStore& operator=(const SingletonStore&) = delete;

    template <class T> T& Get(Context& context) {
        const std::type_index key(typeid(T));
        if (void* found = Find(key)) return *static_cast<T*>(found);
        BeginCreate(key);
        std::unique_ptr<T> made;
        try {
            made = std::make_unique<T>(context);
        } catch (...) {
            EndCreate(key);
            throw;
        }
        EndCreate(key);
        T* raw = made.get();
        Insert(key, made.get(), &Delete<T>);
        made.release();
        return *raw;
    }

    bool Empty() const { return FEntries.empty(); }
    void Clear();
    // Destroys the singletons whose type's code lives in the shared object mapped at `base`
    // (a plug-in about to be unloaded).
    void ClearFromLibrary(const void* base);

private:
    struct Entry {
        std::type_index Key;
        void* Object;
        void (*Deleter)(void*);
    };
    template <class T> static void Delete(void* p) { delete static_cast<T*>(p); }

    void* Find(std::type_index key) const;
    void Insert(std::type_index key, void* object, void (*deleter)(void*));
    void BeginCreate(std::type_index key);
    void EndCreate(std::type_index key);

    std::vector<Entry> FEntries; // in order of creation
    std::vector<std::type_index> FCreating;
};

} // namespace kestro::app
