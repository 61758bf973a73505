#pragma once
// Base of the windows that show one data module (process, register). The main window places them
// in its window list, or in a modal dialog, and ends the module's use when the window goes.
#include <QWidget>

namespace kestro {
class TnDataModule;
}

namespace kestro::qt {

class QtUserInterface;

class JanelaModulo : public QWidget {
public:
    JanelaModulo(TnDataModule& dm, QtUserInterface& ui, QWidget* parent = nullptr)
        : QWidget(parent), FDm(dm), FUI(ui) {}

    TnDataModule& Modulo() const { return FDm; }
    QtUserInterface& UI() const { return FUI; }

    // False keeps the window open (a run going on, an edit not saved); may ask the person.
    virtual bool PodeFechar() { return true; }
    // A modal window's answer: what the person confirmed.
    virtual bool Confirmado() const { return true; }
    // The module's use ends with its window (a process's DataModuleDestroy).
    virtual void Encerrar() {}

protected:
    TnDataModule& FDm;
    QtUserInterface& FUI;
};

} // namespace kestro::qt
