/*
 * Presents a client data set to a Qt view as a table, from a copy of its rows held in memory.
 * Recarregar reads columns and rows, then MontarExibicao derives from them what is on display:
 * data rows that pass the filters, with group lines between them when grouping is on. Three
 * numberings meet here: model rows (display positions), data rows (from 0, in FLinhas) and record
 * numbers (data row + 1). Edits go from setData through Gravar into the data set, whose change
 * event then queues a fresh read.
 */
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
        // Scrolling changes the current record but no row, so the copy stays good.
        if (event == TnDataEvent::Scrolled || FAgendado) return;
        FAgendado = true; // a run posting rows one by one reads them once, not once per row
        // The read waits for the event loop, so it sees the rows as they stand after the run;
        // until then the model keeps its old rows. With `this` as context, a read still pending
        // when the model is destroyed is dropped.
        QTimer::singleShot(0, this, [this] { Recarregar(); });
    });
    Recarregar();
}

ModeloDataSet::ModeloDataSet(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QObject* parent)
    : ModeloDataSet(dataSet, parent) {
    // The delegated constructor has already read the data set, but before FGerente was set.
    // Columns, captions and row titles that come from it need this second read. The pointer is
    // used by later calls too, so its object must live as long as the model is in use.
    FGerente = gerente;
    Recarregar();
}

// The callback captures `this`, so it must be unhooked here; the data set has to outlive the
// model.
ModeloDataSet::~ModeloDataSet() { FDataSet.RemoveDataLink(FLink); }

// A non-empty field list takes precedence over the columns of FGerente, and an empty one goes back
// to them. Captions given here win over those a grid column carries.
void ModeloDataSet::SetColunas(std::vector<std::string> fields, std::map<std::string, Legendas> captions) {
    FEscolhidos = std::move(fields);
    FLegendas = std::move(captions);
    Recarregar();
}

// FCampos, FIndices, FTitulos and FLegendaColuna run in parallel, one entry per shown column, so
// they must be filled together. The whole read is one model reset, which makes views drop their
// indexes and selection. A closed data set leaves the model with no columns and no rows.
void ModeloDataSet::Recarregar() {
    // Cleared before reading, so a change arriving from here on can queue another read.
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
            // Rows are stored with the full set of fields, so a shown column needs its field's
            // position. If the fields at 4 and 0 are shown in that order, FIndices is {4, 0} and
            // column 0 reads element 4 of the row.
            FIndices.push_back(std::size_t(f.Index()));
            FCampos.push_back(f.FieldName());
            FTitulos.push_back(f.DisplayLabel());
            const Legendas* captions = nullptr;
            for (const auto& [name, map] : FLegendas)
                if (SameText(name, f.FieldName())) captions = &map;
            FLegendaColuna.push_back(captions);
        };
        bool porGerente = false;
        // Columns come from the first source that applies: the visible columns of FGerente when no
        // fields were chosen, the chosen fields, or the data set's own. porGerente stays false
        // when none of the visible columns has a field in the data set, so the grid falls back to
        // the data set's fields instead of being empty.
        if (FGerente && FEscolhidos.empty())
            for (const TnColunaGrid& c : FGerente->Colunas())
                if (c.Visivel)
                    if (const TnField* f = FDataSet.FindField(c.Campo)) {
                        add(*f);
                        if (!c.Titulo.empty()) FTitulos.back() = c.Titulo;
                        // FLegendaColuna keeps pointers, not copies; null means the column has no
                        // captions.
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
        // Walking a clone leaves the data set's own current record where it is. No row may be
        // skipped in this loop: Gravar takes data row r as record r + 1.
        std::unique_ptr<TnClientDataSet> cursor = FDataSet.CloneCursor(true);
        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            Values row;
            row.reserve(std::size_t(count));
            for (int c = 0; c < count; ++c) row.push_back(cursor->Fields(c).Value());
            FLinhas.push_back(std::move(row));
        }
        if (FGerente && FGerente->TemOnLinhaTitulo()) {
            FTitulosLinha.reserve(FLinhas.size());
            // Runs after the rows are complete, because Linha reads them from FLinhas. Without the
            // hook FTitulosLinha stays empty and TituloLinha answers with an empty text.
            for (std::size_t r = 0; r < FLinhas.size(); ++r) FTitulosLinha.push_back(FGerente->TituloLinha(Linha(int(r))));
        }
    }
    MontarExibicao();
    endResetModel();
}

