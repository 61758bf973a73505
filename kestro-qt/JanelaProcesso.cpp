#include "kestro-qt/JanelaProcesso.h"

#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/BarraProgresso.h"
#include "kestro-qt/PaginaGrades.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/process/FonteGrades.h"
#include "kestro/ui/FormModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace kestro::qt {

namespace {

// A result page: the grid fills it, its totals line sits below, right-aligned.
struct PaginaResultado {
    QWidget* Pagina;
    GradeDados* Grade;
    QLabel* Totais;
};

PaginaResultado CriarPaginaResultado(TnClientDataSet& dataSet, const TnGerenteDBGrid* gerente, QtUserInterface& ui,
                                     app::Context& context, QWidget* parent, const std::string& nomeGrade,
                                     const std::string& nomeTotais) {
    auto* pagina = new QWidget(parent);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grade = new GradeDados(dataSet, gerente, ui, &context, pagina);
    grade->setObjectName(ToQ(nomeGrade));
    auto* totais = new QLabel(pagina);
    totais->setObjectName(ToQ(nomeTotais));
    totais->setAlignment(Qt::AlignRight);
    layout->addWidget(grade);
    layout->addWidget(totais);
    return {pagina, grade, totais};
}

// The other grids of a result tab (a summary of the rows typed there) sit below its grid, at the
// right, as wide as their columns, over the process's own lists.
void AdicionarResumos(TnDMPowerParam& process, const ui::FormModel& form, const ui::FormControl& page, QWidget& pagina,
                      QtUserInterface& ui) {
    auto* layout = dynamic_cast<QVBoxLayout*>(pagina.layout());
    auto* grid = dynamic_cast<TnDMPowerParamGrid*>(&process);
    if (!layout || !grid) return;
    for (const ui::FormControl* c : form.ControlsOn(page.FName)) {
        if (c->FKind != ui::ControlKind::Grid || SameText(c->FBinding, grid->nClientDataSet().Name())) continue;
        TnClientDataSet* lista = DataSetDoForm(process, c->FBinding);
        if (!lista) continue;
        auto* resumo = new GradeDados(*lista, GerenteDoForm(process, c->FName), ui, &process.GetContext(), &pagina);
        resumo->setObjectName(ToQ(c->FName));
        resumo->setSortingEnabled(false);
        resumo->setSelectionBehavior(QAbstractItemView::SelectRows);
        resumo->verticalHeader()->hide();
        resumo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resumo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont negrito = resumo->font();
        negrito.setBold(true);
        resumo->setFont(negrito);
        if (!c->FCaption.empty()) resumo->setToolTip(ToQ(c->FCaption));
        const auto ajustar = [resumo] {
            resumo->resizeColumnsToContents();
            resumo->setFixedSize(resumo->horizontalHeader()->length() + 2 * resumo->frameWidth() + 10,
                                 resumo->horizontalHeader()->sizeHint().height() +
                                     resumo->verticalHeader()->defaultSectionSize() + 2 * resumo->frameWidth() + 6);
        };
        ajustar();
        QObject::connect(&resumo->Modelo(), &QAbstractItemModel::modelReset, resumo, ajustar);
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        linha->addWidget(resumo);
        layout->addLayout(linha);
    }
}

} // namespace

