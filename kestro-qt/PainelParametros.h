#pragma once
// The parameter panel of a process: one row per item (caption with its required mark, editor,
// the item's error), redrawn from the model after every change (values, enabled, required,
// visible). A value the item refuses stays in the editor with its error beside it and the focus.
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;

namespace kestro {
class TnpqPowerParam;
}

namespace kestro::qt {

class EditorParametro;
class QtUserInterface;

class PainelParametros : public QWidget {
public:
    PainelParametros(TnpqPowerParam& panel, QtUserInterface& ui, QWidget* parent = nullptr);
    ~PainelParametros() override;

    EditorParametro* Editor(std::string_view alias) const;
    // The caption shown for an item ("Empresa *" when required and enabled).
    QString Rotulo(std::string_view alias) const;
    // The error shown beside an item; empty when none.
    QString Erro(std::string_view alias) const;

    // Hands every editor's text to its item, as leaving each would; false (focus on the first
    // refused one) when an item refused its value.
    bool ConfirmarTodos();
    // An error of the run tied to a parameter: shown beside it, with the focus.
    void MostrarErro(std::string_view alias, const std::string& message);
    void LimparErros();
    void Redesenhar();

private:
    struct Linha {
        EditorParametro* Editor;
        QLabel* Rotulo;
        QLabel* Erro;
    };
    const Linha* Achar(std::string_view alias) const;
    void Confirmado(EditorParametro& editor);

    QtUserInterface& FUI;
    TnpqPowerParam& FPanel;
    std::vector<Linha> FLinhas;
};

} // namespace kestro::qt
