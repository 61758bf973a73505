#include "kestro-qt/JanelaRegistro.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QTimer>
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
#include <QVBoxLayout>

namespace kestro::qt {

namespace {

QTableView* CriarGrade(QWidget* parent, QAbstractItemModel* source, const char* name) {
    auto* proxy = new OrdemDataSet(parent);
    proxy->setSourceModel(source);
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(proxy);
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    QObject::connect(source, &QAbstractItemModel::modelReset, grid, [grid] { grid->resizeColumnsToContents(); });
    grid->resizeColumnsToContents();
    return grid;
}

} // namespace

JanelaRegistro::JanelaRegistro(TnDMClientDataSet& cadastro, QtUserInterface& ui, QWidget* parent)
    : JanelaModulo(cadastro, ui, parent), FCadastro(cadastro), FForm(cadastro.CriarForm()) {
    setWindowTitle(ToQ(FForm.Caption()));
    setObjectName(ToQ(cadastro.ClassName()));
    auto* layout = new QVBoxLayout(this);

    auto* navigator = new QHBoxLayout;
    for (std::size_t i = 0; i < kAcoesCadastro; ++i) {
        const auto action = TnAcaoCadastro(i);
        auto* button = new QPushButton(ToQ(FForm.Acao(action).Caption), this);
        button->setObjectName(ToQ(TnFrmCadastro::NomeAcao(action)));
        connect(button, &QPushButton::clicked, this, [this, action] { Executar(action); });
        navigator->addWidget(button);
        FBotoes[i] = button;
    }
    for (std::size_t i = 0; i < FForm.ToolButtons().Count(); ++i) {
        const app::TnAction& action = FForm.ToolButtons()[i];
        auto* button = new QPushButton(ToQ(action.Caption), this);
        button->setObjectName(ToQ(action.Name));
        if (!FForm.ToolButtonHint(i).empty()) button->setToolTip(ToQ(FForm.ToolButtonHint(i)));
        if (!action.ShortCut.empty()) button->setShortcut(QKeySequence(ToQ(action.ShortCut)));
        connect(button, &QPushButton::clicked, this, [this, name = action.Name] { ExecutarBotao(name); });
        navigator->addWidget(button);
        FExtras.push_back(button);
    }
    navigator->addStretch();
    layout->addLayout(navigator);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    FModelo = new ModeloDataSet(cadastro.nClientDataSet(), this);
    {
        // The grid shows what the page shows, combos by their captions.
        std::vector<std::string> fields;
        std::map<std::string, ModeloDataSet::Legendas> captions;
        for (const ui::FormControl& c : FForm.Controls()) {
            if (c.FKind != ui::ControlKind::Field) continue;
            fields.push_back(c.FBinding);
            const TnFieldControl control = FForm.Campo(c.FBinding);
            for (const TnComboItem& item : control.ComboItems) captions[c.FBinding][item.Value] = item.Caption;
        }
        FModelo->SetColunas(std::move(fields), std::move(captions));
    }
    FGrade = CriarGrade(splitter, FModelo, "dbgCadastro");
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { SelecionarLinha(); });
    connect(FModelo, &QAbstractItemModel::modelReset, this, [this] { Posicionar(); });
    splitter->addWidget(FGrade);

    FPaginas = new QTabWidget(splitter);
    FPaginas->addTab(MontarPagina(""), ToQ("Dados"));
    for (const ui::FormControl* page : FForm.Pages()) {
        const TnDetalhe* detalhe = nullptr;
        for (std::size_t i = 0; i < cadastro.DetalheCount(); ++i)
            if (page->FCaption == cadastro.Detalhe(i).Caption() && SameText(page->FName, "pgDetalhe" + std::to_string(i + 1)))
                detalhe = &cadastro.Detalhe(i);
        if (!detalhe) {
            FPaginas->addTab(MontarPagina(page->FName), ToQ(page->FCaption));
            continue;
        }
        if (!detalhe->Disponivel()) {
            auto* label = new QLabel(ToQ(detalhe->Caption() + ": " + detalhe->Texto()), FPaginas);
            label->setAlignment(Qt::AlignCenter);
            FPaginas->addTab(label, ToQ(detalhe->Caption()));
            continue;
        }
        auto* model = new ModeloDataSet(detalhe->Cadastro()->nClientDataSet(), this);
        FPaginas->addTab(CriarGrade(FPaginas, model, "dbgDetalhe"), ToQ(detalhe->Caption()));
    }
    splitter->addWidget(FPaginas);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter);

    // Redrawn after the data set's own notices, which come after the register's rules ran.
    FLink = cadastro.nClientDataSet().AddDataLink([this](TnDataEvent) { Redesenhar(); });
    // A register that finished its work closes the window it is shown in, once the click that
    // saved is over.
    FForm.SetOnFechar([this] {
        QTimer::singleShot(0, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
        });
    });
    Posicionar();
    Redesenhar();
}

