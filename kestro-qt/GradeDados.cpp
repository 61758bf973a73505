/*
 * Shows a data set as a table that can be sorted, searched, grouped, edited, exported and
 * rearranged. Rows pass from the data set through ModeloDataSet, which may add group lines, and
 * then through a sorting and filtering proxy to the view, so a row has three different numbers
 * that must be converted before use. FPosicionando and FAplicandoLayout mark changes made by the
 * code itself, so they are not taken for the person's. Column changes by the person start a timer
 * that stores the layout, which is applied again when the grid is built.
 */
#include "kestro-qt/GradeDados.h"

#include "kestro-qt/CabecalhoBandas.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/data/LayoutGrade.h"
#include "kestro/app/Context.h"
#include "kestro/process/ExportacaoGrade.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestro::qt {

namespace {

// Sorts by the values and keeps the rows the search and the filter allow.
class FiltroDataSet : public OrdemDataSet {
public:
    using OrdemDataSet::OrdemDataSet;
    QString FTexto;
    // Receives the row number in the data set, not the one in the model or on the screen.
    std::function<bool(int)> FFiltro;
    // Gives the grid access to invalidateFilter, which is protected in the Qt class. Without this
    // call a new text or predicate would not affect the rows already filtered.
    void Aplicar() { invalidateFilter(); }

protected:
    // The row given is the model's. A group line has no data set row, so the predicate is skipped
    // for it, but the search text still decides whether it stays. Both conditions must hold for a
    // data row.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        const auto* model = dynamic_cast<const ModeloDataSet*>(sourceModel());
        if (!model) return true;
        const int dados = model->LinhaDataSet(row);
        if (FFiltro && dados >= 0 && !FFiltro(dados)) return false;
        return model->LinhaContem(row, FTexto);
    }
};

// A cell whose field has a pick list is edited in a combo of its values, and a column of codes
// shown by their captions by picking one of the captions; a pick ends the edit.
class DelegadoGrade : public QStyledItemDelegate {
public:
    // The delegate keeps references to the model and the proxy, so both must outlive its use; the
    // grid makes all three its children. The manager may be null, and then no field has a pick
    // list.
    DelegadoGrade(const TnGerenteDBGrid* gerente, const ModeloDataSet& modelo, const QSortFilterProxyModel& proxy,
                  QObject* parent)
        : QStyledItemDelegate(parent), FGerente(gerente), FModelo(modelo), FProxy(proxy) {}