// Builds both directions of the row mapping: FExibicao from model row to data row, FModeloDeDados
// back again, with -1 for a row not on display. With four data rows of which 1 and 3 pass, and no
// grouping, FExibicao holds 1, 3 and FModeloDeDados is {-1, 0, -1, 1}. It announces nothing to the
// views, so callers wrap it in a model reset.
void ModeloDataSet::MontarExibicao() {
    FExibicao.clear();
    FModeloDeDados.assign(FLinhas.size(), -1);
    std::vector<int> passam;
    for (int r = 0; r < int(FLinhas.size()); ++r) {
        bool passa = true;
        for (const auto& [campo, texto] : FFiltros) {
            const int c = Coluna(campo);
            // A row must match each filter whose column is shown. A filter on a column not shown
            // is passed over but kept, and applies again when the column returns. The match is on
            // TextoCelula, so a coded column is filtered by its caption.
            if (c >= 0 && !TextoCelula(r, c).contains(texto, Qt::CaseInsensitive)) passa = false;
        }
        if (passa) passam.push_back(r);
    }
    if (FGerente && !FAgrupamento.empty()) {
        // Grouping receives the rows that passed, so filtered rows do not enter the groups.
        // Without FGerente the grouping fields have no effect.
        FExibicao = AgruparLinhas(*FGerente, FTodosCampos, FLinhas, FAgrupamento, &passam);
    } else {
        FExibicao.reserve(passam.size());
        for (int r : passam) FExibicao.push_back({.Linha = r});
    }
    for (std::size_t i = 0; i < FExibicao.size(); ++i)
        if (FExibicao[i].Linha >= 0) FModeloDeDados[std::size_t(FExibicao[i].Linha)] = int(i);
}

// Works from the rows already read, without going back to the data set. An empty list ends the
// grouping.
void ModeloDataSet::SetAgrupamento(std::vector<std::string> campos) {
    beginResetModel();
    FAgrupamento = std::move(campos);
    MontarExibicao();
    endResetModel();
}

// Blank text removes the column's filter. Filters survive Recarregar, which applies them again to
// the new rows.
void ModeloDataSet::SetFiltroColuna(const std::string& campo, const QString& texto) {
    beginResetModel();
    if (texto.trimmed().isEmpty()) FFiltros.erase(campo);
    else FFiltros[campo] = texto.trimmed();
    MontarExibicao();
    endResetModel();
}

void ModeloDataSet::LimparFiltros() {
    beginResetModel();
    FFiltros.clear();
    MontarExibicao();
    endResetModel();
}

// Gives a negative number for a row out of range or a group line; callers test for that before
// touching FLinhas.
int ModeloDataSet::LinhaDataSet(int row) const {
    return row >= 0 && std::size_t(row) < FExibicao.size() ? FExibicao[std::size_t(row)].Linha : -1;
}

int ModeloDataSet::LinhaModelo(int dataRow) const {
    return dataRow >= 0 && std::size_t(dataRow) < FModeloDeDados.size() ? FModeloDeDados[std::size_t(dataRow)] : -1;
}

// The pointer leads into FExibicao, so it holds until the display is next rebuilt.
const TnLinhaAgrupada* ModeloDataSet::Grupo(int row) const {
    if (row < 0 || std::size_t(row) >= FExibicao.size() || !FExibicao[std::size_t(row)].EhGrupo()) return nullptr;
    return &FExibicao[std::size_t(row)];
}

