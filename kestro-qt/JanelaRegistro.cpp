/*
 * Draws a register, meaning a data set plus the form logic that rules it, either for editing or as
 * a lookup from which rows are picked. In editing, a confirmed editor text goes to the form, whose
 * rules run before the whole window is redrawn from the form's state; notices from the data set
 * lead to the same redraw. The grid, the optional tree and the data set are kept on one row, with
 * record numbers counted from 1 and grid rows from 0. Detail pages are windows of this same class
 * nested in tabs, and their redraws pass up to the parent. Encerrar or the destructor, whichever
 * comes first, must detach the window from the data set, and flags keep redraws and tree updates
 * from feeding back into themselves.
 */
#include "kestro-qt/JanelaRegistro.h"

#include "kestro-qt/Digitacao.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/LayoutFluxo.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <map>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kestro::qt {


// Widgets are added to the layout in the order they appear, so the order of the blocks here is the
// order on screen. A lookup returns halfway, after the grid and its two buttons; field pages,
// shortcuts and the data link belong to editing alone.
JanelaRegistro::JanelaRegistro(TnDMClientDataSet& cadastro, QtUserInterface& ui, QWidget* parent)
    : JanelaModulo(cadastro, ui, parent), FCadastro(cadastro), FForm(cadastro.CriarForm()) {
    setWindowTitle(ToQ(FForm.Caption()));
    setObjectName(ToQ(cadastro.ClassName()));
    auto* layout = new QVBoxLayout(this);
    const bool selecao = cadastro.ModoSelecao();

    std::vector<std::pair<std::string, std::string>> atalhos; // shortcut, action
    std::vector<QWidget*> proprios;                           // where this register's shortcuts work
    if (!selecao) {
        // The navigator and the register's own buttons in rows that wrap: none hides at any width.
        auto* navigator = new QWidget(this);
        navigator->setObjectName("barraCadastro");
        auto* fluxo = new LayoutFluxo(navigator);
        navigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // The index is the action itself, so FBotoes[i] is the button of TnAcaoCadastro(i);
        // Redesenhar depends on that match. Hidden buttons take their slot too, which lets it
        // enable the array without null tests.
        for (std::size_t i = 0; i < kAcoesCadastro; ++i) {
            const auto action = TnAcaoCadastro(i);
            auto* button = new QPushButton(ToQ(FForm.Acao(action).Caption), this);
            button->setObjectName(ToQ(TnFrmCadastro::NomeAcao(action)));
            connect(button, &QPushButton::clicked, this, [this, action] { Executar(action); });
            FBotoes[i] = button;
            // A button the register does without is kept (its state is still kept) but never shown.
            if (FForm.AcaoOculta(action)) button->hide();
            else fluxo->addWidget(button);
        }
        // FExtras grows in step with the form's tool buttons: position i in one is position i in
        // the other. Redesenhar and BotaoExtra pair them by index, so no button may be skipped
        // here.
        for (std::size_t i = 0; i < FForm.ToolButtons().Count(); ++i) {
            const app::TnAction& action = FForm.ToolButtons()[i];
            auto* button = new QPushButton(ToQ(action.Caption), this);
            button->setObjectName(ToQ(action.Name));
            QString hint = ToQ(FForm.ToolButtonHint(i));
            if (!action.ShortCut.empty()) {
                atalhos.emplace_back(action.ShortCut, action.Name);
                // The shortcut is shown in the hint: "Recalcular" with Ctrl+R becomes "Recalcular
                // (Ctrl+R)", and an empty hint becomes just "(Ctrl+R)".
                hint += (hint.isEmpty() ? "(" : " (") + TextoAtalho(action.ShortCut) + ")";
            }
            if (!hint.isEmpty()) button->setToolTip(hint);
            // The name is copied into the lambda, since the click comes long after the loop's
            // reference is gone.
            connect(button, &QPushButton::clicked, this, [this, name = action.Name] { ExecutarBotao(name); });
            fluxo->addWidget(button);
            FExtras.push_back(button);
        }
        layout->addWidget(navigator);
        proprios.push_back(navigator);
    } else {
        auto* search = new QHBoxLayout;
        auto* label = new QLabel(ToQ("Pesquisar:"), this);
        FPesquisa = new QLineEdit(this);
        FPesquisa->setObjectName("edtPesquisa");
        FPesquisa->setPlaceholderText(ToQ("parte de qualquer coluna"));
        FPesquisa->setClearButtonEnabled(true);
        label->setBuddy(FPesquisa);
        search->addWidget(label);
        search->addWidget(FPesquisa, 1);
        layout->addLayout(search);
    }

    // A line with no field stands here above the grid. One tied to a field is only created now and
    // is placed beside its editor by MontarPagina, so this loop must come before the pages are
    // built.
    for (const TnInformacao& info : FForm.Informacoes()) {
        auto* label = new QLabel(this);
        label->setObjectName(ToQ("lblInformacao" + info.Campo));
        label->setStyleSheet(QStringLiteral("color: #808080; font-weight: bold;"));
        FInformacoes.emplace_back(info.Campo, label);
        if (info.Campo.empty()) layout->addWidget(label);
    }

    // Called once for the grids above the register and once for those below; each call appends to
    // the layout as it is at that moment, so where the call stands decides where the grids land.
    const auto grades = [&](TnLugarGrade lugar) {
        for (const TnGradeAuxiliar& g : FForm.Grades()) {
            if (g.Lugar != lugar) continue;
            if (!g.Titulo.empty()) {
                auto* titulo = new QLabel(ToQ(g.Titulo), this);
                titulo->setObjectName(ToQ("lbl" + g.Nome));
                titulo->setStyleSheet(QStringLiteral("font-weight: bold; border-bottom: 1px solid #a0a0a0;"));
                layout->addWidget(titulo);
            }
            auto* grade = new GradeDados(g.Gerente->DataSet(), g.Gerente, ui, &cadastro.GetContext(), this);
            grade->setObjectName(ToQ(g.Nome));
            // These grids only show data: no sorting by header, and no stop for the Tab key on the
            // way through the fields.
            grade->setSortingEnabled(false);
            grade->setFocusPolicy(Qt::NoFocus);
            if (!g.Dica.empty()) grade->setToolTip(ToQ(g.Dica));
            // As tall as its rows (a header or a summary is a line or two), never a scrolling list.
            const auto ajustar = [grade] {
                // An empty grid still gets one line and a long one stops at six: 0 rows give 1, 4
                // give 4, 9 give 6.
                const int linhas = std::clamp(grade->model()->rowCount(), 1, 6);
                // With a header of 24 pixels, lines of 22, a frame of 1 and 4 rows, the height is
                // 24 + 88 + 2 + 2 = 116.
                grade->setFixedHeight(grade->horizontalHeader()->height() + linhas * grade->verticalHeader()->defaultSectionSize() +
                                      2 * grade->frameWidth() + 2);
            };
            connect(grade->model(), &QAbstractItemModel::modelReset, grade, ajustar);
            connect(grade->model(), &QAbstractItemModel::rowsInserted, grade, ajustar);
            ajustar();
            layout->addWidget(grade);
            FGradesAux.push_back(grade);
        }
    };
    grades(TnLugarGrade::Acima);

    FModelo = nullptr;
    auto* splitter = new QSplitter(Qt::Vertical, this);
    FGrade = new GradeDados(cadastro.nClientDataSet(), &FForm.Gerente(), ui, &cadastro.GetContext(), splitter);
    FGrade->setObjectName("dbgCadastro");
    FModelo = &FGrade->Modelo();
    {
        // The grid shows what the page shows, combos by their captions; a hidden field is no column.
        std::vector<std::string> fields;
        // Field name to its value and caption pairs; a field without combo items gets no entry.
        std::map<std::string, ModeloDataSet::Legendas> captions;
        for (const ui::FormControl& c : FForm.Controls()) {
            if (c.FKind != ui::ControlKind::Field) continue;
            const TnFieldControl control = FForm.Campo(c.FBinding);
            if (!control.Visible) continue;
            fields.push_back(c.FBinding);
            for (const TnComboItem& item : control.ComboItems) captions[c.FBinding][item.Value] = item.Caption;
        }
        // The status columns that set inactive rows apart are shown too.
        for (const std::string& status : FForm.GridInativo().Campos()) {
            // A status field that already has a column is not added twice, and one the data set
            // lacks is left out.
            bool shown = false;
            for (const std::string& f : fields) shown = shown || SameText(f, status);
            if (!shown && cadastro.nClientDataSet().FindField(status)) fields.push_back(status);
        }
        FModelo->SetColunas(std::move(fields), std::move(captions));
    }
    TnFrmConGridInativo& inativos = FForm.GridInativo();
    if (inativos.Ativo()) {
        // Inactive rows in grey italics, whatever else the register colours.
        TnGerenteDBGrid& gerente = FForm.Gerente();
        // The register's own handler is read before being replaced and is called first, so its
        // colours apply to active rows, while an inactive row has its font colour overwritten with
        // grey. The reference to the inactive-row rules stays valid because they belong to the
        // form, which outlives the window.
        gerente.SetOnDrawDataCell([&inativos, own = gerente.OnDrawDataCell()](
                                      const TnLinhaGrade& linha, const TnColunaGrid& coluna, TnEstiloCelula& estilo) {
            if (own) own(linha, coluna, estilo);
            if (!inativos.Inativa(linha)) return;
            estilo.CorFonte = "#808080";
            estilo.Italico = true;
        });
    }
    FGrade->AoMudarLinha = [this](int row) { SelecionarLinha(row); };
    // A reset may renumber the records, and the tree items carry record numbers, so the tree is
    // rebuilt before the current row is looked up in it.
    connect(FModelo, &QAbstractItemModel::modelReset, this, [this] {
        MontarArvore();
        Posicionar();
    });
    if (FForm.TemArvore()) {
        // A classification register: its tree beside the grid, both on the same row.
        auto* lado = new QSplitter(Qt::Horizontal, splitter);
        FArvore = new QTreeWidget(lado);
        FArvore->setObjectName("trvClassificacao");
        FArvore->setHeaderHidden(true);
        connect(FArvore, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            // Building the tree and positioning it also change its current item; the flag keeps
            // those changes from moving the data set. The item is null when the tree is emptied.
            if (!item || FMontandoArvore) return;
            // Items hold record numbers from 1, while SelecionarLinha takes grid rows from 0:
            // record 5 is row 4.
            SelecionarLinha(item->data(0, Qt::UserRole).toInt() - 1);
        });
        lado->addWidget(FArvore);
        lado->addWidget(FGrade);
        lado->setStretchFactor(0, 1);
        lado->setStretchFactor(1, 2);
        splitter->addWidget(lado);
        MontarArvore();
    } else
        splitter->addWidget(FGrade);

    if (selecao) {
        // A lookup's lines say what it lists (it is never redrawn: nothing is typed in it).
        for (const auto& [campo, label] : FInformacoes) {
            const std::string text = FForm.Informacao(campo);
            label->setText(ToQ(text));
            label->setWordWrap(true);
            label->setVisible(!text.empty());
        }
        // Called before the splitter is added, so that the check box it may create stands above
        // the grid.
        MontarSelecao(layout);
        layout->addWidget(splitter);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(ToQ("Selecionar"), this);
        ok->setObjectName("btnSelecionar");
        ok->setDefault(true);
        auto* cancel = new QPushButton(ToQ("Cancelar"), this);
        cancel->setObjectName("btnCancelarSelecao");
        connect(ok, &QPushButton::clicked, this, [this] { Selecionar(); });
        connect(cancel, &QPushButton::clicked, this, [this] { CancelarSelecao(); });
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        FGrade->AoAbrir = [this](int) { Selecionar(); };
        FGrade->setFocus();
        Posicionar();
        // With no data link, buttons or editors made in this mode, Redesenhar, the destructor and
        // Encerrar each test ModoSelecao before touching them.
        return;
    }

    // The first page holds the fields: a register whose fields all sit on pages of their own gets
    // no empty "Dados" page in front of them, and fixed fields stand above the pages.
    bool camposSemPagina = false;
    // The empty page name stands for the controls that sit on no page; titles among them do not
    // count, only fields.
    for (const ui::FormControl* c : FForm.ControlsOn(""))
        camposSemPagina = camposSemPagina || c->FKind == ui::ControlKind::Field;
    QWidget* areaPaginas = nullptr;
    if (camposSemPagina && FForm.CamposFixos()) {
        areaPaginas = new QWidget(splitter);
        auto* vbox = new QVBoxLayout(areaPaginas);
        vbox->setContentsMargins(0, 0, 0, 0);
        QWidget* fixos = MontarPagina("");
        fixos->setObjectName("pnlCamposFixos");
        // The fixed block is no taller than its contents, so the spare height goes to the tabs
        // below it. The size is adjusted first because the content has not been laid out yet.
        if (auto* area = qobject_cast<QScrollArea*>(fixos)) {
            area->widget()->adjustSize();
            area->setMaximumHeight(area->widget()->sizeHint().height() + 4);
        }
        vbox->addWidget(fixos);
        FPaginas = new QTabWidget(areaPaginas);
        vbox->addWidget(FPaginas, 1);
        proprios.push_back(fixos);
    } else
        FPaginas = new QTabWidget(splitter);
    // Two pages and some loose fields give "Dados" plus two tabs; two pages and no loose fields
    // give just the two. A register without pages gets "Dados" even if it has no field to show.
    if ((camposSemPagina && !FForm.CamposFixos()) || FForm.Pages().empty()) {
        FPaginas->addTab(MontarPagina(""), ToQ("Dados"));
        proprios.push_back(FPaginas->widget(FPaginas->count() - 1));
    }
    for (const ui::FormControl* page : FForm.Pages()) {
        // A page belongs to a detail when both its caption and its numbered name agree, the number
        // counting from 1: the first detail's page is "pgDetalhe1". A page that matches none is an
        // ordinary page of fields.
        const TnDetalhe* detalhe = nullptr;
        for (std::size_t i = 0; i < cadastro.DetalheCount(); ++i)
            if (page->FCaption == cadastro.Detalhe(i).Caption() && SameText(page->FName, "pgDetalhe" + std::to_string(i + 1)))
                detalhe = &cadastro.Detalhe(i);
        if (!detalhe) {
            FPaginas->addTab(MontarPagina(page->FName), ToQ(page->FCaption));
            FPaginas->widget(FPaginas->count() - 1)->setObjectName(ToQ(page->FName));
            proprios.push_back(FPaginas->widget(FPaginas->count() - 1));
            continue;
        }
        // An unavailable detail keeps its tab, with a notice in it. This test must come before the
        // detail's register is dereferenced below.
        if (!detalhe->Disponivel()) {
            auto* label = new QLabel(ToQ(OvexSFuncaoIndisponivel), FPaginas);
            label->setAlignment(Qt::AlignCenter);
            FPaginas->addTab(label, ToQ(detalhe->Caption()));
            continue;
        }
        // The page is a register of its own, drawn whole inside its tab.
        auto* sub = new JanelaRegistro(*detalhe->Cadastro(), ui, FPaginas);
        // The parent is set only once the page is complete: the page's constructor ends with a
        // redraw, which would otherwise pass up to this window while it is still being built.
        sub->FPai = this;
        sub->layout()->setContentsMargins(2, 2, 2, 2);
        // The list drives closing, shutdown and the check for a page in edit, so a nested register
        // has to be in it.
        FDetalhes.push_back(sub);
        FPaginas->addTab(sub, ToQ(detalhe->Caption()));
    }
    splitter->addWidget(areaPaginas ? areaPaginas : static_cast<QWidget*>(FPaginas));
    // The logic's moves between pages (the register's own buttons) and the person's, both ways.
    const auto nomePagina = [this](int index) -> std::string {
        // The form is told only of pages it knows as controls of its own; for another tab, or for
        // no tab at all, the name is empty.
        QWidget* w = index >= 0 ? FPaginas->widget(index) : nullptr;
        return w && FForm.Find(FromQ(w->objectName())) ? FromQ(w->objectName()) : std::string();
    };
    // The tabs were added before the signal was connected, so the page that starts in front has to
    // be reported by hand.
    FForm.SetPaginaAtual(nomePagina(FPaginas->currentIndex()));
    connect(FPaginas, &QTabWidget::currentChanged, this,
            [this, nomePagina](int index) { FForm.SetPaginaAtual(nomePagina(index)); });
    // The page comes forward before the field gets the focus, as a control on a hidden tab cannot
    // take it at once. An empty field name changes only the page.
    FForm.SetOnNavegar([this](const std::string& page, const std::string& field) {
        for (int i = 0; i < FPaginas->count(); ++i)
            if (SameText(FromQ(FPaginas->widget(i)->objectName()), page)) FPaginas->setCurrentIndex(i);
        if (EditorCampo* e = field.empty() ? nullptr : Editor(field)) e->Controle()->setFocus();
    });
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // A third of the height for the rows from the start: sized by its pages' wishes alone, the grid
    // would show a single row above a long page.
    splitter->setSizes({1000, 2000});
    layout->addWidget(splitter);
    grades(TnLugarGrade::Abaixo);

    // A shortcut works where this register's own controls are, not inside its pages, which have
    // their own (the configuration page's Ctrl+R beside the register's).
    proprios.push_back(FGrade);
    // Every shortcut is made once for each widget of the list: two shortcuts over the button bar,
    // one page and the grid make six objects.
    for (const auto& [tecla, nome] : atalhos)
        for (QWidget* w : proprios) {
            auto* shortcut = new QShortcut(QKeySequence(TextoAtalho(tecla)), w);
            // The context limits the key to the widget and its children. With a window-wide
            // context, the same key in a register and in its detail page would be ambiguous, and
            // Qt then does not emit activated.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, name = nome] { ExecutarBotao(name); });
        }

    // Redrawn after the data set's own notices, which come after the register's rules ran.
    FLink = cadastro.nClientDataSet().AddDataLink([this](TnDataEvent event) {
        // The redraw comes first, so that the controls already reflect the data set's new state
        // when the grid is moved.
        Redesenhar();
        // The register moved by itself (a search, a save returning to its row): the grid follows.
        if (event == TnDataEvent::Scrolled && !FEncerrado) Posicionar();
    });
    // A register that finished its work closes the window it is shown in, once the click that
    // saved is over.
    FForm.SetOnFechar([this] {
        // Being bound to this window, the pending call is dropped if the window is destroyed
        // first. When the top-level window is no dialog, nothing is closed.
        QTimer::singleShot(0, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
        });
    });
    // The data link reports only later changes, so the first position and the first drawing are
    // made here.
    Posicionar();
    Redesenhar();
}

