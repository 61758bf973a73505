#pragma once
// Base of every class created by name: registers, lookups, processes and their forms.
#include "kestro/app/ClassInfo.h"
#include "kestro/app/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestro::app {
class Context;
class TnAction;
class InstanceTracker;
class ClassRegistry;
} // namespace kestro::app

namespace kestro {

class KESTRO_APP_API TnDataModule {
public:
    explicit TnDataModule(app::Context& context);
    virtual ~TnDataModule();
    TnDataModule(const TnDataModule&) = delete;
    TnDataModule& operator=(const TnDataModule&) = delete;

    // The registered name ("TOvexDMPatBem"); empty for an instance not created by name.
    const std::string& ClassName() const { return FClassName; }
    // The instance name given to CriarDM; empty for CriarDMNovo.
    const std::string& InstanceName() const { return FInstanceName; }
    app::Context& GetContext() const { return FContext; }
    // The action the instance was opened with, if any.
    app::TnAction* GetAction() const { return FAction; }

    // AtualizarDM: reload what the instance shows; key = company, 0 for every company.
    virtual void Refresh(std::int64_t key);
    // PrepararDM: position the shared instance by the name/value pairs handed in.
    virtual void Preparar(const app::NameValueList& pairs);
    // The last step of the instance's use, run once right before it is destroyed (registers and
    // processes run their DataModuleDestroy here). Whoever destroys an instance goes through
    // TnDataModulePtr, which calls it.
    virtual void Finalizar() {}

private:
    friend class app::ClassRegistry;
    app::Context& FContext;
    std::weak_ptr<app::InstanceTracker> FTracker;
    std::string FClassName;
    std::string FInstanceName;
    app::TnAction* FAction = nullptr;
};

} // namespace kestro