JanelaProcesso::JanelaProcesso(TnDMPowerParam& process, QtUserInterface& ui, QWidget* parent)
    : JanelaModulo(process, ui, parent), FProcesso(process), FGrid(dynamic_cast<TnDMPowerParamGrid*>(&process)) {
    ui::FormModel& form = process.CriarForm();
    // A process left with nothing to show (a consultation a movement emptied) closes its window,
    // once the work that said so is over.
    form.SetOnFechar([this] {
        QTimer::singleShot(0, this, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(window())) {
                dialog->reject();
                return;
            }
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                    sub->close();
                    return;
                }
        });
    });
    setWindowTitle(ToQ(form.Caption()));
    setObjectName(ToQ(process.ClassName()));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ToQ(form.Caption()), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    layout->addWidget(title);

    FPainel = new PainelParametros(process.npqPowerParam(), ui, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(FPainel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ui::FormControl* c : form.ControlsOn("")) {
        if (c->FKind != ui::ControlKind::Button || !process.FindAction(c->FBinding)) continue;
        auto* button = new QPushButton(ToQ(c->FCaption), this);
        button->setObjectName(ToQ(c->FName));
        const std::string action = c->FBinding;
        if (const TnProcessAction* a = process.FindAction(action)) {
            if (!a->Hint.empty()) button->setToolTip(ToQ(a->Hint));
            if (!a->ShortCut.empty()) {
                // The shortcut works wherever the focus is in the window, grid included.
                // "Enter" is the keypad's key to Qt; the main keyboard's Return does the same here.
                QStringList sequencias{TextoAtalho(a->ShortCut)};
                if (sequencias.front().contains(QStringLiteral("Enter")))
                    sequencias << QString(sequencias.front()).replace(QStringLiteral("Enter"), QStringLiteral("Return"));
                for (const QString& sequencia : sequencias) {
                    auto* shortcut = new QShortcut(QKeySequence(sequencia), this);
                    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
                    connect(shortcut, &QShortcut::activated, this, [this, action] { ExecutarAcao(action); });
                }
                button->setToolTip(button->toolTip() + (button->toolTip().isEmpty() ? "" : " ") + "(" +
                                   TextoAtalho(a->ShortCut) + ")");
            }
        }
        connect(button, &QPushButton::clicked, this, [this, action] { ExecutarAcao(action); });
        buttons->addWidget(button);
        FBotoes[action] = button;
        if (SameText(action, "actExecutar")) button->setDefault(true);
    }

    FProgresso = new BarraProgresso(this);
    connect(&FProgresso->BotaoCancelar(), &QPushButton::clicked, this, [this] {
        FProcesso.SolicitarCancelamento();
        if (FProcesso.TemProgresso()) FProcesso.GetProgresso().SolicitarCancelamento();
    });
    process.SetProgressoObserver([this](const TnFraProgresso& progress) {
        FProgresso->Mostrar(progress);
        // The model calls at a throttled pace: the place where the window stays alive during the work.
        if (FExecutando) QApplication::processEvents();
    });

    FAbas = new QTabWidget(this);
    FArvore = new ArvoreMensagens(process.GetMsgTree(), process.GetMsgLista(), FAbas);
    FAbas->addTab(FArvore, ToQ("Mensagens"));
    if (FGrid && form.Find("dbgPrincipal")) {
        const PaginaResultado r = CriarPaginaResultado(FGrid->nClientDataSet(), &FGrid->Gerente(), ui,
                                                       process.GetContext(), FAbas, "dbgPrincipal", "Totais");
        QWidget* page = r.Pagina;
        FGrade = r.Grade;
        FModelo = &r.Grade->Modelo();
        // Rows come in the data set's order until the person clicks a title.
        FGrade->setSortingEnabled(FGrid->GridOpcoes().Ordenar);
        FTotais = r.Totais;
        connect(FModelo, &QAbstractItemModel::modelReset, this, [this] { AtualizarTotais(); });
        FAbas->addTab(page, ToQ("Resultado"));
        AtualizarTotais();
    }
    // Tabs of the tab variant: a grid where the page's grid is bound to the result data set.
    auto* consulta = dynamic_cast<TnDMPowerParamConsulta*>(&process);
    for (const ui::FormControl* page : form.Pages()) {
        bool drawn = false;
        if (TnAbaConsulta* aba = consulta ? consulta->Aba(page->FName) : nullptr) {
            // A consultation's tab: its grid as its manager says, its totals below it.
            const PaginaResultado r = CriarPaginaResultado(aba->DataSet(), &aba->Gerente(), ui, process.GetContext(),
                                                           FAbas, "dbg" + aba->Nome(), "Totais" + aba->Nome());
            FAbas->addTab(r.Pagina, ToQ(aba->Caption()));
            FAbasConsulta.push_back({aba, r.Pagina, r.Totais, r.Grade});
            continue;
        }
        for (const ui::FormControl* c : form.ControlsOn(page->FName))
            if (!drawn && FGrid && c->FKind == ui::ControlKind::Grid &&
                SameText(c->FBinding, FGrid->nClientDataSet().Name())) {
                // The tab's grid shows the totals below it too: what is typed there is what they sum.
                const PaginaResultado r = CriarPaginaResultado(FGrid->nClientDataSet(), &FGrid->Gerente(), ui,
                                                               process.GetContext(), FAbas, c->FName,
                                                               "Totais" + c->FName);
                QWidget* tab = r.Pagina;
                GradeDados* grid = r.Grade;
                grid->setSortingEnabled(FGrid->GridOpcoes().Ordenar);
                // The row a person selects is the one the tab's actions work on ("Deletar").
                grid->AoMudarLinha = [this](int linha) {
                    TnClientDataSet& ds = FGrid->nClientDataSet();
                    if (ds.Active() && ds.State() == TnDataSetState::Browse && linha >= 0 && linha < ds.RecordCount())
                        ds.SetRecNo(linha + 1);
                };
                FTotaisAbas.push_back(r.Totais);
                connect(&grid->Modelo(), &QAbstractItemModel::modelReset, this, [this] { AtualizarTotais(); });
                // The result tab takes the place of the plain result page, which it would repeat.
                FAbas->addTab(tab, ToQ(page->FCaption));
                FAbas->setCurrentWidget(tab);
                if (FGrade && FGrade != grid) {
                    const int plain = FAbas->indexOf(FGrade->parentWidget());
                    if (plain >= 0) FAbas->removeTab(plain);
                    FGrade->parentWidget()->hide();
                }
                FGrade = grid;
                FModelo = &grid->Modelo();
                drawn = true;
                AdicionarResumos(process, form, *page, *r.Pagina, ui);
            }
        // A consultation's page of grids over the process's own lists.
        if (!drawn)
            if (QWidget* grades = CriarPaginaGrades(process, form, *page, *FAbas, ui)) {
                FAbas->addTab(grades, ToQ(page->FCaption));
                drawn = true;
            }
        if (!drawn) {
            auto* label = new QLabel(ToQ(page->FCaption), FAbas);
            label->setAlignment(Qt::AlignCenter);
            FAbas->addTab(label, ToQ(page->FCaption));
        }
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(scroll);
    topLayout->addLayout(buttons);
    topLayout->addWidget(FProgresso);
    splitter->addWidget(top);
    splitter->addWidget(FAbas);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
    AtualizarAbasConsulta();
    if (auto* grade = dynamic_cast<GradeDados*>(FGrade); grade && FGrid) {
        // The result's record follows the row the person is on, so the form's actions ("Abrir")
        // act on it.
        TnClientDataSet& ds = FGrid->nClientDataSet();
        grade->AoMudarLinha = [&ds](int row) {
            if (ds.Active() && ds.State() == TnDataSetState::Browse && row >= 0 && ds.RecNo() != row + 1)
                ds.SetRecNo(row + 1);
        };
    }
    if (FGrid)
        // Typing into the result grid changes what "Gravar" and "Cancelar" may do.
        FLink = FGrid->nClientDataSet().AddDataLink([this](TnDataEvent) {
            if (!FExecutando) AtualizarBotoes();
        });
    AtualizarBotoes();
}

JanelaProcesso::~JanelaProcesso() {
    if (!FEncerrado) FProcesso.SetProgressoObserver({});
    if (!FEncerrado)
        if (ui::FormModel* form = FProcesso.Form()) form->SetOnFechar({});
    if (!FEncerrado && FGrid) FGrid->nClientDataSet().RemoveDataLink(FLink);
}

QPushButton* JanelaProcesso::Botao(const std::string& action) const {
    for (const auto& [name, button] : FBotoes)
        if (SameText(name, action)) return button;
    return nullptr;
}

void JanelaProcesso::AtualizarBotoes() {
    for (auto& [name, button] : FBotoes) {
        const TnProcessAction* action = FProcesso.FindAction(name);
        button->setEnabled(!FExecutando && action && action->Enabled);
    }
}

void JanelaProcesso::AtualizarAbasConsulta() {
    auto* consulta = dynamic_cast<TnDMPowerParamConsulta*>(&FProcesso);
    if (!consulta) return;
    QWidget* primeira = nullptr;
    for (const AbaConsulta& a : FAbasConsulta) {
        if (!FExecutando) a.Grade->Modelo().Recarregar();
        const bool visivel = consulta->AbaVisivel(*a.Aba);
        FAbas->setTabVisible(FAbas->indexOf(a.Pagina), visivel);
        const std::string totais = a.Aba->TextoTotais();
        a.Totais->setText(ToQ(totais));
        a.Totais->setVisible(!totais.empty());
        if (visivel && !primeira && a.Aba->Linhas() > 0) primeira = a.Pagina;
    }
    // After a run the first tab with rows comes forward.
    if (primeira) FAbas->setCurrentWidget(primeira);
}

void JanelaProcesso::AtualizarTotais() {
    if (!FTotais || !FGrid || !FModelo) return;
    QStringList parts;
    for (const std::string& field : FGrid->GridOpcoes().Totais) {
        const int column = FModelo->Coluna(field);
        if (column < 0) continue;
        const QString caption = FModelo->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        parts << caption + QStringLiteral(": ") + ToQ(FormatarValorBr(FGrid->Total(field), 2));
    }
    for (QLabel* label : FTotaisAbas) {
        label->setText(parts.join(QStringLiteral("    ")));
        label->setVisible(!parts.isEmpty());
    }
    FTotais->setText(parts.join(QStringLiteral("    ")));
    FTotais->setVisible(!parts.isEmpty());
}

bool JanelaProcesso::ExecutarAcao(const std::string& action) {
    if (FExecutando) return false;
    if (!FPainel->ConfirmarTodos()) return false;
    FPainel->LimparErros();
    const bool run = SameText(action, "actExecutar");
    FExecutando = true;
    AtualizarBotoes();
    bool ran = false;
    try {
        ran = FProcesso.ExecutarAction(action);
    } catch (const std::exception& e) {
        // What the framework's run does not catch still ends here, never in the event loop.
        FArvore->Recarregar();
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
    }
    FExecutando = false;
    FArvore->Recarregar();
    if (FModelo) FModelo->Recarregar();
    if (FProcesso.TemProgresso()) FProgresso->Mostrar(FProcesso.GetProgresso());
    if (run) {
        FUltimoOk = ran && !FProcesso.TemErro();
        if (!FProcesso.ParamErro().empty()) {
            std::string message;
            FProcesso.GetMsgTree().Walk([&](const TnMsgNode& node, int) {
                if (node.Tipo() == ntMsgErro) message = node.Texto();
            });
            FPainel->MostrarErro(FProcesso.ParamErro(), message);
        }
    }
    AtualizarBotoes();
    FPainel->Redesenhar();
    // A run that gave rows shows them, as a consultation brings its first tab with rows forward.
    if (run && ran && FGrade && FModelo && FModelo->rowCount() > 0)
        if (QWidget* pagina = FGrade->parentWidget(); pagina && FAbas->indexOf(pagina) >= 0) FAbas->setCurrentWidget(pagina);
    AtualizarAbasConsulta();
    if (run && FUltimoOk && FProcesso.FecharDepoisExecutar())
        QTimer::singleShot(0, this, [this] {
            if (QWidget* holder = parentWidget()) holder->close();
        });
    return ran;
}

bool JanelaProcesso::PodeFechar() {
    if (!FExecutando) return true;
    FUI.nMessageDlg("Aguarde o fim do processo ou cancele-o antes de fechar a janela.", ui::TipoDlg::Aviso,
                    {ui::Botao::OK});
    return false;
}

void JanelaProcesso::Encerrar() {
    if (FEncerrado) return;
    FEncerrado = true;
    if (ui::FormModel* form = FProcesso.Form()) form->SetOnFechar({});
    FProcesso.SetProgressoObserver({});
    if (FGrid) FGrid->nClientDataSet().RemoveDataLink(FLink);
    FProcesso.Finalizar();
}

} // namespace kestro::qt