// Relies on the search box and the grid, which the constructor has already created. The selection
// mode is single unless the register allows several rows.
void JanelaRegistro::MontarSelecao(QVBoxLayout* layout) {
    const bool varios = FCadastro.SelecaoVarios();
    FGrade->setSelectionMode(varios ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    connect(FPesquisa, &QLineEdit::textChanged, this, [this](const QString& text) {
        FGrade->SetPesquisa(text);
        // The filter may have removed the current row; the first one left is then taken, so that
        // Enter has a row to pick. A current row that survives the filter is kept.
        if (FGrade->model()->rowCount() > 0 && !FGrade->currentIndex().isValid())
            FGrade->selectRow(0);
    });
    // Enter in the search picks the row found; arrows move in the grid.
    connect(FPesquisa, &QLineEdit::returnPressed, this, [this] { Selecionar(); });
    TnFrmConGridInativo& inativos = FForm.GridInativo();
    if (!inativos.Ativo()) return;
    FOcultarInativos = new QCheckBox(ToQ("Ocultar baixados e inativos"), this);
    FOcultarInativos->setObjectName("chkOcultarInativos");
    layout->addWidget(FOcultarInativos);
    // Unticking removes the filter altogether. Ticked, the filter receives rows of the model and
    // keeps those for which it returns true.
    connect(FOcultarInativos, &QCheckBox::toggled, this, [this, &inativos](bool on) {
        if (!on) {
            FGrade->SetFiltroLinha(nullptr);
            return;
        }
        FGrade->SetFiltroLinha([this, &inativos](int row) { return !inativos.Inativa(FModelo->Linha(row)); });
    });
}

// Turns the highlighted rows into record numbers, hands them to the register and closes the dialog
// as accepted. With no row to pick it returns false and the dialog stays open.
bool JanelaRegistro::Selecionar() {
    if (!FCadastro.ModoSelecao()) return false;
    std::vector<int> rows;
    if (FCadastro.SelecaoVarios())
        for (const QModelIndex& index : FGrade->selectionModel()->selectedRows()) {
            // The rows on screen follow the sorting and the search, so each is mapped back to the
            // model first. Screen rows 0 and 3 that map to model rows 7 and 2 become records 8 and
            // 3.
            const int row = FGrade->Proxy().mapToSource(index).row();
            if (row >= 0) rows.push_back(row + 1);
        }
    // Single selection always takes this path, and so does multiple selection when nothing is
    // highlighted: the current row is the choice.
    if (rows.empty() && FGrade->LinhaDadosAtual() >= 0) rows.push_back(FGrade->LinhaDadosAtual() + 1);
    if (rows.empty()) return false;
    // The records are passed on in ascending order, and the data set is left on the lowest: 8 and
    // 3 become 3 and 8, with the data set on 3.
    std::sort(rows.begin(), rows.end());
    FCadastro.SetSelecionados(rows);
    FCadastro.nClientDataSet().SetRecNo(rows.front());
    // Set before the dialog closes, because Confirmado answers from it as soon as the dialog's
    // caller asks.
    FSelecionou = true;
    FecharDialogo(true);
    return true;
}

// Clears the chosen records as well as the flag, so nothing from an earlier choice remains with
// the register.
void JanelaRegistro::CancelarSelecao() {
    FSelecionou = false;
    FCadastro.SetSelecionados({});
    FecharDialogo(false);
}

// Closes the nearest dialog among the ancestors; without one the call does nothing.
void JanelaRegistro::FecharDialogo(bool aceitar) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            if (aceitar) dialog->accept();
            else dialog->reject();
            return;
        }
}

