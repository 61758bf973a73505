#pragma once
// A grid's model over a client data set: the visible rows, copied from a second cursor so the
// grid never moves the data set's own record, and read again (coalesced) when the data set tells
// of a change. Numbers are shown as 1.234,56, dates as dd/mm/yyyy; sorting compares the values.
#include "kestro/core/Value.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <functional>
#include <map>
#include <string>
#include <vector>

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
    const Value& Valor(int row, int column) const {
        return FLinhas.at(std::size_t(row)).at(FIndices.at(std::size_t(column)));
    }
    const std::string& Campo(int column) const { return FCampos.at(std::size_t(column)); }
    int Coluna(std::string_view field) const; // -1 when not shown
    // The whole row, every field of the data set (hidden ones included), as the hooks get it.
    TnLinhaGrade Linha(int row) const;
    // The title the manager's title hook gives the row; "" for a row that is no title.
    const std::string& TituloLinha(int row) const;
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
};

// Sorts by the values themselves (numbers as numbers, dates as dates), not by their text.
class OrdemDataSet : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace kestro::qt
