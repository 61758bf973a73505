/*
 * Registers classes and makes data modules from them by name. Lookups go through an upper-case map
 * into FClasses, which keeps the order of registration. CriarDM hands out instances held in FOwned
 * and reuses them by class and instance name, while CriarDMNovo gives the caller sole ownership.
 * On release, an instance leaves FOwned before its destructor runs, because that destructor may
 * call back into the registry.
 */
#include "kestro/app/ClassRegistry.h"

#include "kestro/app/Context.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/InstanceTracker.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro::app {

ClassRegistry::ClassRegistry(Context& context) : FContext(context) {}

// Explicit, so that instances die newest first while the tables they may still query exist.
ClassRegistry::~ClassRegistry() { DestroyAllOwned(); }

void ClassRegistry::nRegisterClass(ClassInfo info) {
    if (Trim(info.Name).empty()) throw Exception("Nome de classe vazio");
    if (!info.Factory) throw Exception(fmt::format("A classe {} não tem construtor", info.Name));
    const std::string key = UpperCase(info.Name);
    if (auto it = FByName.find(key); it != FByName.end()) {
        const std::string& other = it->second->Biblioteca;
        throw Exception(other.empty() ? fmt::format("A classe {} já está registrada", info.Name)
                                      : fmt::format("A classe {} já está registrada pela biblioteca {}",
                                                    info.Name, other));
    }
    // Each ClassInfo has its own heap block, so the pointers in FByName survive growth of
    // FClasses.
    FClasses.push_back(std::make_unique<ClassInfo>(std::move(info)));
    FByName.emplace(key, FClasses.back().get());
}

