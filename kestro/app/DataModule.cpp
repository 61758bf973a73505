#include "kestro/app/DataModule.h"

#include "kestro/app/Context.h"
#include "kestro/app/InstanceTracker.h"

namespace kestro {

TnDataModule::TnDataModule(app::Context& context) : FContext(context), FTracker(context.Tracker()) {
    if (auto tracker = FTracker.lock()) tracker->Add(this);
}

TnDataModule::~TnDataModule() {
    if (auto tracker = FTracker.lock()) tracker->Remove(this);
}

void TnDataModule::Refresh(std::int64_t) {}

void TnDataModule::Preparar(const app::NameValueList&) {}

void TnDataModuleDeleter::operator()(TnDataModule* dm) const noexcept {
    if (!dm) return;
    try {
        dm->Finalizar();
    } catch (...) {
        // Being destroyed: there is no caller left to tell, and the instance must go anyway.
    }
    delete dm;
}

} // namespace kestro