// Takes a model row, whereas TextoCelula takes a data row. A group line gives its total for the
// column, or null where it has none. That total sits in one variable per thread, so the reference
// is good until the next call that returns a total; copy it to keep it longer.
const Value& ModeloDataSet::Valor(int row, int column) const {
    static const Value nulo;
    if (const TnLinhaAgrupada* g = Grupo(row)) {
        for (const auto& [campo, total] : g->Totais)
            if (SameText(campo, FCampos.at(std::size_t(column)))) {
                thread_local Value v;
                v = Value(total);
                return v;
            }
        return nulo;
    }
    const int dados = LinhaDataSet(row);
    if (dados < 0) return nulo;
    return FLinhas.at(std::size_t(dados)).at(FIndices.at(std::size_t(column)));
}

// Captions come first, then the formatting of FGerente, then the plain text. A code without a
// caption shows as itself.
QString ModeloDataSet::TextoCelula(int dataRow, int column) const {
    const Value& value = FLinhas.at(std::size_t(dataRow)).at(FIndices.at(std::size_t(column)));
    if (const Legendas* captions = FLegendaColuna.at(std::size_t(column))) {
        const std::string text = TextoValor(value);
        if (auto it = captions->find(text); it != captions->end()) return ToQ(it->second);
        // Caption keys are text, so a float that was not found in its plain form is tried once
        // more as FloatToStrBr writes it.
        if (value.Type() == ValueType::Float)
            if (auto it2 = captions->find(FloatToStrBr(value.AsFloat())); it2 != captions->end()) return ToQ(it2->second);
        return ToQ(text);
    }
    if (FGerente) return ToQ(FGerente->TextoCelula(FCampos.at(std::size_t(column)), value));
    return ToQ(TextoValor(value));
}

// Counts the leading columns free for a group's text, up to the first one that carries a total.
// For columns A, B, C with a total on C it gives 2; with a total on A it still gives 1, so the
// text has a place.
int ModeloDataSet::ColunasTextoGrupo() const {
    int n = 0;
    while (n < columnCount()) {
        bool soma = false;
        if (FGerente)
            for (const std::string& t : FGerente->Totais()) soma = soma || SameText(t, FCampos.at(std::size_t(n)));
        if (soma) break;
        ++n;
    }
    return std::max(1, n);
}

// The same count for a title row, stopping at the first column that keeps its value. Here 0 is
// possible, when that is the first column.
int ModeloDataSet::ColunasTextoTitulo() const {
    int n = 0;
    while (n < columnCount() && !(FGerente && FGerente->MostraValorNaLinhaTitulo(FCampos.at(std::size_t(n))))) ++n;
    return n;
}

// Takes a data row; the row + 1 handed on is its record number, as in Gravar.
TnLinhaGrade ModeloDataSet::Linha(int row) const {
    return TnLinhaGrade(FTodosCampos, FLinhas.at(std::size_t(row)), row + 1);
}

// Accepts the negative number LinhaDataSet gives for a group line, and answers it with an empty
// text.
const std::string& ModeloDataSet::TituloLinha(int row) const {
    static const std::string nenhum;
    return row >= 0 && std::size_t(row) < FTitulosLinha.size() ? FTitulosLinha[std::size_t(row)] : nenhum;
}

int ModeloDataSet::Coluna(std::string_view field) const {
    for (std::size_t i = 0; i < FCampos.size(); ++i)
        if (SameText(FCampos[i], field)) return int(i);
    return -1;
}

// The table is flat, so a valid parent has no children. Group lines count as rows.
int ModeloDataSet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FExibicao.size()); }

int ModeloDataSet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FCampos.size());
}