    // An empty list of options falls back to Qt's standard editor for the value, so ordinary
    // columns need no special handling.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const std::vector<QString> opcoes = Opcoes(index);
        if (opcoes.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        // A code may be cleared: its captions start with an empty choice.
        if (!Lista(index)) combo->addItem(QString());
        for (const QString& o : opcoes) combo->addItem(o);
        // The value is committed before the editor is closed, since closing lets go of the combo.
        // The casts are needed because createEditor is const and the signals are not.
        // SubmitModelCache is also the hint that makes the grid's closeEditor step down in the
        // Enter column.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<DelegadoGrade*>(this)->commitData(combo);
            emit const_cast<DelegadoGrade*>(this)->closeEditor(combo, QAbstractItemDelegate::SubmitModelCache);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !Opcoes(index).empty()) {
            // A pick list is matched against the edit value, and a value missing from the list
            // selects the first entry, because findText gives -1 and max turns it into 0. A
            // caption column is matched against the text displayed.
            if (Lista(index)) combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
            else combo->setCurrentText(index.data(Qt::DisplayRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !Opcoes(index).empty()) {
            // The text chosen is what reaches the model, so for a column of codes it receives the
            // caption, or an empty text for the empty choice.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Indexes come from the view and so belong to the proxy; they are mapped to the model before
    // the field is looked up. Null means there is no manager, no valid cell or no pick list for
    // the field.
    const std::vector<std::string>* Lista(const QModelIndex& index) const {
        const QModelIndex source = FProxy.mapToSource(index);
        return FGerente && source.isValid() ? FGerente->ListaEscolha(FModelo.Campo(source.column())) : nullptr;
    }
    // A pick list takes precedence over captions. Callers tell the two apart by asking Lista
    // again, since both arrive here as plain texts.
    std::vector<QString> Opcoes(const QModelIndex& index) const {
        if (const std::vector<std::string>* lista = Lista(index)) {
            std::vector<QString> out;
            for (const std::string& v : *lista) out.push_back(ToQ(v));
            return out;
        }
        const QModelIndex source = FProxy.mapToSource(index);
        return source.isValid() ? FModelo.LegendasColuna(source.column()) : std::vector<QString>{};
    }
    const TnGerenteDBGrid* FGerente;
    const ModeloDataSet& FModelo;
    const QSortFilterProxyModel& FProxy;
};

} // namespace

// The order of construction matters: model, header, proxy and delegate come first, because the
// settings and signal connections after them act on the objects in place at that moment. In
// particular, setModel creates the selection model that the row handlers connect to.
GradeDados::GradeDados(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QtUserInterface& ui,
                       app::Context* context, QWidget* parent)
    : QTableView(parent), FDataSet(dataSet), FGerente(gerente), FUI(ui), FContext(context) {
    FModelo = new ModeloDataSet(dataSet, gerente, this);
    FModelo->AoRecusar = [this](const std::string& message) {
        FUI.nMessageDlg(message, ui::TipoDlg::Erro, {ui::Botao::OK});
    };
    if (gerente) {
        // The titles carry the manager's bands above them (none until it has some).
        FCabecalho = new CabecalhoBandas(*gerente, *FModelo, this);
        // Replacing the header comes before the sort indicator, stretching and menu are set, as
        // those settings belong to the header object and would be lost with the old one.
        setHorizontalHeader(FCabecalho);
    }
    auto* proxy = new FiltroDataSet(this);
    proxy->setSourceModel(FModelo);
    FProxy = proxy;
    setModel(proxy);
    setItemDelegate(new DelegadoGrade(gerente, *FModelo, *proxy, this));
    // Enabling sorting sorts at once by the column of the indicator. Setting it to -1 first keeps
    // the rows in the data set's order until the person clicks a title.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    // An editable grid selects single cells, so the person sees which one will be edited; a grid
    // for reading selects whole rows. Without a manager the grid is not editable.
    const bool editavel = gerente && !gerente->ReadOnly();
    setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    auto ajustar = [this] { AjustarColunas(); };
    // Reading the rows again keeps the person on the same row and column.
    connect(FModelo, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex source = FProxy->mapToSource(currentIndex());
        // The position is kept in the model's numbering, because the proxy's mapping is rebuilt by
        // the reset. The pair -1, -1 means there was no current cell.
        FAntesReset = source.isValid() ? std::pair{source.row(), source.column()} : std::pair{-1, -1};
    });
    // The proxy connected to this signal earlier, in setSourceModel, so its mapping is already
    // renewed when the position is translated back. If the row no longer exists nothing is
    // selected here. FPosicionando keeps the restored position from being reported through
    // AoMudarLinha.
    connect(FModelo, &QAbstractItemModel::modelReset, this, [this, ajustar] {
        ajustar();
        AtualizarTitulosGrupo();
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
        // A group's line is no row of the data set: the record stays where it was.
        if (source.isValid() && FModelo->LinhaDataSet(source.row()) >= 0) AoMudarLinha(FModelo->LinhaDataSet(source.row()));
    });
    // Without a manager there are no options to read, so the title menu, moving of columns and
    // stored layout below are left out.
    if (!gerente) return;
    // Band titles may follow the row the person is on (the company and branch of that row).
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (FCabecalho) FCabecalho->viewport()->update();
    });
    const TnOpcoesCxGrid& o = gerente->OpcoesCx();
    if (o.AjustarCelulas) setWordWrap(true);
    if (o.Personalizar) {
        horizontalHeader()->setSectionsMovable(true);
        // A column leaves its band only with the band: a move that breaks a band is undone.
        connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int de, int para) {
            if (FAplicandoLayout || !FCabecalho || FCabecalho->BandasContiguas()) {
                AgendarLayout();
                return;
            }
            // The undo itself emits sectionMoved; the flag makes that nested call take the first
            // branch and keeps AgendarLayout from starting the timer. A column dragged from
            // position 2 to 5 is put back by moving 5 to 2.
            FAplicandoLayout = true;
            horizontalHeader()->moveSection(para, de);
            FAplicandoLayout = false;
        });
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!FAplicandoLayout) AgendarLayout();
    });
    if (o.Personalizar || o.Agrupar || o.Filtrar || o.Exportar) {
        FMenuTitulos = new QMenu(this);
        FMenuTitulos->setObjectName("MenuTitulos");
        // The object name given here is how AbrirMenuTitulos finds the action again to enable or
        // disable it. An option that is off adds no action, and the lookup then simply finds
        // nothing.
        const auto add = [this](const char* nome, const char* texto, auto fn) {
            QAction* a = FMenuTitulos->addAction(ToQ(texto));
            a->setObjectName(nome);
            connect(a, &QAction::triggered, this, fn);
            return a;
        };
        if (o.Personalizar && o.PersonalizacaoRapida) add("actEscolherColunas", "Escolher colunas...", [this] { EscolherColunas(); });
        if (o.Personalizar)
            add("actOcultarColuna", "Ocultar esta coluna", [this] {
                // FColunaMenu was taken when the menu opened; it is -1 for a click outside the
                // titles, and the range is checked again before the column is used.
                if (FColunaMenu >= 0 && FColunaMenu < FModelo->columnCount()) MostrarColuna(FModelo->Campo(FColunaMenu), false);
            });
        if (o.Agrupar) {
            FMenuTitulos->addSeparator();
            add("actAgruparColuna", "Agrupar por esta coluna", [this] {
                if (FColunaMenu >= 0 && FColunaMenu < FModelo->columnCount()) Agrupar(FModelo->Campo(FColunaMenu));
            });
            add("actDesagrupar", "Desfazer agrupamento", [this] { Desagrupar(); });
        }
        if (o.Filtrar) {
            FMenuTitulos->addSeparator();
            add("actFiltrarColuna", "Filtrar por esta coluna...", [this] { PedirFiltro(); });
            add("actLimparFiltros", "Limpar filtros", [this] {
                FModelo->LimparFiltros();
                AgendarLayout();
            });
        }
        if (o.Exportar) {
            FMenuTitulos->addSeparator();
            add("actExportar", "Exportar o que está na grade...", [this] { PedirExportacao(); });
        }
        horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { AbrirMenuTitulos(pos); });
    }
    // Dragging a border emits many resize signals. Each one restarts the 400 ms single shot, so
    // the layout is written once, after the last of them.
    if (o.GravarCfg && !gerente->NomeCfg().empty()) {
        FTimerLayout = new QTimer(this);
        FTimerLayout->setSingleShot(true);
        FTimerLayout->setInterval(400);
        connect(FTimerLayout, &QTimer::timeout, this, [this] { GuardarLayout(); });
        AplicarLayout();
    } else if (!gerente->Agrupamento().empty()) {
        FModelo->SetAgrupamento(gerente->Agrupamento());
    }
}