void JanelaRegistro::keyPressEvent(QKeyEvent* event) {
    // Taken here rather than left to the dialog, whose own handling of Escape would close it
    // without clearing the selection.
    if (FCadastro.ModoSelecao() && event->key() == Qt::Key_Escape) {
        CancelarSelecao();
        return;
    }
    if (FCadastro.ModoSelecao() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Selecionar();
        return;
    }
    JanelaModulo::keyPressEvent(event);
}

// Finds the page by the identity of its register object, not by name. The result is null for an
// unknown detail and for one without a register.
JanelaRegistro* JanelaRegistro::Detalhe(std::string_view captionOrClass) const {
    const TnDetalhe* d = FCadastro.FindDetalhe(captionOrClass);
    if (!d || !d->Cadastro()) return nullptr;
    for (JanelaRegistro* j : FDetalhes)
        if (&j->FCadastro == d->Cadastro()) return j;
    return nullptr;
}

GradeDados* JanelaRegistro::GradeAuxiliar(std::string_view name) const {
    for (GradeDados* g : FGradesAux)
        if (SameText(FromQ(g->objectName()), name)) return g;
    return nullptr;
}

// Three cases in order of precedence: a register shown as a dialog answers through its form, a
// lookup by whether a row was picked, and plain editing is always confirmed.
bool JanelaRegistro::Confirmado() const {
    if (FForm.Dialogo()) return FForm.Confirmado();
    return FCadastro.ModoSelecao() ? FSelecionou : true;
}