// The order of the cases matters: group line, title row, tick box, ordinary cell. A title row
// tested later would show a tick box in a yes/no column.
QVariant ModeloDataSet::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Value& value = Valor(index.row(), index.column());
    if (const TnLinhaAgrupada* g = Grupo(index.row())) {
        // A group's line: its text across the first columns, its totals under their columns.
        if (role == Qt::DisplayRole) {
            // Three spaces per level, so a group at Nivel 2 is indented by six.
            if (index.column() == 0) return ToQ(std::string(std::size_t(g->Nivel) * 3, ' ') + g->Texto);
            if (value.IsNull()) return QString();
            return ToQ(FGerente ? FGerente->TextoCelula(FCampos.at(std::size_t(index.column())), value) : TextoValor(value));
        }
        if (role == Qt::TextAlignmentRole && !value.IsNull()) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole) return QColor(QStringLiteral("#e2e2e2"));
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    const int dados = LinhaDataSet(index.row());
    // Titles are filled in only when FGerente is set, so this branch uses it without testing.
    if (const std::string& titulo = TituloLinha(dados); !titulo.empty()) {
        // A title row: its text across the row (the grid spans it), bold on light green unless
        // the colour hook says otherwise.
        // A value column keeps its figure (a grand total); the others give way to the title.
        const bool valor = FGerente->MostraValorNaLinhaTitulo(FCampos.at(std::size_t(index.column())));
        if (role == Qt::DisplayRole && !valor) return index.column() == 0 ? ToQ(titulo) : QString();
        if (role == Qt::DisplayRole) return ToQ(TextoValor(value));
        if (role == Qt::TextAlignmentRole && valor) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::EditRole || role == Qt::TextAlignmentRole) return {};
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
            // The hook receives these defaults and may overwrite them; a colour it empties leaves
            // the view's own.
            TnEstiloCelula estilo{.CorFundo = "#e2efda", .Negrito = true};
            if (FGerente->TemOnDrawDataCell()) {
                const TnColunaGrid* coluna = FGerente->Coluna(FCampos.at(std::size_t(index.column())));
                // The hook expects a column, so a field without one in FGerente gets a temporary
                // one carrying its name.
                const TnColunaGrid semColuna{.Campo = FCampos.at(std::size_t(index.column()))};
                FGerente->OnDrawDataCell()(Linha(dados), coluna ? *coluna : semColuna, estilo);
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
        // Null shows as unticked, and is tested before AsBoolean.
        if (role == Qt::CheckStateRole) return !value.IsNull() && value.AsBoolean() ? Qt::Checked : Qt::Unchecked;
        // Empty text keeps the value from being written beside the box.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
    }
    if (role == Qt::DisplayRole) {
        // The hook's text replaces the cell's on display only; filters and LinhaContem still go by
        // TextoCelula.
        if (FGerente && FGerente->TemOnDrawDataCell())
            if (const std::optional<std::string> t = Estilo(index).Texto) return ToQ(*t);
        return TextoCelula(dados, index.column());
    }
    // The editor gets the stored value's text, not its caption.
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

// Captions in the order of their codes; setData accepts these same texts and turns them back into
// codes.
std::vector<QString> ModeloDataSet::LegendasColuna(int column) const {
    std::vector<QString> out;
    if (column < 0 || std::size_t(column) >= FLegendaColuna.size() || !FLegendaColuna[std::size_t(column)]) return out;
    for (const auto& [codigo, caption] : *FLegendaColuna[std::size_t(column)]) out.push_back(ToQ(caption));
    return out;
}

// Needs FGerente and a data row: on a group line Linha would throw, so data deals with those
// first.
TnEstiloCelula ModeloDataSet::Estilo(const QModelIndex& index) const {
    const TnColunaGrid* coluna = FGerente->Coluna(FCampos.at(std::size_t(index.column())));
    const TnColunaGrid semColuna{.Campo = FCampos.at(std::size_t(index.column()))};
    return FGerente->Estilo(Linha(LinhaDataSet(index.row())), coluna ? *coluna : semColuna);
}