JanelaRegistro::~JanelaRegistro() {
    if (!FEncerrado) FCadastro.nClientDataSet().RemoveDataLink(FLink);
}

QWidget* JanelaRegistro::MontarPagina(std::string_view page) {
    auto* scroll = new QScrollArea;
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const ui::FormControl* c : FForm.ControlsOn(page)) {
        if (c->FKind != ui::ControlKind::Field) continue;
        auto* label = new QLabel(content);
        auto* editor = new EditorCampo(FForm, c->FBinding, FUI, content);
        auto* error = new QLabel(content);
        error->setObjectName(ToQ("erro_" + c->FBinding));
        error->setStyleSheet(QStringLiteral("color: #b00020;"));
        error->setWordWrap(true);
        error->hide();
        label->setBuddy(editor->Controle());
        const TnFieldControl control = FForm.Campo(c->FBinding);
        if (!control.Hint.empty()) editor->Controle()->setToolTip(ToQ(control.Hint));
        {
            // A field may become required while the row is typed: its label has room for the mark.
            QFont bold = label->font();
            bold.setBold(true);
            const std::string caption = control.Caption.empty() ? control.Name : control.Caption;
            label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(ToQ(caption + " *")) + 4);
        }
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(editor, row, 1);
        grid->addWidget(error, row + 1, 1);
        row += 2;
        editor->AoConfirmar = [this](EditorCampo& e) { Confirmado(e); };
        editor->AoEntrar = [this](EditorCampo& e) {
            try {
                FForm.EntrarCampo(e.Campo());
            } catch (const kestro::Exception& ex) {
                MostrarErro(e.Campo(), ex.Message());
            }
        };
        FLinhas.push_back({editor, label, error});
    }
    grid->setRowStretch(row, 1);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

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
    return l && !l->Erro->isHidden() ? l->Erro->text() : QString();
}

void JanelaRegistro::Redesenhar() {
    if (FRedesenhando || FEncerrado) return;
    FRedesenhando = true;
    const TnClientDataSet& ds = FCadastro.nClientDataSet();
    const bool editing = ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
    for (const Linha& l : FLinhas) {
        const TnFieldControl c = FForm.Campo(l.Editor->Campo());
        const std::string caption = c.Caption.empty() ? c.Name : c.Caption;
        l.Rotulo->setText(ToQ(c.Required ? caption + " *" : caption));
        QFont font = l.Rotulo->font();
        font.setBold(c.Required);
        l.Rotulo->setFont(font);
        l.Rotulo->setVisible(c.Visible);
        l.Editor->setVisible(c.Visible);
        l.Editor->setEnabled(c.Enabled && ds.Active());
        if (!c.Enabled || !editing) l.Erro->hide();
        // A refused text stays for the person to fix; everything else shows the record.
        if (l.Erro->isHidden()) l.Editor->Mostrar();
    }
    FForm.AtualizarAcoes();
    for (std::size_t i = 0; i < kAcoesCadastro; ++i) FBotoes[i]->setEnabled(FForm.Acao(TnAcaoCadastro(i)).Enabled);
    for (std::size_t i = 0; i < FExtras.size(); ++i) FExtras[i]->setEnabled(FForm.ToolButtons()[i].Enabled);
    // Moving to another row while one is edited would save it unasked.
    FGrade->setEnabled(!editing);
    FRedesenhando = false;
}