QLabel* JanelaRegistro::Informacao(std::string_view field) const {
    for (const auto& [campo, label] : FInformacoes)
        if (SameText(campo, field)) return label;
    return nullptr;
}

JanelaRegistro::~JanelaRegistro() {
    // Encerrar already removed the link if it ran, so the flag prevents a second removal. The
    // register must still exist at this point.
    if (!FEncerrado && !FCadastro.ModoSelecao()) FCadastro.nClientDataSet().RemoveDataLink(FLink);
    // The form outlives the window: its moves between pages reach no window that is gone.
    if (!FCadastro.ModoSelecao()) FForm.SetOnNavegar({});
    // An editor losing the focus while the window goes must not report to it.
    for (const Linha& l : FLinhas) {
        // The editors are child widgets, destroyed by the Qt base class after this body, when the
        // members these callbacks use are already gone.
        l.Editor->AoConfirmar = nullptr;
        l.Editor->AoEntrar = nullptr;
        l.Editor->AoAvisar = nullptr;
    }
}

// Builds the labels, editors and error lines of one page, and records them in FLinhas. The scroll
// area comes back without a parent; the caller has to put it in a tab or a layout, which takes it
// over.
QWidget* JanelaRegistro::MontarPagina(std::string_view page) {
    auto* scroll = new QScrollArea;
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    int row = 0;
    for (const ui::FormControl* c : FForm.ControlsOn(page)) {
        if (c->FKind == ui::ControlKind::Separator) {
            // A group title across the page, the fields of the group below it.
            auto* titulo = new QLabel(ToQ(c->FCaption), content);
            titulo->setObjectName(ToQ(c->FName));
            QFont bold = titulo->font();
            bold.setBold(true);
            titulo->setFont(bold);
            auto* linha = new QFrame(content);
            linha->setFrameShape(QFrame::HLine);
            linha->setFrameShadow(QFrame::Sunken);
            // The title and its line take a row each: a group that starts at row 0 has its first
            // field at row 2.
            grid->addWidget(titulo, row++, 0, 1, 2);
            grid->addWidget(linha, row++, 0, 1, 2);
            continue;
        }
        if (c->FKind != ui::ControlKind::Field) continue;
        auto* label = new QLabel(content);
        auto* editor = new EditorCampo(FForm, c->FBinding, FUI, content);
        QLabel* error = CriarLinhaErro(*grid, row, content, ToQ("erro_" + c->FBinding));
        label->setBuddy(editor->Controle());
        const TnFieldControl control = FForm.Campo(c->FBinding);
        if (!control.Hint.empty()) editor->Controle()->setToolTip(ToQ(control.Hint));
        {
            // A field may become required while the row is typed: its label has room for the mark.
            QFont bold = label->font();
            bold.setBold(true);
            const std::string caption = control.Caption.empty() ? control.Name : control.Caption;
            // Measured in bold and with the mark, the widest form the label can take, so the
            // editors do not shift sideways when Redesenhar adds " *".
            label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(ToQ(caption + " *")) + 4);
        }
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(editor, row, 1);
        // A field's information label goes after its error line, which keeps its own room.
        for (const auto& [campo, info] : FInformacoes)
            if (!campo.empty() && SameText(campo, c->FBinding)) grid->addWidget(info, row, 3, Qt::AlignRight);
        ++row;
        editor->AoConfirmar = [this](EditorCampo& e) { Confirmado(e); };
        editor->AoAvisar = [error](EditorCampo&, const std::string& aviso) { MostrarLinhaErro(*error, ToQ(aviso)); };
        // The form's entry rule may refuse with an exception; it is shown beside the field here,
        // since it must not escape into Qt's event handling.
        editor->AoEntrar = [this](EditorCampo& e) {
            try {
                FForm.EntrarCampo(e.Campo());
            } catch (const kestro::Exception& ex) {
                MostrarErro(e.Campo(), ex.Message());
            }
        };
        // The order of this list is the order in which ConfirmarTodos checks the fields, and so
        // decides which error is shown first.
        FLinhas.push_back({editor, label, error});
    }
    // The empty row after the last field absorbs the spare height and keeps the fields together at
    // the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// The pointer goes into the vector and is good only until another page adds lines; callers use it
