#pragma once
// Classes by name (case ignored, leading "T" optional) and the instances made from them.
#include "kestro/app/ClassInfo.h"
#include "kestro/app/Export.h"
#include "kestro/core/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestro::app {

// A class asked for by name that no loaded library registered: a function this installation does
// not have. The message names the class for the operator; a window tells the person
// OvexSFuncaoIndisponivel instead.
class EClasseNaoRegistrada : public Exception {
public:
    explicit EClasseNaoRegistrada(std::string_view name)
        : Exception("Classe não registrada: " + std::string(name)), FClasse(name) {}
    const std::string& Classe() const { return FClasse; }

private:
    std::string FClasse;
};

class Context;
class TnAction;

class KESTRO_APP_API ClassRegistry {
public:
    explicit ClassRegistry(Context& context);
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Refuses an empty name, a class without factory and a name already registered.
    void nRegisterClass(ClassInfo info);
    // Destroys the framework-owned instances of the class first; an unknown name does nothing.
    void nUnRegisterClass(std::string_view name);

    const ClassInfo* Find(std::string_view name) const;
    bool IsRegistered(std::string_view name) const { return Find(name) != nullptr; }
    // In order of registration.
    std::vector<const ClassInfo*> Classes() const;

    // The named instance, made once and owned here, until DestruirDM releases it.
    TnDataModule& CriarDM(std::string_view name, TnAction* action = nullptr, std::string_view instance = "");
    // A new instance the caller owns.
    TnDataModulePtr CriarDMNovo(std::string_view name, TnAction* action = nullptr);
    // Releases (and frees) the framework-owned instance; nothing when there is none.
    void DestruirDM(std::string_view name, std::string_view instance = "");
    // Refresh(key) on every live instance of the class, owned here or by callers.
    void AtualizarDM(std::string_view name, std::string_view text, std::int64_t key);
    // The shared instance (instance name ""), positioned by the pairs; nullptr for an unknown class.
    TnDataModule* PrepararDM(std::string_view name, const NameValueList& pairs = {});
    // A framework-owned instance of the class (the unnamed one first); nullptr when none.
    TnDataModule* FindGlobalDataModule(std::string_view name) const;
    // Destroys a framework-owned instance; false for nullptr or an instance the framework does not own.
    bool DestruirDMDefinitivo(TnDataModule* dm);

    // Live instances of a class, owned here or by callers, oldest first.
    std::vector<TnDataModule*> OpenInstances(std::string_view name) const;
    // Destroys every framework-owned instance, newest first.
    void DestroyAllOwned();

private:
    struct Owned {
        std::string ClassName;
        std::string Instance;
        TnDataModulePtr Dm;
    };

    const ClassInfo& FindOrThrow(std::string_view name) const;
    TnDataModulePtr Make(const ClassInfo& info, TnAction* action, std::string_view instance);
    void DestroyOwnedOf(const std::string& className);

    Context& FContext;
    std::vector<std::unique_ptr<ClassInfo>> FClasses;
    std::unordered_map<std::string, ClassInfo*> FByName; // upper-case name
    std::vector<Owned> FOwned;                            // in order of creation
};

} // namespace kestro::app