void ClassRegistry::nUnRegisterClass(std::string_view name) {
    const ClassInfo* info = Find(name);
    if (!info) return;
    // Copied because info can be freed while the instances are destroyed.
    const std::string className = info->Name;
    DestroyOwnedOf(className);
    // The instances' destructors may have touched the registry; look the class up again.
    auto it = FByName.find(UpperCase(className));
    if (it == FByName.end()) return;
    ClassInfo* raw = it->second;
    FByName.erase(it);
    std::erase_if(FClasses, [raw](const auto& c) { return c.get() == raw; });
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    const std::string key = UpperCase(Trim(name));
    if (key.empty()) return nullptr;
    // An exact match wins over the one with T added: with "Foo" and "TFoo" both registered, "foo"
    // gives the first.
    if (auto it = FByName.find(key); it != FByName.end()) return it->second;
    if (auto it = FByName.find("T" + key); it != FByName.end()) return it->second;
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::Classes() const {
    std::vector<const ClassInfo*> all;
    all.reserve(FClasses.size());
    for (const auto& c : FClasses) all.push_back(c.get());
    return all;
}

const ClassInfo& ClassRegistry::FindOrThrow(std::string_view name) const {
    const ClassInfo* info = Find(name);
    if (!info) throw EClasseNaoRegistrada(name);
    return *info;
}

TnDataModulePtr ClassRegistry::Make(const ClassInfo& info, TnAction* action,
                                                  std::string_view instance) {
    // Copies: the constructor may register or unregister classes and move `info`.
    const std::string className = info.Name;
    const auto factory = info.Factory;
    // release() moves the module from the plain deleter to the one that runs Finalizar first.
    TnDataModulePtr dm(factory(FContext).release());
    if (!dm) throw Exception(fmt::format("Falha ao criar a classe {}", className));
    // Set after construction, so a module's constructor can't rely on its class name, instance
    // name or action.
    dm->FClassName = className;
    dm->FInstanceName = std::string(instance);
    dm->FAction = action;
    return dm;
}

TnDataModule& ClassRegistry::CriarDM(std::string_view name, TnAction* action, std::string_view instance) {
    const ClassInfo& info = FindOrThrow(name);
    // Compared with the registered name, so "Foo" and "TFoo" share an instance when they resolve
    // to the same class. An existing one keeps its first action; the argument is then ignored.
    for (const Owned& o : FOwned)
        if (SameText(o.ClassName, info.Name) && SameText(o.Instance, instance)) return *o.Dm;
    TnDataModulePtr dm = Make(info, action, instance);
    // Refers to the module itself, so it stays valid when dm is moved and FOwned reallocates.
    TnDataModule& ref = *dm;
    FOwned.push_back({ref.ClassName(), std::string(instance), std::move(dm)});
    return ref;
}

TnDataModulePtr ClassRegistry::CriarDMNovo(std::string_view name, TnAction* action) {
    return Make(FindOrThrow(name), action, "");
}

void ClassRegistry::DestruirDM(std::string_view name, std::string_view instance) {
    auto it = std::find_if(FOwned.begin(), FOwned.end(), [&](const Owned& o) {
        return SameClassName(o.ClassName, name) && SameText(o.Instance, instance);
    });
    if (it == FOwned.end()) return;
    // Out of the table before it dies, so its destructor sees a consistent registry.
    TnDataModulePtr dm = std::move(it->Dm);
    FOwned.erase(it);
}

void ClassRegistry::AtualizarDM(std::string_view name, std::string_view, std::int64_t key) {
    const ClassInfo* info = Find(name);
    if (!info) return;
    auto tracker = FContext.Tracker();
    // A refresh may open or close instances: work on a snapshot and skip the ones gone since.
    for (TnDataModule* dm : tracker->OfClass(info->Name))
        if (tracker->Contains(dm)) dm->Refresh(key);
}

TnDataModule* ClassRegistry::PrepararDM(std::string_view name, const NameValueList& pairs) {
    // CriarDM throws for an unknown class, hence the check. An instance that already exists is
    // repositioned, which its other users will see.
    if (!Find(name)) return nullptr;
    TnDataModule& dm = CriarDM(name);
    dm.Preparar(pairs);
    return &dm;
}

TnDataModule* ClassRegistry::FindGlobalDataModule(std::string_view name) const {
    TnDataModule* any = nullptr;
    for (const Owned& o : FOwned) {
        if (!SameClassName(o.ClassName, name)) continue;
        if (o.Instance.empty()) return o.Dm.get();
        if (!any) any = o.Dm.get();
    }
    return any;
}

bool ClassRegistry::DestruirDMDefinitivo(TnDataModule* dm) {
    if (!dm) return false;
    // Compared by address without touching *dm, so a caller-owned module just yields false.
    auto it = std::find_if(FOwned.begin(), FOwned.end(), [dm](const Owned& o) { return o.Dm.get() == dm; });
    if (it == FOwned.end()) return false;
    TnDataModulePtr doomed = std::move(it->Dm);
    FOwned.erase(it);
    return true;
}

std::vector<TnDataModule*> ClassRegistry::OpenInstances(std::string_view name) const {
    const ClassInfo* info = Find(name);
    return FContext.Tracker()->OfClass(info ? std::string_view(info->Name) : name);
}

void ClassRegistry::DestroyOwnedOf(const std::string& className) {
    // Backwards, with the index checked again, because a destructor may remove further entries:
    // with five owned, if destroying entry 4 also takes two others, two remain, indexes 3 and 2
    // are skipped and the scan goes on at 1.
    for (std::size_t i = FOwned.size(); i-- > 0;) {
        if (i >= FOwned.size() || !SameText(FOwned[i].ClassName, className)) continue;
        TnDataModulePtr doomed = std::move(FOwned[i].Dm);
        FOwned.erase(FOwned.begin() + std::ptrdiff_t(i));
    }
}

void ClassRegistry::DestroyAllOwned() {
    // Emptiness is tested again after each destruction, so entries that a destructor adds or
    // removes are covered.
    while (!FOwned.empty()) {
        TnDataModulePtr doomed = std::move(FOwned.back().Dm);
        FOwned.pop_back();
    }
}

} // namespace kestro::app