// at once.
const JanelaRegistro::Linha* JanelaRegistro::Achar(std::string_view field) const {
    for (const Linha& l : FLinhas)
        if (SameText(l.Editor->Campo(), field)) return &l;
    return nullptr;
}

EditorCampo* JanelaRegistro::Editor(std::string_view field) const {
    const Linha* l = Achar(field);
    return l ? l->Editor : nullptr;
}

QString JanelaRegistro::Rotulo(std::string_view field) const {
    const Linha* l = Achar(field);
    return l ? l->Rotulo->text() : QString();
}

QString JanelaRegistro::Erro(std::string_view field) const {
    const Linha* l = Achar(field);
    // Asks whether the line was hidden explicitly, not whether it can be seen, so an error on a
    // tab that is not in front is still returned.
    return l && !l->Erro->isHidden() ? l->Erro->text() : QString();
}

// Brings labels, editors, buttons, grid and information lines in line with the form and the data
// set. The flag stops a notice raised during the redraw from starting another. Calls go from page
// to parent and never back down, so the chain ends at the outermost window.
void JanelaRegistro::Redesenhar() {
    if (FRedesenhando || FEncerrado || FCadastro.ModoSelecao()) return;
    FRedesenhando = true;
    const TnClientDataSet& ds = FCadastro.nClientDataSet();
    const bool editing = ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
    for (const Linha& l : FLinhas) {
        // Asked again on each redraw, as the form's rules may change whether a field is visible,
        // enabled or required while the row is typed.
        const TnFieldControl c = FForm.Campo(l.Editor->Campo());
        const std::string caption = c.Caption.empty() ? c.Name : c.Caption;
        l.Rotulo->setText(ToQ(c.Required ? caption + " *" : caption));
        QFont font = l.Rotulo->font();
        font.setBold(c.Required);
        l.Rotulo->setFont(font);
        l.Rotulo->setVisible(c.Visible);
        l.Editor->setVisible(c.Visible);
        // A hidden field's row takes no room, its error line included.
        QSizePolicy policy = l.Erro->sizePolicy();
        // The error line of a visible field keeps its height even when empty, so the fields below
        // do not jump when a message appears.
        policy.setRetainSizeWhenHidden(c.Visible);
        l.Erro->setSizePolicy(policy);
        l.Editor->setEnabled(c.Enabled && ds.Active());
        // Must come before the test below: once the error is hidden, this same pass replaces the
        // refused text with the record's value.
        if (!c.Enabled || !editing) l.Erro->hide();
        // A refused text stays for the person to fix; everything else shows the record.
        if (l.Erro->isHidden()) l.Editor->Mostrar(!editing);
    }
    // The enabled states read in the next two lines are worked out here, so this call has to
    // precede them.
    FForm.AtualizarAcoes();
    for (std::size_t i = 0; i < kAcoesCadastro; ++i) FBotoes[i]->setEnabled(FForm.Acao(TnAcaoCadastro(i)).Enabled);
    for (std::size_t i = 0; i < FExtras.size(); ++i) FExtras[i]->setEnabled(FForm.ToolButtons()[i].Enabled);
    // Moving to another row while one is edited would save it unasked; nor may the asset change
    // under a page that is typing one of its rows.
    bool paginaEditando = false;
    for (const JanelaRegistro* page : FDetalhes) {
        const TnClientDataSet& p = page->FCadastro.nClientDataSet();
        paginaEditando = paginaEditando || p.State() == TnDataSetState::Insert || p.State() == TnDataSetState::Edit;
    }
    FGrade->setEnabled(!editing && !paginaEditando);
    for (const auto& [campo, label] : FInformacoes) {
        const std::string text = FForm.Informacao(campo);
        label->setText(ToQ(text));
        label->setVisible(!text.empty());
    }
    FRedesenhando = false;
    if (FPai) FPai->Redesenhar(); // its grid follows the page's edit
}

