#include "kestro-qt/GradeDados.h"

#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kestro::qt {

namespace {

// Sorts by the values and keeps the rows the search and the filter allow.
class FiltroDataSet : public OrdemDataSet {
public:
    using OrdemDataSet::OrdemDataSet;
    QString FTexto;
    std::function<bool(int)> FFiltro;
    void Aplicar() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        const auto* model = dynamic_cast<const ModeloDataSet*>(sourceModel());
        if (!model) return true;
        if (FFiltro && !FFiltro(row)) return false;
        return model->LinhaContem(row, FTexto);
    }
};

// A cell whose field has a pick list is edited in a combo of its values; a pick ends the edit.
class DelegadoGrade : public QStyledItemDelegate {
public:
    DelegadoGrade(const TnGerenteDBGrid* gerente, const ModeloDataSet& modelo, const QSortFilterProxyModel& proxy,
                  QObject* parent)
        : QStyledItemDelegate(parent), FGerente(gerente), FModelo(modelo), FProxy(proxy) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const std::vector<std::string>* lista = Lista(index);
        if (!lista) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        for (const std::string& v : *lista) combo->addItem(ToQ(v));
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<DelegadoGrade*>(this)->commitData(combo);
            emit const_cast<DelegadoGrade*>(this)->closeEditor(combo, QAbstractItemDelegate::SubmitModelCache);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && Lista(index)) {
            combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && Lista(index)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const std::vector<std::string>* Lista(const QModelIndex& index) const {
        const QModelIndex source = FProxy.mapToSource(index);
        return FGerente && source.isValid() ? FGerente->ListaEscolha(FModelo.Campo(source.column())) : nullptr;
    }
    const TnGerenteDBGrid* FGerente;
    const ModeloDataSet& FModelo;
    const QSortFilterProxyModel& FProxy;
};

} // namespace

GradeDados::GradeDados(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QtUserInterface& ui,
                       app::Context* context, QWidget* parent)
    : QTableView(parent), FDataSet(dataSet), FGerente(gerente), FUI(ui), FContext(context) {
    FModelo = new ModeloDataSet(dataSet, gerente, this);
    FModelo->AoRecusar = [this](const std::string& message) {
        FUI.nMessageDlg(message, ui::TipoDlg::Erro, {ui::Botao::OK});
    };
    auto* proxy = new FiltroDataSet(this);
    proxy->setSourceModel(FModelo);
    FProxy = proxy;
    setModel(proxy);
    setItemDelegate(new DelegadoGrade(gerente, *FModelo, *proxy, this));
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    const bool editavel = gerente && !gerente->ReadOnly();
    setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    auto ajustar = [this] {
        resizeColumnsToContents();
        if (!FGerente) return;
        const int digit = fontMetrics().horizontalAdvance(QStringLiteral("0"));
        for (int c = 0; c < FModelo->columnCount(); ++c)
            if (const TnColunaGrid* col = FGerente->Coluna(FModelo->Campo(c)); col && col->Largura > 0)
                setColumnWidth(c, col->Largura * digit + 12);
    };
    // Reading the rows again keeps the person on the same row and column.
    connect(FModelo, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex source = FProxy->mapToSource(currentIndex());
        FAntesReset = source.isValid() ? std::pair{source.row(), source.column()} : std::pair{-1, -1};
    });
    connect(FModelo, &QAbstractItemModel::modelReset, this, [this, ajustar] {
        ajustar();
        if (FAntesReset.first < 0 || FAntesReset.first >= FModelo->rowCount()) return;
        FPosicionando = true;
        setCurrentIndex(FProxy->mapFromSource(FModelo->index(FAntesReset.first, FAntesReset.second)));
        FPosicionando = false;
    });
    ajustar();
    if (gerente && gerente->TemOnLinhaTitulo()) {
        // A title row's text runs across the row, wherever sorting or filtering puts it.
        const auto titulos = [this] {
            clearSpans();
            if (FModelo->columnCount() < 2) return;
            for (int r = 0; r < FProxy->rowCount(); ++r) {
                const int source = LinhaDados(r);
                if (source >= 0 && !FModelo->TituloLinha(source).empty() && FModelo->ColunasTextoTitulo() > 1)
                    setSpan(r, 0, 1, FModelo->ColunasTextoTitulo());
            }
        };
        connect(FProxy, &QAbstractItemModel::modelReset, this, titulos);
        connect(FProxy, &QAbstractItemModel::layoutChanged, this, titulos);
        connect(FProxy, &QAbstractItemModel::rowsInserted, this, titulos);
        connect(FProxy, &QAbstractItemModel::rowsRemoved, this, titulos);
        titulos();
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (FPosicionando || !AoMudarLinha) return;
        const QModelIndex source = FProxy->mapToSource(current);
        if (source.isValid()) AoMudarLinha(source.row());
    });
}

