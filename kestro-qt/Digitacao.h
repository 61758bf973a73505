#pragma once
// What every editor of a field or parameter does with typing, shared by the register pages and the
// parameter panels: dates through an input mask whose text is selected on entry, the mouse wheel
// left to the page unless the control has the focus, and the error line beside its editor in a
// place of its own beside it.
#include <QString>

#include <functional>

class QCalendarWidget;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace kestro::qt {

enum class Mascara { Data, MesAno, DataHora };

// "00/00/0000", "00/0000", "00/00/0000 00:00:00": typed digits only, the separators in place; the
// whole text is selected when the editor gets the focus, so typing replaces it.
void AplicarMascara(QLineEdit& edit, Mascara mascara);
// The whole text selected once the editor has the focus (after the click that placed the cursor),
// so typing replaces a value already there.
void SelecionarTudoAoEntrar(QLineEdit& edit);
// `aviso` is told "O campo aceita no máximo n caracteres." when a key or a paste would go past the
// editor's length, which drops what does not fit.
void AvisarLimite(QLineEdit& edit, std::function<void(const QString&)> aviso);
// The text as the person typed it, trimmed; empty when a masked editor holds no digit ("__/__/____").
QString TextoDigitado(const QLineEdit& edit);
// The calendar a date editor drops below its row: the day clicked goes into `edit` as
// "dd/mm/aaaa" and `escolhido` is told. Owned by `dono`; Abrir shows it under `dono`.
struct Calendario {
    QMenu* Menu;
    QCalendarWidget* Mes;
    void Abrir(QWidget& dono) const;
};
Calendario CriarCalendario(QWidget& dono, QLineEdit& edit, std::function<void()> escolhido);
// The wheel changes a combo or number only while it has the focus; otherwise it scrolls the page.
void SemRodaSemFoco(QWidget& control);
// The error label of the row `row` of a grid of "caption, editor" rows: beside the editor, its
// room kept while hidden; a long text wraps in its column, the row growing to show it whole.
QLabel* CriarLinhaErro(QGridLayout& grid, int row, QWidget* parent, const QString& name);
void MostrarLinhaErro(QLabel& label, const QString& text);

} // namespace kestro::qt
