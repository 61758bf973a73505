#pragma once
// One look for the whole program: Fusion with a light palette, the same on every desktop.
class QApplication;

namespace kestro::qt {

void AplicarEstilo(QApplication& app);

} // namespace kestro::qt
