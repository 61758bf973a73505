#pragma once
// A page of a consultation's form whose grids show the process's own lists (a TnFonteGrades): the
// lists' grids fill the page, the totals grids (named with "Tot") sit below them in a short strip
// without titles, each drawn by its grid manager; the page's tab is shown only while the process
// says so, looked at again after every change of its lists.
class QTabWidget;
class QWidget;

namespace kestro {
class TnDataModule;
namespace ui {
struct FormControl;
class FormModel;
} // namespace ui
} // namespace kestro

namespace kestro::qt {

class QtUserInterface;

// nullptr when no grid of the page is bound to a list of the module. The caller adds the widget to
// `abas` as the page's tab.
QWidget* CriarPaginaGrades(TnDataModule& dm, const ui::FormModel& form, const ui::FormControl& page,
                           QTabWidget& abas, QtUserInterface& ui);

} // namespace kestro::qt
