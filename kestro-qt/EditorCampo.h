#pragma once
// The editor of one register field, chosen by the control the register gives it: text, integer,
// number, date with a calendar, month/year, date-time, combo (yes/no and the dictionary's lists),
// memo, lookup with its search button. Mostrar shows the current record's value; Confirmar hands
// what the person typed to the field, which converts and checks it.
#include "kestro/data/FormDefinition.h"

#include <QWidget>

class QLabel;

#include <functional>
#include <string>

namespace kestro {
class TnField;
class TnFrmCadastro;
} // namespace kestro

namespace kestro::qt {

class QtUserInterface;

class EditorCampo : public QWidget {
public:
    EditorCampo(TnFrmCadastro& form, const std::string& field, QtUserInterface& ui, QWidget* parent = nullptr);

    const std::string& Campo() const { return FCampo; }
    QWidget* Controle() const { return FControle; }
    // What the code shown names in its lookup (a lookup field's); "" when none or not a lookup.
    QString Descricao() const;
    TnEditor Tipo() const { return FTipo; }

    // Shows the record's value; unless forcar, text typed and not yet confirmed stays.
    void Mostrar(bool forcar = true);
    // Whether the text differs from what Mostrar put in.
    bool Alterado() const;
    // "" when the field took the value (or nothing changed); otherwise the field's refusal.
    // A data set browsing goes into edit first, as typing into a bound control does.
    std::string Confirmar();

    // Told when the person finished with the editor; and when it got the focus.
    std::function<void(EditorCampo&)> AoConfirmar;
    std::function<void(EditorCampo&)> AoEntrar;
    // Told what the editor refused to take as it was typed (a text past the field's length).
    std::function<void(EditorCampo&, const std::string&)> AoAvisar;

private:
    void Montar(QtUserInterface& ui);
    std::string TextoAtual() const;
    TnField& Field() const;
    void Terminou();
    void MostrarDescricao();

    TnFrmCadastro& FForm;
    std::string FCampo;
    TnEditor FTipo;
    int FDecimais;
    QWidget* FControle = nullptr;
    std::string FMostrado;
    bool FMostrando = false;
    bool FConfirmando = false;
    bool FTerminado = false; // the leave was told; cleared when the person comes back or types
    QLabel* FDescricao = nullptr;
    std::string FChaveDescricao; // the code and filter the description was read for
};

// A field's value as its editor shows it: numbers with the field's decimals when that loses
// nothing, otherwise exactly; dates as dd/mm/yyyy, months as mm/yyyy.
std::string TextoCampo(const Value& value, TnEditor kind, int decimals);

} // namespace kestro::qt