// Widths are set in steps, each overriding the one before: contents, the manager's width in
// digits, then the limit of 40 digits when cells wrap. With a digit 7 pixels wide, a Largura of 10
// gives 82 pixels, and one of 50 gives 362, cut to 280. The flag keeps these resizes from being
// stored as the person's choice.
void GradeDados::AjustarColunas() {
    FAplicandoLayout = true;
    resizeColumnsToContents();
    if (FGerente) {
        const int digit = fontMetrics().horizontalAdvance(QStringLiteral("0"));
        for (int c = 0; c < FModelo->columnCount(); ++c) {
            const TnColunaGrid* col = FGerente->Coluna(FModelo->Campo(c));
            if (col && col->Largura > 0) setColumnWidth(c, col->Largura * digit + 12);
            // A long text wraps rather than stretch the grid past the window.
            if (FGerente->OpcoesCx().AjustarCelulas && columnWidth(c) > 40 * digit) setColumnWidth(c, 40 * digit);
            bool oculta = false;
            // Hidden columns are remembered by field name and applied again here, because a reset
            // can change the columns and their numbers.
            for (const std::string& f : FOcultas) oculta = oculta || SameText(f, FModelo->Campo(c));
            setColumnHidden(c, oculta);
        }
        // Row heights come last, since wrapped text depends on the final column widths.
        if (FGerente->OpcoesCx().AjustarCelulas) resizeRowsToContents();
    }
    FAplicandoLayout = false;
    // The rows of bands above the titles may have changed with the columns.
    if (FCabecalho) {
        updateGeometries();
        FCabecalho->viewport()->update();
    }
}

