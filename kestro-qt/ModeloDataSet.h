#pragma once
// A grid's model over a client data set: the visible rows, copied from a second cursor so the
// grid never moves the data set's own record, and read again (coalesced) when the data set tells
// of a change. Numbers are shown as 1.234,56 (or in the column's format), dates as dd/mm/yyyy;
// sorting compares the values. The person's filters by column leave rows out, and grouping by
// columns puts a line before each group with its totals (AgruparLinhas): the model's rows are
// then the lines shown, each a row of the data set (LinhaDataSet) or a group's line.
#include "kestro/core/Value.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestro/data/AgrupamentoGrade.h"
#include "kestro/data/GerenteDBGrid.h"

namespace kestro {
class TnClientDataSet;
class TnField;
} // namespace kestro

namespace kestro::qt {

class ModeloDataSet : public QAbstractTableModel {
public:
    explicit ModeloDataSet(TnClientDataSet& dataSet, QObject* parent = nullptr);
    // Drawn as the manager says: its visible columns (the data set's visible fields when it has
    // none), its cell colours, its editable columns. Not owned; nullptr: every field, read-only.
    ModeloDataSet(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QObject* parent = nullptr);
    ~ModeloDataSet() override;

    void Recarregar();
    // Only these fields, in this order (empty: every field); a field's stored codes may show as
    // captions (a combo's "1" as "Sim").
    using Legendas = std::map<std::string, std::string>;
    void SetColunas(std::vector<std::string> fields, std::map<std::string, Legendas> captions = {});
    // The value of a line shown (a group's line: its total under a summed column, else Null).
    const Value& Valor(int row, int column) const;
    // The data set's row (0-based) of a line shown; -1 for a group's line.
    int LinhaDataSet(int row) const;
    // The line shown of a data set's row; -1 when filtered out.
    int LinhaModelo(int dataRow) const;
    bool EhGrupo(int row) const { return LinhaDataSet(row) < 0 && row >= 0 && row < rowCount(); }
    // The group's line; nullptr for a row.
    const TnLinhaAgrupada* Grupo(int row) const;
    // Rows of the data set, before filters and groups.
    int LinhasDataSet() const { return int(FLinhas.size()); }
    // The columns the rows are grouped by, in order; empty: no groups.
    void SetAgrupamento(std::vector<std::string> campos);
    const std::vector<std::string>& Agrupamento() const { return FAgrupamento; }
    // Only rows whose column shows a text containing `texto` (case ignored); "" drops the filter.
    void SetFiltroColuna(const std::string& campo, const QString& texto);
    void LimparFiltros();
    const std::map<std::string, QString>& Filtros() const { return FFiltros; }
    // The captions a column of codes offers (empty: a column typed freely).
    std::vector<QString> LegendasColuna(int column) const;
    // The columns a group's text runs across: those before the first summed one.
    int ColunasTextoGrupo() const;
    const std::string& Campo(int column) const { return FCampos.at(std::size_t(column)); }
    int Coluna(std::string_view field) const; // -1 when not shown
    // The whole row (a data set's row), every field of the data set (hidden ones included), as
    // the hooks get it.
    TnLinhaGrade Linha(int dataRow) const;
    // The title the manager's title hook gives the data set's row; "" for a row that is no title.
    const std::string& TituloLinha(int dataRow) const;
    // Every field of the data set, in order (what each row of Linhas holds).
    const std::vector<std::string>& TodosCampos() const { return FTodosCampos; }
    const std::vector<Values>& Linhas() const { return FLinhas; }
    // The columns a title runs across: those before the first that keeps its figure (all of them
    // when none does).
    int ColunasTextoTitulo() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed cell goes to its row of the data set (edit, value, post); a refusal is told through
    // AoRecusar and the row stays as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    std::function<void(const std::string&)> AoRecusar;
    // Only rows that contain the text in a shown column (case and accents as typed); "" all rows.
    // A line shown; a group's line contains its own text.
    bool LinhaContem(int row, const QString& text) const;

private:
    // How the manager's hook draws the cell.
    TnEstiloCelula Estilo(const QModelIndex& index) const;
    // A boolean field the manager lets the person change: drawn and changed as a tick box.
    bool Marcavel(int column) const;
    // The cell's row edited with the value and posted; a refusal goes to AoRecusar.
    bool Gravar(const QModelIndex& index, const std::function<Value(const TnField&)>& valor);
    const TnGerenteDBGrid* FGerente = nullptr;
    TnClientDataSet& FDataSet;
    int FLink = 0;
    bool FAgendado = false;
    std::vector<std::string> FEscolhidos;
    std::map<std::string, Legendas> FLegendas; // by field name as given
    std::vector<const Legendas*> FLegendaColuna;
    std::vector<std::string> FCampos;  // shown, in order
    std::vector<std::size_t> FIndices; // of each shown column in the whole row
    std::vector<std::string> FTitulos;
    std::vector<std::string> FTodosCampos;
    std::vector<Values> FLinhas; // whole rows
    std::vector<std::string> FTitulosLinha; // per row; empty when the manager has no title hook
    std::vector<std::string> FAgrupamento;
    std::map<std::string, QString> FFiltros;
    std::vector<TnLinhaAgrupada> FExibicao; // the lines shown
    std::vector<int> FModeloDeDados;       // data row -> line shown, -1 when filtered out
    void MontarExibicao();
    QString TextoCelula(int dataRow, int column) const;
};

// Sorts by the values themselves (numbers as numbers, dates as dates), not by their text.
class OrdemDataSet : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace kestro::qt