int GradeDados::LinhaDados(int gridRow) const {
    const QModelIndex source = FProxy->mapToSource(FProxy->index(gridRow, 0));
    return source.isValid() ? source.row() : -1;
}

int GradeDados::LinhaDadosAtual() const {
    const QModelIndex source = FProxy->mapToSource(currentIndex());
    return source.isValid() ? source.row() : -1;
}

void GradeDados::Posicionar(int dataRow) {
    FPosicionando = true;
    const QSignalBlocker block(selectionModel());
    if (dataRow < 0 || dataRow >= FModelo->rowCount()) {
        clearSelection();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = FProxy->mapFromSource(FModelo->index(dataRow, column));
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         (selectionBehavior() == SelectRows
                                                              ? QItemSelectionModel::Rows
                                                              : QItemSelectionModel::NoUpdate));
    }
    FPosicionando = false;
}

void GradeDados::SetPesquisa(const QString& text) {
    static_cast<FiltroDataSet*>(FProxy)->FTexto = text.trimmed();
    AplicarFiltros();
}

void GradeDados::SetFiltroLinha(std::function<bool(int)> filtro) {
    static_cast<FiltroDataSet*>(FProxy)->FFiltro = std::move(filtro);
    AplicarFiltros();
}

void GradeDados::AplicarFiltros() { static_cast<FiltroDataSet*>(FProxy)->Aplicar(); }

bool GradeDados::AbrirCadastro() {
    if (!FGerente || !FContext || !FGerente->TemAbrirCadastro()) return false;
    try {
        return FGerente->AbrirLinhaAtual(*FContext);
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
    return false;
}

void GradeDados::Abrir() {
    const int row = LinhaDadosAtual();
    // A title or total row is no row of anything: nothing opens from it.
    if (row < 0 || !FModelo->TituloLinha(row).empty()) return;
    if (AoAbrir) {
        AoAbrir(row);
        return;
    }
    // The data set follows the grid's row before its register opens on it.
    if (FDataSet.Active() && FDataSet.State() == TnDataSetState::Browse && FDataSet.RecNo() != row + 1)
        FDataSet.SetRecNo(row + 1);
    AbrirCadastro();
}

bool GradeDados::event(QEvent* event) {
    // Ctrl+Enter in a grid that opens its rows' register opens this grid's row, before a shortcut
    // of the window (a consultation's "Abrir Cadastro" of its first grid) takes it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier) && (AoAbrir || (FGerente && FGerente->TemAbrirCadastro()))) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void GradeDados::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        Abrir();
        return;
    }
    if (enter && state() != QAbstractItemView::EditingState && FGerente && !FGerente->ColunaEnter().empty()) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && SameText(FModelo->Campo(FProxy->mapToSource(current).column()), FGerente->ColunaEnter())) {
            // SetarFocoColunaGrid: down the column (up with Shift), staying on the last row.
            const int step = (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            const int row = std::clamp(current.row() + step, 0, FProxy->rowCount() - 1);
            setCurrentIndex(FProxy->index(row, current.column()));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GradeDados::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex current = currentIndex();
    QTableView::closeEditor(editor, hint);
    // Enter that confirms a figure in the Enter column goes on to the next row's figure.
    if (hint == QAbstractItemDelegate::SubmitModelCache && FGerente && !FGerente->ColunaEnter().empty() &&
        current.isValid() && SameText(FModelo->Campo(FProxy->mapToSource(current).column()), FGerente->ColunaEnter())) {
        const int row = std::min(current.row() + 1, FProxy->rowCount() - 1);
        setCurrentIndex(FProxy->index(row, current.column()));
    }
}

void GradeDados::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (model()->flags(index) & Qt::ItemIsEditable)) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    if (index.isValid()) {
        setCurrentIndex(index);
        Abrir();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace kestro::qt