// Grids with title rows are left alone because their own handler sets the spans, and clearing them
// here would remove it. With one text column or none, the old spans are cleared and no new one is
// set.
void GradeDados::AtualizarTitulosGrupo() {
    if (FModelo->Agrupamento().empty() || FGerente == nullptr || FGerente->TemOnLinhaTitulo()) return;
    // A group's text runs across the columns before its totals.
    clearSpans();
    const int colunas = FModelo->ColunasTextoGrupo();
    for (int r = 0; r < FProxy->rowCount() && colunas > 1; ++r)
        if (FModelo->EhGrupo(FProxy->mapToSource(FProxy->index(r, 0)).row())) setSpan(r, 0, 1, colunas);
}

void GradeDados::AbrirMenuTitulos(const QPoint& pos) {
    // The column is remembered for the action chosen later, as the menu's signals do not carry it.
    // Past the last title the index is -1, and the actions that need a column are disabled.
    FColunaMenu = horizontalHeader()->logicalIndexAt(pos);
    if (QAction* a = FMenuTitulos->findChild<QAction*>("actOcultarColuna")) {
        const TnColunaGrid* c = FColunaMenu >= 0 ? FGerente->Coluna(FModelo->Campo(FColunaMenu)) : nullptr;
        // A column the manager does not describe may be hidden; one it describes must be marked
        // Personalizavel.
        a->setEnabled(FColunaMenu >= 0 && (!c || c->Personalizavel));
    }
    for (const char* nome : {"actAgruparColuna", "actFiltrarColuna"})
        if (QAction* a = FMenuTitulos->findChild<QAction*>(nome)) a->setEnabled(FColunaMenu >= 0);
    if (QAction* a = FMenuTitulos->findChild<QAction*>("actDesagrupar")) a->setEnabled(!FModelo->Agrupamento().empty());
    if (QAction* a = FMenuTitulos->findChild<QAction*>("actLimparFiltros")) a->setEnabled(!FModelo->Filtros().empty());
    FMenuTitulos->popup(horizontalHeader()->mapToGlobal(pos));
}

// Adds the field as the innermost group level. A field already grouped, compared with SameText,
// leaves everything unchanged.
void GradeDados::Agrupar(const std::string& campo) {
    std::vector<std::string> grupos = FModelo->Agrupamento();
    for (const std::string& g : grupos)
        if (SameText(g, campo)) return;
    // The sorting state is saved only for the first level. At the second, sorting is already off,
    // and saving again would lose the value that Desagrupar restores.
    if (grupos.empty()) {
        // Groups follow the order of their values: sorting by a title would scatter them.
        FOrdenavel = isSortingEnabled();
        setSortingEnabled(false);
        // Sorting by column -1 returns the proxy to the model's order, in which the group lines
        // stand above or around their rows as the model placed them.
        FProxy->sort(-1);
    }
    grupos.push_back(campo);
    FModelo->SetAgrupamento(std::move(grupos));
    AgendarLayout();
}

// Removes all levels at once. The early return matters: without groups FOrdenavel may not hold a
// saved state.
void GradeDados::Desagrupar() {
    if (FModelo->Agrupamento().empty()) return;
    FModelo->SetAgrupamento({});
    clearSpans();
    setSortingEnabled(FOrdenavel);
    AgendarLayout();
}

// This filter is kept by the model for one field, separately from the search text and the row
// predicate held by the proxy.
void GradeDados::FiltrarColuna(const std::string& campo, const QString& texto) {
    FModelo->SetFiltroColuna(campo, texto);
}