Qt::ItemFlags ModeloDataSet::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && EhGrupo(index.row())) return f;
    // A tick column is not made editable as well, so no text editor opens over the box. Group
    // lines and title rows get neither flag.
    if (index.isValid() && TituloLinha(LinhaDataSet(index.row())).empty() && Marcavel(index.column()))
        return f | Qt::ItemIsUserCheckable;
    if (index.isValid() && FGerente && TituloLinha(LinhaDataSet(index.row())).empty() &&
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
    std::string text = FromQ(value.toString().trimmed());
    // A column of codes shown by their captions is typed (or picked) by the caption.
    if (const Legendas* captions = FLegendaColuna.at(std::size_t(index.column())))
        for (const auto& [codigo, caption] : *captions)
            if (caption == text) text = codigo;
    // An unchanged cell is not posted. With "A" captioned "Ativo", typing "Ativo" over an "A"
    // becomes "A" again and ends here.
    if (text == TextoValor(Valor(index.row(), index.column()))) return false;
    return Gravar(index, [&](const TnField& field) {
        // Clearing the text stores null, not an empty string.
        if (text.empty()) return Value();
        // Numbers are typed as the grid shows them: 1.234,56.
        if (field.DataType() == TnFieldType::Float || field.DataType() == TnFieldType::Integer) {
            const std::optional<double> x = ParseValorBr(text);
            // Thrown inside Gravar's try block, so the edit is cancelled and the message reaches
            // AoRecusar.
            if (!x) throw Exception("\"" + text + "\" não é um número válido");
            return field.DataType() == TnFieldType::Integer ? Value(static_cast<long long>(*x)) : Value(*x);
        }
        return Value(text);
    });
}

// Moves the data set to the edited row and posts the one field. `valor` is called after Edit, with
// the field, and may throw to refuse the input. The data set stays on that record afterwards.
bool ModeloDataSet::Gravar(const QModelIndex& index, const std::function<Value(const TnField&)>& valor) {
    TnField& field = FDataSet.FieldByName(FCampos.at(std::size_t(index.column())));
    const int dados = LinhaDataSet(index.row());
    if (dados < 0) return false;
    try {
        // Moves only when needed, which spares a scroll when the row is already current.
        if (FDataSet.RecNo() != dados + 1) FDataSet.SetRecNo(dados + 1);
        FDataSet.Edit();
        field.SetValue(valor(field));
        FDataSet.Post();
    } catch (const kestro::Exception& e) {
        // A failed conversion or Post can leave the row in edit; cancelling restores it. If the
        // failure came before the edit began there is nothing to cancel.
        if (FDataSet.State() != TnDataSetState::Browse) FDataSet.Cancel();
        if (AoRecusar) AoRecusar(e.Message());
        return false;
    }
    // The typed value shows at once; the whole grid is read again when the data set tells.
    FLinhas.at(std::size_t(dados)).at(FIndices.at(std::size_t(index.column()))) = field.Value();
    emit dataChanged(index, index);
    return true;
}

// Takes a model row. A group line is searched by its text, a title row by its title, and a data
// row by its shown columns; empty text matches whatever the row.
bool ModeloDataSet::LinhaContem(int row, const QString& text) const {
    if (text.isEmpty()) return true;
    if (const TnLinhaAgrupada* g = Grupo(row)) return ToQ(g->Texto).contains(text, Qt::CaseInsensitive);
    const int dados = LinhaDataSet(row);
    if (dados < 0) return false;
    if (const std::string& titulo = TituloLinha(dados); !titulo.empty()) return ToQ(titulo).contains(text, Qt::CaseInsensitive);
    for (std::size_t c = 0; c < FCampos.size(); ++c)
        if (TextoCelula(dados, int(c)).contains(text, Qt::CaseInsensitive)) return true;
    return false;
}

QVariant ModeloDataSet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Numbers the model's rows, so under a filter or grouping it can differ from the record
    // number.
    if (orientation == Qt::Vertical) return section + 1;
    return ToQ(FTitulos.at(std::size_t(section)));
}

bool OrdemDataSet::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = dynamic_cast<const ModeloDataSet*>(sourceModel());
    if (!model) return QSortFilterProxyModel::lessThan(left, right);
    // Compares stored values instead of displayed text, so a coded column sorts by code, not by
    // caption.
    return model->Valor(left.row(), left.column()).Compare(model->Valor(right.row(), right.column())) < 0;
}

} // namespace kestro::qt