// Rebuilds the tree from the data set, under the flag that keeps the changes of current item from
// moving the record. A register without a tree returns at once.
void JanelaRegistro::MontarArvore() {
    if (!FArvore) return;
    FMontandoArvore = true;
    FArvore->clear();
    std::vector<QTreeWidgetItem*> itens;
    try {
        // The qualified name is needed because this method hides the free function of the same
        // name. Pai is an index into the nodes already created, so a parent must precede its
        // children: a root has a negative Pai, and its first child, coming second in the list, has
        // Pai 0.
        for (const TnNoArvore& no : kestro::MontarArvore(FCadastro.nClientDataSet(), FForm.Arvore())) {
            QTreeWidgetItem* item = no.Pai < 0 ? new QTreeWidgetItem(FArvore)
                                               : new QTreeWidgetItem(itens.at(std::size_t(no.Pai)));
            item->setText(0, ToQ(no.Texto));
            item->setData(0, Qt::UserRole, no.RecNo);
            itens.push_back(item);
        }
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
    FArvore->expandAll();
    FMontandoArvore = false;
}

void JanelaRegistro::Posicionar() {
    // A closed data set counts as record 0, which leaves the grid without a current row.
    const int recNo = FCadastro.nClientDataSet().Active() ? FCadastro.nClientDataSet().RecNo() : 0;
    if (FArvore) {
        FMontandoArvore = true;
        for (QTreeWidgetItemIterator it(FArvore); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == recNo) FArvore->setCurrentItem(*it);
        FMontandoArvore = false;
    }
    // Record 3 selects grid row 2; record 0, or record 6 in a model of 5 rows, selects none.
    if (recNo <= 0 || recNo > FModelo->rowCount()) {
        FGrade->Posicionar(-1);
        return;
    }
    FGrade->Posicionar(recNo - 1);
}

// Moves the data set to the row chosen in the grid or the tree, but only while browsing, since
// leaving a row in edit would save it.
void JanelaRegistro::SelecionarLinha(int dataRow) {
    TnClientDataSet& ds = FCadastro.nClientDataSet();
    if (!ds.Active() || ds.State() != TnDataSetState::Browse || dataRow < 0) return;
    try {
        ds.SetRecNo(dataRow + 1);
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
    // Runs after a refused move too, and then takes the grid and the tree back to the record the
    // data set is still on.
    Posicionar(); // the grid and the tree on the same row
}

// Shows the message beside the field, bringing its tab forward before giving it the focus. A field
// with no editor in this window gets a message box instead. Fixed fields lie in no tab, so for
// them the current tab stays.
void JanelaRegistro::MostrarErro(std::string_view field, const std::string& message) {
    const Linha* l = Achar(field);
    if (!l) {
        FUI.nMessageDlg(message, ui::TipoDlg::Erro, {ui::Botao::OK});
        return;
    }
    MostrarLinhaErro(*l->Erro, ToQ(message));
    // The field may sit on another page.
    for (int i = 0; i < FPaginas->count(); ++i)
        if (FPaginas->widget(i)->isAncestorOf(l->Editor)) FPaginas->setCurrentIndex(i);
    l->Editor->Controle()->setFocus();
}

void JanelaRegistro::LimparErros() {
    for (const Linha& l : FLinhas) l.Erro->hide();
}

void JanelaRegistro::Confirmado(EditorCampo& editor) {
    // Passing through a field of a row that is only being looked at runs no rule.
    const TnClientDataSet& ds = FCadastro.nClientDataSet();
    // An untouched field is skipped only while browsing or with the data set closed; in an insert
    // or edit its rules run even if the text did not change.
    if (!editor.Alterado() && (!ds.Active() || ds.State() == TnDataSetState::Browse)) return;
    // An empty string means the text was accepted. Otherwise the method ends without a redraw, and
    // the form's rule for leaving the field does not run.
    const std::string error = editor.Confirmar();
    if (!error.empty()) {
        MostrarErro(editor.Campo(), error);
        return;
    }
    if (const Linha* l = Achar(editor.Campo())) l->Erro->hide();
    try {
        // Runs once the value has been accepted. Even if the rule fails, the redraw follows,
        // because it may already have changed other fields.
        FForm.SairCampo(editor.Campo());
    } catch (const kestro::Exception& e) {
        MostrarErro(editor.Campo(), e.Message());
    }
    Redesenhar();
}

// Sends the texts still waiting in the editors, needed when saving starts before the focus has
// left a field. It stops at the first refusal; the fields before it stay confirmed.
bool JanelaRegistro::ConfirmarTodos() {
    for (const Linha& l : FLinhas) {
        if (!l.Editor->isEnabled() || !l.Editor->Alterado()) continue;
        const std::string error = l.Editor->Confirmar();
        if (!error.empty()) {
            MostrarErro(l.Editor->Campo(), error);
            return false;
        }
        l.Erro->hide();
    }
    return true;
}

// Returns true only if the form carried the action out. Refused texts stop a save before the form
// is called, and a deletion is asked about first.
bool JanelaRegistro::Executar(TnAcaoCadastro action) {
    if (action == TnAcaoCadastro::Gravar && !ConfirmarTodos()) return false;
    // The answer is the position in the button list: 0 is Sim, and anything else leaves the record
    // alone.
    if (action == TnAcaoCadastro::Excluir &&
        FUI.nMessageDlg("Confirma a exclusão do registro?", ui::TipoDlg::Confirmacao, {ui::Botao::Sim, ui::Botao::Nao},
                        1) != 0)
        return false;
    if (action == TnAcaoCadastro::Cancelar) LimparErros();
    try {
        // The handlers go from the particular to the general: an error tied to a field is shown
        // beside it, an abort is silent, and the rest go to a message box. Each one redraws, as
        // the data set may have changed before the failure.
        FForm.Executar(action);
    } catch (const EnField& e) {
        // The check refused the row: it stays in edit, the error beside its field.
        MostrarErro(e.FieldName(), e.Message());
        Redesenhar();
        return false;
    } catch (const EAbort&) {
        Redesenhar();
        return false;
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
        Redesenhar();
        return false;
    }
    // After a save, the errors are cleared only if the row really left edit; if it is still being
    // typed, its messages stay.
    if (action != TnAcaoCadastro::Gravar || FCadastro.nClientDataSet().State() == TnDataSetState::Browse)
        LimparErros();
    Redesenhar();
    return true;
}

QPushButton* JanelaRegistro::BotaoExtra(std::string_view name) const {
    for (std::size_t i = 0; i < FExtras.size(); ++i)
        if (SameText(FForm.ToolButtons()[i].Name, name)) return FExtras[i];
    return nullptr;
}

bool JanelaRegistro::ExecutarBotao(const std::string& name) {
    // A disabled button does nothing, as its click would.
    const app::TnAction* action = FForm.ToolButtons().FindByName(name);
    // Shortcuts arrive here without passing through the button, so the state has to be tested
    // again.
    if (!action || !action->Enabled) return false;
    bool ok = true;
    try {
        FForm.Executar(name);
    } catch (const EAbort&) {
        ok = false;
    } catch (const app::EClasseNaoRegistrada&) {
        // What the button opens is not in this installation.
        FUI.nMessageDlg(OvexSFuncaoIndisponivel, ui::TipoDlg::Informacao, {ui::Botao::OK});
        ok = false;
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
        ok = false;
    } catch (const std::exception& e) {
        // A handler's own failure must not escape the click into the event loop.
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
        ok = false;
    }
    // Redrawn on failure too, since the handler may have changed data before it stopped.
    Redesenhar();
    return ok;
}

// Asks the detail pages, then the register's own logic, and last the person. A page that agreed
// may already have saved or cancelled its edit when a later one refuses.
bool JanelaRegistro::PodeFechar() {
    if (FCadastro.ModoSelecao()) return true;
    // The pages first: each may refuse (an allocation that does not add up, a configuration
    // being typed), then the register's own edit.
    for (JanelaRegistro* page : FDetalhes) {
        if (!page->PodeFechar()) {
            // The page that refused is brought forward, so the person sees what is holding the
            // window open.
            FPaginas->setCurrentWidget(page);
            return false;
        }
    }
    if (!FCadastro.PodeFechar()) return false;
    TnClientDataSet& ds = FCadastro.nClientDataSet();
    const bool editing = ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
    bool pending = editing;
    // A text typed but not yet confirmed counts as a change, even if the data set is still
    // browsing.
    for (const Linha& l : FLinhas) pending = pending || (l.Editor->isEnabled() && l.Editor->Alterado());
    if (!pending) return true;
    const int answer = FUI.nMessageDlg("Gravar as alterações do registro?", ui::TipoDlg::Confirmacao,
                                       {ui::Botao::Sim, ui::Botao::Nao, ui::Botao::Cancelar}, 0);
    // Answers follow the button order: 0 saves, 1 discards, 2 keeps the window open. A save that
    // fails keeps it open too, through the result of Executar.
    if (answer == 2) return false;
    if (answer == 0) return Executar(TnAcaoCadastro::Gravar);
    // Only a row in insert or edit needs cancelling; a text that never reached the data set is
    // simply dropped with the window.
    if (editing) Executar(TnAcaoCadastro::Cancelar);
    return true;
}

void JanelaRegistro::Encerrar() {
    if (FEncerrado) return;
    // Set before anything is detached, so that notices arriving during the shutdown no longer
    // redraw, and a second call returns at once.
    FEncerrado = true;
    FForm.SetOnFechar({});
    // The pages detach from their own data sets before this window leaves its own.
    for (JanelaRegistro* page : FDetalhes) page->Encerrar();
    if (!FCadastro.ModoSelecao()) FCadastro.nClientDataSet().RemoveDataLink(FLink);
}

} // namespace kestro::qt