void GradeDados::PedirFiltro() {
    if (FColunaMenu < 0 || FColunaMenu >= FModelo->columnCount()) return;
    const std::string campo = FModelo->Campo(FColunaMenu);
    const QString titulo = FModelo->headerData(FColunaMenu, Qt::Horizontal, Qt::DisplayRole).toString();
    QString atual;
    if (auto it = FModelo->Filtros().find(campo); it != FModelo->Filtros().end()) atual = it->second;
    // Cancelling gives no value and keeps the current filter, while an accepted empty text is
    // still passed on. The box opens with the filter already in force for the column, if there is
    // one.
    const std::optional<std::string> texto =
        FUI.InputBox("Filtrar", "Mostrar as linhas em que \"" + FromQ(titulo) + "\" contém:", FromQ(atual));
    if (texto) FiltrarColuna(campo, ToQ(*texto));
}

void GradeDados::MostrarColuna(const std::string& campo, bool mostrar) {
    // Removing the field before possibly adding it keeps it in the list at most once, even when it
    // is hidden twice in a row.
    std::erase_if(FOcultas, [&](const std::string& f) { return SameText(f, campo); });
    if (!mostrar) FOcultas.push_back(campo);
    const int c = FModelo->Coluna(campo);
    if (c >= 0) setColumnHidden(c, !mostrar);
    if (FCabecalho) FCabecalho->viewport()->update();
    AgendarLayout();
}

bool GradeDados::ColunaVisivel(const std::string& campo) const {
    const int c = FModelo->Coluna(campo);
    return c >= 0 && !isColumnHidden(c);
}

// Walks the visual positions, so the result follows what the person sees. With columns A, B, C,
// after C is moved to the front and B is hidden, it gives C, A.
std::vector<std::string> GradeDados::ColunasMostradas() const {
    std::vector<std::string> out;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logico = h->logicalIndex(v);
        if (!h->isSectionHidden(logico) && logico < FModelo->columnCount()) out.push_back(FModelo->Campo(logico));
    }
    return out;
}

void GradeDados::EscolherColunas() {
    QDialog dialogo(this);
    dialogo.setObjectName("EscolherColunas");
    dialogo.setWindowTitle(ToQ("Escolher colunas"));
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(new QLabel(ToQ("Marque as colunas que a grade mostra:"), &dialogo));
    auto* lista = new QListWidget(&dialogo);
    lista->setObjectName("Colunas");
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        auto* item = new QListWidgetItem(FModelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), lista);
        // The item carries the field name because its visible text is the title, which need not
        // identify the column.
        item->setData(Qt::UserRole, ToQ(FModelo->Campo(c)));
        const TnColunaGrid* col = FGerente ? FGerente->Coluna(FModelo->Campo(c)) : nullptr;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!col || col->Personalizavel) flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(lista);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->button(QDialogButtonBox::Ok)->setText("OK");
    botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    if (FUI.Executar(dialogo) != QDialog::Accepted) return;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* item = lista->item(i);
        // Columns that cannot be customised show their state but have no box to tick, and they are
        // skipped here. Cancelling returned earlier, so no column changes until OK.
        if (item->flags() & Qt::ItemIsUserCheckable)
            MostrarColuna(FromQ(item->data(Qt::UserRole).toString()), item->checkState() == Qt::Checked);
    }
}

// Collects the data set rows in screen order, so the export follows the current sorting and
// filters. Group lines have a negative row and are left out; the grouping fields are passed
// separately. Without a manager it writes no file and returns 0.
int GradeDados::Exportar(const std::string& arquivo) {
    if (!FGerente) return 0;
    std::vector<int> ordem;
    for (int r = 0; r < FProxy->rowCount(); ++r) {
        const int dados = FModelo->LinhaDataSet(FProxy->mapToSource(FProxy->index(r, 0)).row());
        if (dados >= 0) ordem.push_back(dados);
    }
    const std::vector<std::string> grupos = FModelo->Agrupamento();
    TnGradeExportada g = MontarGradeExportada(*FGerente, ColunasMostradas(), &ordem, false, &grupos);
    g.Titulo = FromQ(window()->windowTitle());
    // The time comes from the context's clock; without a context a default DateTime is passed.
    GravarGrade(g, arquivo, FContext ? FContext->GetClock().Now() : DateTime());
    return g.LinhasDados();
}

