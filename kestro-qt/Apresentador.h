#pragma once
// The window that draws a data module: a process's parameter window, a register's window, or a
// page saying the class has no window.
#include <memory>

class QWidget;

namespace kestro {
class TnDataModule;
}

namespace kestro::qt {

class JanelaModulo;
class QtUserInterface;

std::unique_ptr<JanelaModulo> CriarJanelaModulo(TnDataModule& dm, QtUserInterface& ui);

} // namespace kestro::qt