void JanelaRegistro::Posicionar() {
    const int recNo = FCadastro.nClientDataSet().Active() ? FCadastro.nClientDataSet().RecNo() : 0;
    auto* proxy = static_cast<QSortFilterProxyModel*>(FGrade->model());
    const QSignalBlocker block(FGrade->selectionModel());
    if (recNo <= 0 || recNo > FModelo->rowCount()) {
        FGrade->clearSelection();
        return;
    }
    const QModelIndex index = proxy->mapFromSource(FModelo->index(recNo - 1, 0));
    FGrade->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void JanelaRegistro::SelecionarLinha() {
    TnClientDataSet& ds = FCadastro.nClientDataSet();
    if (!ds.Active() || ds.State() != TnDataSetState::Browse) return;
    auto* proxy = static_cast<QSortFilterProxyModel*>(FGrade->model());
    const QModelIndex source = proxy->mapToSource(FGrade->selectionModel()->currentIndex());
    if (!source.isValid()) return;
    try {
        ds.SetRecNo(source.row() + 1);
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
}

void JanelaRegistro::MostrarErro(std::string_view field, const std::string& message) {
    const Linha* l = Achar(field);
    if (!l) {
        FUI.nMessageDlg(message, ui::TipoDlg::Erro, {ui::Botao::OK});
        return;
    }
    l->Erro->setText(ToQ(message));
    l->Erro->show();
    // The field may sit on another page.
    for (int i = 0; i < FPaginas->count(); ++i)
        if (FPaginas->widget(i)->isAncestorOf(l->Editor)) FPaginas->setCurrentIndex(i);
    l->Editor->Controle()->setFocus();
}

void JanelaRegistro::LimparErros() {
    for (const Linha& l : FLinhas) l.Erro->hide();
}

void JanelaRegistro::Confirmado(EditorCampo& editor) {
    const std::string error = editor.Confirmar();
    if (!error.empty()) {
        MostrarErro(editor.Campo(), error);
        return;
    }
    if (const Linha* l = Achar(editor.Campo())) l->Erro->hide();
    try {
        FForm.SairCampo(editor.Campo());
    } catch (const kestro::Exception& e) {
        MostrarErro(editor.Campo(), e.Message());
    }
    Redesenhar();
}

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

bool JanelaRegistro::Executar(TnAcaoCadastro action) {
    if (action == TnAcaoCadastro::Gravar && !ConfirmarTodos()) return false;
    if (action == TnAcaoCadastro::Excluir &&
        FUI.nMessageDlg("Confirma a exclusão do registro?", ui::TipoDlg::Confirmacao, {ui::Botao::Sim, ui::Botao::Nao},
                        1) != 0)
        return false;
    if (action == TnAcaoCadastro::Cancelar) LimparErros();
    try {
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
    if (!action || !action->Enabled) return false;
    bool ok = true;
    try {
        FForm.Executar(name);
    } catch (const EAbort&) {
        ok = false;
    } catch (const kestro::Exception& e) {
        FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
        ok = false;
    } catch (const std::exception& e) {
        // A handler's own failure must not escape the click into the event loop.
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
        ok = false;
    }
    Redesenhar();
    return ok;
}

bool JanelaRegistro::PodeFechar() {
    // The register's own close check first: it may settle an untouched new row itself.
    if (!FForm.CanClose()) return false;
    TnClientDataSet& ds = FCadastro.nClientDataSet();
    const bool editing = ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
    bool pending = editing;
    for (const Linha& l : FLinhas) pending = pending || (l.Editor->isEnabled() && l.Editor->Alterado());
    if (!pending) return true;
    const int answer = FUI.nMessageDlg("Gravar as alterações do registro?", ui::TipoDlg::Confirmacao,
                                       {ui::Botao::Sim, ui::Botao::Nao, ui::Botao::Cancelar}, 0);
    if (answer == 2) return false;
    if (answer == 0) return Executar(TnAcaoCadastro::Gravar);
    if (editing) Executar(TnAcaoCadastro::Cancelar);
    return true;
}

void JanelaRegistro::Encerrar() {
    if (FEncerrado) return;
    FEncerrado = true;
    FForm.SetOnFechar({});
    FCadastro.nClientDataSet().RemoveDataLink(FLink);
}

} // namespace kestro::qt