void GradeDados::PedirExportacao() {
    const std::optional<std::string> arquivo =
        FUI.SaveFileDialog("Arquivo CSV(*.csv)|*.csv|Planilha XLSX(*.xlsx)|*.xlsx", "consulta.csv", "Exportar a grade");
    if (!arquivo) return;
    // The success message comes after Exportar returns, so a failure raised as a kestro exception
    // shows only the error.
    try {
        const int linhas = Exportar(*arquivo);
        FUI.nMessageDlg(std::to_string(linhas) + " linha(s) gravada(s) em " + *arquivo + ".", ui::TipoDlg::Informacao,
                        {ui::Botao::OK});
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
}

// The buttons act on this grid, though the bar may sit under another parent. Its name is built
// from the grid's at the time of the call, so the grid must be named first.
QWidget* GradeDados::CriarNavegador(QWidget* parent) {
    auto* barra = new QWidget(parent);
    barra->setObjectName(objectName() + QStringLiteral("Navegador"));
    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](const char* nome, const char* texto, const char* dica, auto destino) {
        auto* b = new QToolButton(barra);
        b->setObjectName(nome);
        b->setText(ToQ(texto));
        b->setToolTip(ToQ(dica));
        connect(b, &QToolButton::clicked, this, [this, destino] {
            const int linhas = FProxy->rowCount();
            if (linhas == 0) return;
            const int atual = currentIndex().isValid() ? currentIndex().row() : 0;
            const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
            // The target is limited to existing rows: with 10 rows, next on row 9 asks for 10 and
            // stays on 9, and previous on row 0 stays on 0. The column is kept.
            setCurrentIndex(FProxy->index(std::clamp(destino(atual, linhas), 0, linhas - 1), coluna));
            setFocus();
        });
        layout->addWidget(b);
    };
    botao("btnPrimeiro", "|<", "Primeira linha", [](int, int) { return 0; });
    botao("btnAnterior", "<", "Linha anterior", [](int a, int) { return a - 1; });
    botao("btnProximo", ">", "Próxima linha", [](int a, int) { return a + 1; });
    botao("btnUltimo", ">|", "Última linha", [](int, int n) { return n - 1; });
    layout->addStretch();
    return barra;
}

// Starts or restarts the wait. It does nothing when layouts are not stored, before the stored one
// was applied, or while the code itself is moving columns, so the construction of the grid is not
// saved as a choice.
void GradeDados::AgendarLayout() {
    if (FTimerLayout && FLayoutAplicado && !FAplicandoLayout) FTimerLayout->start();
}

void GradeDados::AplicarLayout() {
    // Set even when no layout is found or reading fails, so the person's later changes are still
    // stored.
    FLayoutAplicado = true;
    if (!FContext || !FGerente) return;
    std::optional<TnLayoutGrade> layout;
    try {
        layout = LerLayoutGrade(*FContext, FGerente->NomeCfg());
    } catch (const kestro::Exception&) {
        return; // a layout that cannot be read leaves the grid as its manager builds it
    }
    if (!layout) return;
    FAplicandoLayout = true;
    FOcultas.clear();
    // Counts only columns that still exist, so a removed field leaves no gap. With columns A, B, C
    // and a stored order C, X, A, C goes to 0 and A to 1, and B, unknown to the layout, ends up
    // last.
    int destino = 0;
    for (const TnColunaLayout& c : layout->Colunas) {
        const int logico = FModelo->Coluna(c.Campo);
        if (logico < 0) continue;
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logico), destino++);
        if (c.Largura > 0) setColumnWidth(logico, c.Largura);
        if (!c.Visivel) FOcultas.push_back(c.Campo);
        setColumnHidden(logico, !c.Visivel);
    }
    // An order that breaks the bands (the bands changed since) goes back to the manager's.
    if (FCabecalho && !FCabecalho->BandasContiguas())
        for (int c = 0; c < FModelo->columnCount(); ++c) horizontalHeader()->moveSection(horizontalHeader()->visualIndex(c), c);
    FAplicandoLayout = false;
    // Groups are applied through Agrupar, so sorting is switched off as it is when the person
    // groups. This comes after the columns are placed, and fields no longer in the grid are
    // skipped.
    if (!layout->Agrupamento.empty())
        for (const std::string& g : layout->Agrupamento)
            if (FModelo->Coluna(g) >= 0) Agrupar(g);
}

