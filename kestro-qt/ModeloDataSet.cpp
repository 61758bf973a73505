#include "kestro-qt/ModeloDataSet.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <QTimer>

namespace kestro::qt {

ModeloDataSet::ModeloDataSet(TnClientDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet) {
    FLink = FDataSet.AddDataLink([this](TnDataEvent event) {
        if (event == TnDataEvent::Scrolled || FAgendado) return;
        FAgendado = true; // a run posting rows one by one reads them once, not once per row
        QTimer::singleShot(0, this, [this] { Recarregar(); });
    });
    Recarregar();
}

ModeloDataSet::~ModeloDataSet() { FDataSet.RemoveDataLink(FLink); }

void ModeloDataSet::SetColunas(std::vector<std::string> fields, std::map<std::string, Legendas> captions) {
    FEscolhidos = std::move(fields);
    FLegendas = std::move(captions);
    Recarregar();
}

void ModeloDataSet::Recarregar() {
    FAgendado = false;
    beginResetModel();
    FCampos.clear();
    FTitulos.clear();
    FLinhas.clear();
    FLegendaColuna.clear();
    if (FDataSet.Active()) {
        std::vector<int> columns;
        auto add = [&](const TnField& f) {
            columns.push_back(f.Index());
            FCampos.push_back(f.FieldName());
            FTitulos.push_back(f.DisplayLabel());
            const Legendas* captions = nullptr;
            for (const auto& [name, map] : FLegendas)
                if (SameText(name, f.FieldName())) captions = &map;
            FLegendaColuna.push_back(captions);
        };
        if (FEscolhidos.empty())
            for (int i = 0; i < FDataSet.FieldCount(); ++i) add(FDataSet.Fields(i));
        else
            for (const std::string& name : FEscolhidos)
                if (const TnField* f = FDataSet.FindField(name)) add(*f);
        std::unique_ptr<TnClientDataSet> cursor = FDataSet.CloneCursor(true);
        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            Values row;
            row.reserve(columns.size());
            for (int c : columns) row.push_back(cursor->Fields(c).Value());
            FLinhas.push_back(std::move(row));
        }
    }
    endResetModel();
}

int ModeloDataSet::Coluna(std::string_view field) const {
    for (std::size_t i = 0; i < FCampos.size(); ++i)
        if (SameText(FCampos[i], field)) return int(i);
    return -1;
}

int ModeloDataSet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FLinhas.size()); }

int ModeloDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FCampos.size());
}

QVariant ModeloDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Value& value = Valor(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        const std::string text = TextoValor(value);
        if (const Legendas* captions = FLegendaColuna.at(std::size_t(index.column())))
            if (auto it = captions->find(text); it != captions->end()) return ToQ(it->second);
        return ToQ(text);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(value.IsNumeric() ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ModeloDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return ToQ(FTitulos.at(std::size_t(section)));
}

bool OrdemDataSet::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = dynamic_cast<const ModeloDataSet*>(sourceModel());
    if (!model) return QSortFilterProxyModel::lessThan(left, right);
    return model->Valor(left.row(), left.column()).Compare(model->Valor(right.row(), right.column())) < 0;
}

} // namespace kestro::qt
