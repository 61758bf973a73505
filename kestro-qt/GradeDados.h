#pragma once
// A grid over a data set, drawn as its manager (TnGerenteDBGrid) says: the manager's columns,
// bands and cell colours, typing into its editable columns (Enter in the manager's Enter column
// moves to the next row of it, Shift+Enter to the previous; a pick list's values, or a coded
// column's captions, offered in a combo), sorting by the titles, a search over the shown columns,
// a row filter, and the open-register action on a double click or Ctrl+Enter. The grid never
// moves the data set's record by itself: AoMudarLinha tells who owns it.
//
// Where the manager's options allow (TnOpcoesCxGrid), the titles' menu (a right click on them)
// chooses the columns shown ("Escolher colunas..."), groups the rows by a column with totals per
// group, filters by a column's text and exports what is shown to CSV or XLSX; columns are moved by
// dragging their titles (within their bands); the layout is kept per user.
#include <QTableView>

#include <functional>
#include <vector>
#include <utility>
#include <string>

class QMenu;
class QSortFilterProxyModel;
class QTimer;

namespace kestro {
class TnClientDataSet;
class TnGerenteDBGrid;
namespace app {
class Context;
}
} // namespace kestro

namespace kestro::qt {

class CabecalhoBandas;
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

    // --- what the titles' menu does (the manager's options permitting)
    // The band titles over the columns (nullptr without a manager).
    CabecalhoBandas* Cabecalho() const { return FCabecalho; }
    QMenu* MenuTitulos() const { return FMenuTitulos; }
    // The column (model column) the menu was opened on.
    void SetColunaMenu(int coluna) { FColunaMenu = coluna; }
    void Agrupar(const std::string& campo);
    void Desagrupar();
    void FiltrarColuna(const std::string& campo, const QString& texto);
    void MostrarColuna(const std::string& campo, bool mostrar);
    bool ColunaVisivel(const std::string& campo) const;
    // The shown columns' fields, in the order shown.
    std::vector<std::string> ColunasMostradas() const;
    // Writes what is shown (CSV, or XLSX by the name); the rows written.
    int Exportar(const std::string& arquivo);
    // First, previous, next and last row buttons, for the manager's navigator.
    QWidget* CriarNavegador(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void Abrir();
    void AbrirMenuTitulos(const QPoint& pos);
    void EscolherColunas();
    void PedirFiltro();
    void PedirExportacao();
    void AplicarLayout();
    void AgendarLayout();
    void GuardarLayout();
    void AtualizarTitulosGrupo();
    void AjustarColunas();

    TnClientDataSet& FDataSet;
    const TnGerenteDBGrid* FGerente;
    QtUserInterface& FUI;
    app::Context* FContext;
    ModeloDataSet* FModelo;
    QSortFilterProxyModel* FProxy;
    bool FPosicionando = false;
    std::pair<int, int> FAntesReset{-1, -1};
    CabecalhoBandas* FCabecalho = nullptr;
    QMenu* FMenuTitulos = nullptr;
    QTimer* FTimerLayout = nullptr;
    int FColunaMenu = -1;
    bool FOrdenavel = true;
    bool FAplicandoLayout = false;
    bool FLayoutAplicado = false;
    std::vector<std::string> FOcultas; // fields the person hid
};

} // namespace kestro::qt