// Columns are stored in visual order, which is the order AplicarLayout replays. A hidden section
// reports width 0, and the test there for a width above 0 keeps that from being applied.
void GradeDados::GuardarLayout() {
    if (!FContext || !FGerente) return;
    TnLayoutGrade layout;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logico = h->logicalIndex(v);
        if (logico >= FModelo->columnCount()) continue;
        layout.Colunas.push_back({FModelo->Campo(logico), h->sectionSize(logico), !h->isSectionHidden(logico)});
    }
    layout.Agrupamento = FModelo->Agrupamento();
    try {
        GravarLayoutGrade(*FContext, FGerente->NomeCfg(), layout);
    } catch (const kestro::Exception&) {
        // The layout is a convenience: a database that refuses it now loses nothing of the person's work.
    }
}

// Translates a screen row to a row of the data set. A row outside the grid gives -1, and a group
// line also gives a negative number, so callers test for below zero.
int GradeDados::LinhaDados(int gridRow) const {
    const QModelIndex source = FProxy->mapToSource(FProxy->index(gridRow, 0));
    return source.isValid() ? FModelo->LinhaDataSet(source.row()) : -1;
}

int GradeDados::LinhaDadosAtual() const {
    const QModelIndex source = FProxy->mapToSource(currentIndex());
    return source.isValid() ? FModelo->LinhaDataSet(source.row()) : -1;
}

// Moves the grid to a data set row without reporting it back: the selection model's signals are
// blocked, so AoMudarLinha is not called and the data set and the grid do not chase each other. A
// row with no line in the model clears the selection; one hidden by a filter leaves it as it was.
void GradeDados::Posicionar(int dataRow) {
    FPosicionando = true;
    const QSignalBlocker block(selectionModel());
    const int linha = FModelo->LinhaModelo(dataRow);
    if (linha < 0) {
        clearSelection();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = FProxy->mapFromSource(FModelo->index(linha, column));
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         (selectionBehavior() == SelectRows
                                                              ? QItemSelectionModel::Rows
                                                              : QItemSelectionModel::NoUpdate));
    }
    FPosicionando = false;
}

void GradeDados::SetPesquisa(const QString& text) {
    // The cast holds because the constructor assigns FProxy a FiltroDataSet. Trimming makes a text
    // of spaces alone count as an empty search.
    static_cast<FiltroDataSet*>(FProxy)->FTexto = text.trimmed();
    AplicarFiltros();
}

void GradeDados::SetFiltroLinha(std::function<bool(int)> filtro) {
    static_cast<FiltroDataSet*>(FProxy)->FFiltro = std::move(filtro);
    AplicarFiltros();
}

// Also serves when the predicate stays the same but what it looks at has changed, since the proxy
// cannot notice that by itself.
void GradeDados::AplicarFiltros() { static_cast<FiltroDataSet*>(FProxy)->Aplicar(); }

// Opens the register for the data set's current record, not for the grid's row; Abrir brings the
// two together first. False covers a missing manager or context, a grid without a register and a
// failure already shown to the person.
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
    // A handler set by the owner replaces the register altogether and receives the row number; the
    // data set is not moved for it.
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
            // Accepting the override tells Qt to deliver the key as an ordinary press instead of
            // firing the shortcut; keyPressEvent then receives it and calls Abrir.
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
    // Applies only in the manager's Enter column and outside editing, where Enter belongs to the
    // editor. In other columns the key goes on to the standard handling.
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
    // The position is taken before the base call, which may move the current cell while closing
    // the editor; the step below must start from the cell that was edited.
    const QModelIndex current = currentIndex();
    QTableView::closeEditor(editor, hint);
    // Enter that confirms a figure in the Enter column goes on to the next row's figure.
    if (hint == QAbstractItemDelegate::SubmitModelCache && FGerente && !FGerente->ColunaEnter().empty() &&
        current.isValid() && SameText(FModelo->Campo(FProxy->mapToSource(current).column()), FGerente->ColunaEnter())) {
        // On the last row the minimum keeps the same row, so confirming the last figure does not
        // leave the grid.
        const int row = std::min(current.row() + 1, FProxy->rowCount() - 1);
        setCurrentIndex(FProxy->index(row, current.column()));
    }
}

// Double click edits a cell that can be edited and opens the row otherwise. The clicked cell is
// made current first because Abrir works on the current row. A click on empty space gets the
// standard handling.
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
