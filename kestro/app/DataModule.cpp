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

} // namespace kestro
