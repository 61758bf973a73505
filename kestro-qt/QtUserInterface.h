#pragma once
// The dialogs logic asks for, drawn with Qt: questions with the framework's button captions,
// messages, input boxes, file dialogs and modal forms. Every dialog of the front end goes through
// Executar, so a test can answer them as a person would (SetResponder) without a modal loop.
#include "kestro/ui/UserInterface.h"

#include <QStringList>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kestro::app {
class Context;
}

namespace kestro::qt {

class QtUserInterface : public ui::UserInterface {
public:
    // The dialog is shown, handed to the responder, and whatever it leaves open counts as cancelled.
    using Responder = std::function<void(QDialog&)>;

    explicit QtUserInterface(QWidget* parent = nullptr) : FParent(parent) {}

    // The window dialogs are centred on (the main window once it exists); not owned.
    void SetParent(QWidget* parent) { FParent = parent; }
    QWidget* Parent() const { return FParent; }
    void SetResponder(Responder responder) { FResponder = std::move(responder); }
    // The application the windows work in: lookups create their registers there. Not owned.
    void SetContext(app::Context* context) { FContext = context; }
    app::Context* Context() const { return FContext; }

    // Runs a dialog modally, or through the responder; QDialog::Accepted or Rejected.
    int Executar(QDialog& dialog) const;

protected:
    int DoMessageDlg(const std::string& text, ui::TipoDlg type, const std::vector<ui::Botao>& buttons,
                     int defaultButton) override;
    void DoShowMessage(const std::string& text) override;
    std::optional<std::string> DoInputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& defaultText) override;
    std::optional<std::string> DoOpenFileDialog(const std::string& filter, const std::string& title) override;
    std::optional<std::string> DoSaveFileDialog(const std::string& filter, const std::string& defaultName,
                                                const std::string& title) override;
    bool DoShowModal(ui::FormModel& form) override;

private:
    std::optional<std::string> FileDialog(bool save, const std::string& filter, const std::string& defaultName,
                                          const std::string& title);

    QWidget* FParent;
    Responder FResponder;
    app::Context* FContext = nullptr;
};

// The "OK" (btnOK) and "Cancelar" (btnCancelar) buttons of a dialog, tied to its accept and reject;
// OK is the default button unless okPadrao is false (a dialog where Enter does other work).
QDialogButtonBox* CriarBotoesOkCancelar(QDialog& dialog, bool okPadrao = true);

// "Arquivo Texto(*.txt)|*.txt|Todos|*.*" as Qt's name filters ("Arquivo Texto (*.txt)", "Todos (*.*)").
QStringList FiltrosQt(const std::string& filter);

} // namespace kestro::qt
