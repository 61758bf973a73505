#include "kestro-qt/ModeloDataSet.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/core/Text.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"

#include <QColor>
#include <QFont>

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

ModeloDataSet::ModeloDataSet(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QObject* parent)
    : ModeloDataSet(dataSet, parent) {
    FGerente = gerente;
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
    FIndices.clear();
    FTitulos.clear();
    FTodosCampos.clear();
    FLinhas.clear();
    FTitulosLinha.clear();
    FLegendaColuna.clear();
    if (FDataSet.Active()) {
        for (int i = 0; i < FDataSet.FieldCount(); ++i) FTodosCampos.push_back(FDataSet.Fields(i).FieldName());
        auto add = [&](const TnField& f) {
            FIndices.push_back(std::size_t(f.Index()));
            FCampos.push_back(f.FieldName());
            FTitulos.push_back(f.DisplayLabel());
            const Legendas* captions = nullptr;
            for (const auto& [name, map] : FLegendas)
                if (SameText(name, f.FieldName())) captions = &map;
            FLegendaColuna.push_back(captions);
        };
        bool porGerente = false;
        if (FGerente && FEscolhidos.empty())
            for (const TnColunaGrid& c : FGerente->Colunas())
                if (c.Visivel)
                    if (const TnField* f = FDataSet.FindField(c.Campo)) {
                        add(*f);
                        if (!c.Titulo.empty()) FTitulos.back() = c.Titulo;
                        if (!FLegendaColuna.back() && !c.Legendas.empty()) FLegendaColuna.back() = &c.Legendas;
                        porGerente = true;
                    }
        if (porGerente) {
        } else if (FEscolhidos.empty())
            for (int i = 0; i < FDataSet.FieldCount(); ++i) {
                if (FGerente && !FDataSet.Fields(i).Visible()) continue;
                add(FDataSet.Fields(i));
            }
        else
            for (const std::string& name : FEscolhidos)
                if (const TnField* f = FDataSet.FindField(name)) add(*f);
        const int count = FDataSet.FieldCount();
        std::unique_ptr<TnClientDataSet> cursor = FDataSet.CloneCursor(true);
        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            Values row;
            row.reserve(std::size_t(count));
            for (int c = 0; c < count; ++c) row.push_back(cursor->Fields(c).Value());
            FLinhas.push_back(std::move(row));
        }
        if (FGerente && FGerente->TemOnLinhaTitulo()) {
            FTitulosLinha.reserve(FLinhas.size());
            for (std::size_t r = 0; r < FLinhas.size(); ++r) FTitulosLinha.push_back(FGerente->TituloLinha(Linha(int(r))));
        }
    }
    endResetModel();
}

int ModeloDataSet::ColunasTextoTitulo() const {
    int n = 0;
    while (n < columnCount() && !(FGerente && FGerente->MostraValorNaLinhaTitulo(FCampos.at(std::size_t(n))))) ++n;
    return n;
}

TnLinhaGrade ModeloDataSet::Linha(int row) const {
    return TnLinhaGrade(FTodosCampos, FLinhas.at(std::size_t(row)), row + 1);
}

