#pragma once
// A grid over a data set, drawn as its manager (TnGerenteDBGrid) says: the manager's columns and
// cell colours, typing into its editable columns (Enter in the manager's Enter column moves to the
// next row of it, Shift+Enter to the previous; a pick list's values offered in a combo), sorting
// by the titles, a search over the shown columns, a row filter, and the open-register action on a
// double click or Ctrl+Enter. The grid never moves the data set's record by itself: AoMudarLinha
// tells who owns it.
#include <QTableView>

#include <functional>
#include <utility>
#include <string>

class QSortFilterProxyModel;

namespace kestro {
class TnClientDataSet;
class TnGerenteDBGrid;
namespace app {
class Context;
}
} // namespace kestro

namespace kestro::qt {

class ModeloDataSet;
class QtUserInterface;

class GradeDados : public QTableView {
public:
    // gerente may be nullptr (every field, read-only, nothing to open). Neither is owned.
    GradeDados(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QtUserInterface& ui,
               app::Context* context, QWidget* parent = nullptr);

    ModeloDataSet& Modelo() const { return *FModelo; }
    QSortFilterProxyModel& Proxy() const { return *FProxy; }
    // The data set's row (0-based) of a grid row; -1 when none.
    int LinhaDados(int gridRow) const;
    int LinhaDadosAtual() const;
    // Selects the data set's row (0-based) without telling AoMudarLinha.
    void Posicionar(int dataRow);

    // Rows containing the text in a shown column; "" shows all.
    void SetPesquisa(const QString& text);
    // Rows the filter refuses are left out (with the search); nullptr shows all.
    void SetFiltroLinha(std::function<bool(int dataRow)> filtro);
    void AplicarFiltros();

    // The person moved to another row (data-set row, 0-based).
    std::function<void(int)> AoMudarLinha;
    // A double click or Ctrl+Enter; when unset, the manager's register opens on the row.
    std::function<void(int)> AoAbrir;
    // Opens the manager's register on the data set's current row, as a double click does.
    bool AbrirCadastro();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void Abrir();

    TnClientDataSet& FDataSet;
    const TnGerenteDBGrid* FGerente;
    QtUserInterface& FUI;
    app::Context* FContext;
    ModeloDataSet* FModelo;
    QSortFilterProxyModel* FProxy;
    bool FPosicionando = false;
    std::pair<int, int> FAntesReset{-1, -1};
};

} // namespace kestro::qt
