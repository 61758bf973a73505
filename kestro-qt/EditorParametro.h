#pragma once
// The editor of one parameter item, chosen by its kind: spin for a company or branch, interval
// text when several, date with a calendar, month/year, combo, check list, yes/no, file and folder
// with a browse button, text, integer, number, memo. Mostrar puts the item's value in the editor;
// Confirmar hands what the person typed to the item, which converts and checks it.
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace kestro {
class TnpqParamItem;
}

namespace kestro::qt {

class QtUserInterface;

class EditorParametro : public QWidget {
public:
    EditorParametro(TnpqParamItem& item, QtUserInterface& ui, QWidget* parent = nullptr);

    TnpqParamItem& Item() const { return FItem; }
    // The control that takes the focus and the typing.
    QWidget* Controle() const { return FControle; }

    void Mostrar();
    bool TemLookup() const { return FBotaoLookup; }
    // What the code shown names in the item's lookup; "" when none or not a single code.
    QString Descricao() const;
    // "" when the item took the value (or nothing changed); otherwise the item's refusal.
    std::string Confirmar();
    // Told after the person finished with the editor (changed it and left, picked, checked).
    void SetAoConfirmar(std::function<void(EditorParametro&)> handler) { FAoConfirmar = std::move(handler); }
    // Told what the editor refused to take as it was typed (a text past the item's length).
    void SetAoAvisar(std::function<void(EditorParametro&, const std::string&)> handler) {
        FAoAvisar = std::move(handler);
    }

private:
    void Montar();
    QLineEdit* CriarLinha();
    void AdicionarBotao(const QString& text, std::function<void()> onClick);
    // An item bound to a lookup (its own class or its dictionary's; a company or a branch by its
    // kind) gets a button that picks its value(s) there, restricted by the panel's company where the
    // code is unique within a company and by the item's LookupFilter; put shows the pick.
    void AdicionarLookup(std::function<void(const std::string&)> put);
    void Terminou();
    void MostrarDescricao();
    std::string TextoAtual() const;

    TnpqParamItem& FItem;
    QtUserInterface& FUI;
    QWidget* FControle = nullptr;
    std::string FMostrado; // what Mostrar put in, so leaving untouched changes nothing
    bool FMostrando = false;
    bool FBotaoLookup = false;
    QLabel* FDescricao = nullptr;
    std::string FLookupClasse, FLookupColuna;
    std::string FCodigoDescrito; // the code the description was read for
    bool FDescricaoLida = false;
    std::function<void(EditorParametro&)> FAoConfirmar;
    std::function<void(EditorParametro&, const std::string&)> FAoAvisar;
};

} // namespace kestro::qt