const std::string& ModeloDataSet::TituloLinha(int row) const {
    static const std::string nenhum;
    return std::size_t(row) < FTitulosLinha.size() ? FTitulosLinha[std::size_t(row)] : nenhum;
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
    if (const std::string& titulo = TituloLinha(index.row()); !titulo.empty()) {
        // A title row: its text across the row (the grid spans it), bold on light green unless
        // the colour hook says otherwise.
        // A value column keeps its figure (a grand total); the others give way to the title.
        const bool valor = FGerente->MostraValorNaLinhaTitulo(FCampos.at(std::size_t(index.column())));
        if (role == Qt::DisplayRole && !valor) return index.column() == 0 ? ToQ(titulo) : QString();
        if (role == Qt::DisplayRole) return ToQ(TextoValor(value));
        if (role == Qt::TextAlignmentRole && valor) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::EditRole || role == Qt::TextAlignmentRole) return {};
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
            TnEstiloCelula estilo{.CorFundo = "#e2efda", .Negrito = true};
            if (FGerente->TemOnDrawDataCell()) {
                const TnColunaGrid* coluna = FGerente->Coluna(FCampos.at(std::size_t(index.column())));
                const TnColunaGrid semColuna{.Campo = FCampos.at(std::size_t(index.column()))};
                FGerente->OnDrawDataCell()(Linha(index.row()), coluna ? *coluna : semColuna, estilo);
            }
            if (role == Qt::BackgroundRole && !estilo.CorFundo.empty()) return QColor(ToQ(estilo.CorFundo));
            if (role == Qt::ForegroundRole && !estilo.CorFonte.empty()) return QColor(ToQ(estilo.CorFonte));
            if (role == Qt::FontRole) {
                QFont font;
                font.setBold(estilo.Negrito);
                font.setItalic(estilo.Italico);
                return font;
            }
        }
        return {};
    }
    // A yes/no column the person may change is a box to tick.
    if (Marcavel(index.column())) {
        if (role == Qt::CheckStateRole) return !value.IsNull() && value.AsBoolean() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
    }
    if (role == Qt::DisplayRole) {
        if (FGerente && FGerente->TemOnDrawDataCell())
            if (const std::optional<std::string> t = Estilo(index).Texto) return ToQ(*t);
        const std::string text = TextoValor(value);
        if (const Legendas* captions = FLegendaColuna.at(std::size_t(index.column())))
            if (auto it = captions->find(text); it != captions->end()) return ToQ(it->second);
        return ToQ(text);
    }
    if (role == Qt::EditRole) return ToQ(TextoValor(value));
    if (role == Qt::TextAlignmentRole) {
        if (FGerente && FGerente->TemOnDrawDataCell()) {
            const TnEstiloCelula::Alinhar a = Estilo(index).Alinhamento;
            if (a == TnEstiloCelula::Alinhar::Esquerda) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            if (a == TnEstiloCelula::Alinhar::Direita) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        // A code shown by its caption reads as text.
        const bool legenda = FLegendaColuna.at(std::size_t(index.column())) != nullptr;
        return QVariant::fromValue(value.IsNumeric() && !legenda ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (FGerente && FGerente->TemOnDrawDataCell() &&
        (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole)) {
        const TnEstiloCelula estilo = Estilo(index);
        if (role == Qt::BackgroundRole && !estilo.CorFundo.empty()) return QColor(ToQ(estilo.CorFundo));
        if (role == Qt::ForegroundRole && !estilo.CorFonte.empty()) return QColor(ToQ(estilo.CorFonte));
        if (role == Qt::FontRole && (estilo.Negrito || estilo.Italico)) {
            QFont font;
            font.setBold(estilo.Negrito);
            font.setItalic(estilo.Italico);
            return font;
        }
    }
    return {};
}

TnEstiloCelula ModeloDataSet::Estilo(const QModelIndex& index) const {
    const TnColunaGrid* coluna = FGerente->Coluna(FCampos.at(std::size_t(index.column())));
    const TnColunaGrid semColuna{.Campo = FCampos.at(std::size_t(index.column()))};
    return FGerente->Estilo(Linha(index.row()), coluna ? *coluna : semColuna);
}

Qt::ItemFlags ModeloDataSet::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && TituloLinha(index.row()).empty() && Marcavel(index.column()))
        return f | Qt::ItemIsUserCheckable;
    if (index.isValid() && FGerente && TituloLinha(index.row()).empty() &&
        FGerente->PodeEditar(FCampos.at(std::size_t(index.column()))))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloDataSet::Marcavel(int column) const {
    if (!FGerente || !FGerente->PodeEditar(FCampos.at(std::size_t(column)))) return false;
    const TnField* field = FDataSet.FindField(FCampos.at(std::size_t(column)));
    return field && field->DataType() == TnFieldType::Boolean;
}

bool ModeloDataSet::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.isValid() && role == Qt::CheckStateRole && Marcavel(index.column()))
        return Gravar(index, [&](const TnField&) { return Value(value.toInt() == Qt::Checked); });
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const std::string text = FromQ(value.toString().trimmed());
    if (text == TextoValor(Valor(index.row(), index.column()))) return false;
    return Gravar(index, [&](const TnField& field) {
        if (text.empty()) return Value();
        // Numbers are typed as the grid shows them: 1.234,56.
        if (field.DataType() == TnFieldType::Float || field.DataType() == TnFieldType::Integer) {
            const std::optional<double> x = ParseValorBr(text);
            if (!x) throw Exception("\"" + text + "\" não é um número válido");
            return field.DataType() == TnFieldType::Integer ? Value(static_cast<long long>(*x)) : Value(*x);
        }
        return Value(text);
    });
}

bool ModeloDataSet::Gravar(const QModelIndex& index, const std::function<Value(const TnField&)>& valor) {
    TnField& field = FDataSet.FieldByName(FCampos.at(std::size_t(index.column())));
    try {
        if (FDataSet.RecNo() != index.row() + 1) FDataSet.SetRecNo(index.row() + 1);
        FDataSet.Edit();
        field.SetValue(valor(field));
        FDataSet.Post();
    } catch (const kestro::Exception& e) {
        if (FDataSet.State() != TnDataSetState::Browse) FDataSet.Cancel();
        if (AoRecusar) AoRecusar(e.Message());
        return false;
    }
    // The typed value shows at once; the whole grid is read again when the data set tells.
    FLinhas.at(std::size_t(index.row())).at(FIndices.at(std::size_t(index.column()))) = field.Value();
    emit dataChanged(index, index);
    return true;
}

bool ModeloDataSet::LinhaContem(int row, const QString& text) const {
    if (text.isEmpty()) return true;
    if (const std::string& titulo = TituloLinha(row); !titulo.empty()) return ToQ(titulo).contains(text, Qt::CaseInsensitive);
    for (std::size_t c = 0; c < FCampos.size(); ++c) {
        QString shown = ToQ(TextoValor(Valor(row, int(c))));
        if (const Legendas* captions = FLegendaColuna.at(c))
            if (auto it = captions->find(FromQ(shown)); it != captions->end()) shown = ToQ(it->second);
        if (shown.contains(text, Qt::CaseInsensitive)) return true;
    }
    return false;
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
