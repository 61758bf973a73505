#include "kestro-qt/JanelaProcesso.h"

#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/BarraProgresso.h"
#include "kestro-qt/PaginaConsulta.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/VisualizacaoRelatorio.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/process/DMPowerParamTab.h"
#include "kestro/ui/FormModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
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

// The summary grids of a result tab (of the rows typed there) sit below its grid, at the right, as
// wide as their columns.
void AdicionarResumos(TnDMPowerParam& process, const ui::FormControl& page, QWidget& pagina, QtUserInterface& ui) {
    auto* layout = dynamic_cast<QVBoxLayout*>(pagina.layout());
    auto* tabs = dynamic_cast<TnDMPowerParamTab*>(&process);
    const TnTab* tab = tabs ? tabs->Tab(page.FName) : nullptr;
    if (!layout || !tab) return;
    for (const TnResumoTab& c : tab->Resumos) {
        auto* resumo = new GradeDados(*c.DataSet, c.Gerente, ui, &process.GetContext(), &pagina);
        resumo->setObjectName(ToQ(c.Nome));
        resumo->setSortingEnabled(false);
        resumo->setSelectionBehavior(QAbstractItemView::SelectRows);
        resumo->verticalHeader()->hide();
        resumo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resumo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont negrito = resumo->font();
        negrito.setBold(true);
        resumo->setFont(negrito);
        if (!c.Caption.empty()) resumo->setToolTip(ToQ(c.Caption));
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

    // A process that prints offers its preview beside the run button.
    if (const std::vector<TnRelatorioInfo> relatorios = process.PegarRelatorios(); !relatorios.empty()) {
        if (relatorios.size() > 1) {
            FRelatorios = new QComboBox(this);
            FRelatorios->setObjectName(QStringLiteral("cbRelatorio"));
            for (const TnRelatorioInfo& r : relatorios) FRelatorios->addItem(ToQ(r.Caption), ToQ(r.Nome));
            // Opened from a report's own menu entry: that layout comes chosen.
            if (const app::TnAction* acao = process.GetAction())
                for (int i = 0; i < FRelatorios->count(); ++i)
                    if (SameText(acao->Name, "act" + FromQ(FRelatorios->itemData(i).toString())))
                        FRelatorios->setCurrentIndex(i);
            buttons->addWidget(FRelatorios);
        }
        FVisualizar = new QPushButton(QStringLiteral("Visualizar Impressão"), this);
        FVisualizar->setObjectName(QStringLiteral("btnVisualizarRelatorio"));
        FVisualizar->setToolTip(QStringLiteral("Executa com os parâmetros informados e mostra o relatório, que pode "
                                               "ser impresso ou salvo em PDF (Ctrl+P)"));
        auto* atalho = new QShortcut(QKeySequence::Print, this);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, [this] { VisualizarRelatorio(); });
        connect(FVisualizar, &QPushButton::clicked, this, [this] { VisualizarRelatorio(); });
        buttons->addWidget(FVisualizar);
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
        MenuDaGrade(*r.Grade, FGrid->Gerente());
        // Rows come in the data set's order until the person clicks a title.
        FGrade->setSortingEnabled(FGrid->GridOpcoes().Ordenar);
        FTotais = r.Totais;
        connect(FModelo, &QAbstractItemModel::modelReset, this, [this] { AtualizarTotais(); });
        FAbas->addTab(page, ToQ("Resultado"));
        AtualizarTotais();
    }
    // A consultation's pages, each drawn with its grids and sub-pages.
    FConsulta = dynamic_cast<TnDMPowerParamConsulta*>(&process);
    if (FConsulta && FConsulta->AbasFechaveis()) {
        // A page closed by the person comes back with the next run.
        FAbas->setTabsClosable(true);
        connect(FAbas, &QTabWidget::tabCloseRequested, this, [this](int indice) {
            for (PaginaConsulta* pagina : FPaginas)
                if (FAbas->indexOf(pagina) == indice) {
                    FFechadas.insert(pagina);
                    FAbas->setTabVisible(indice, false);
                }
        });
    }
    AdicionarPaginas();
    if (FConsulta)
        // The form's actions may act on the page in front ("Abrir" of the audit's tabs).
        connect(FAbas, &QTabWidget::currentChanged, this, [this](int) {
            for (PaginaConsulta* pagina : FPaginas)
                if (FAbas->currentWidget() == pagina) FConsulta->SetAbaAtual(pagina->Aba().Nome());
        });
    // Tabs of the tab variant: a grid where the page's grid is bound to the result data set.
    for (const ui::FormControl* page : form.Pages()) {
        if (FConsulta && FConsulta->Aba(page->FName)) continue;
        bool drawn = false;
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
                MenuDaGrade(*grid, FGrid->Gerente());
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
                AdicionarResumos(process, *page, *r.Pagina, ui);
            }
        if (!drawn) {
            auto* label = new QLabel(ToQ(page->FCaption), FAbas);
            label->setAlignment(Qt::AlignCenter);
            FAbas->addTab(label, ToQ(page->FCaption));
        }
    }
    LigarGradesConsulta();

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
    AtualizarAbasConsulta(false);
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

void JanelaProcesso::AdicionarPaginas() {
    if (!FConsulta) return;
    for (TnAbaConsulta* aba : FConsulta->SubAbas("")) {
        bool ja = false;
        for (PaginaConsulta* p : FPaginas) ja = ja || &p->Aba() == aba;
        if (ja) continue;
        auto* pagina = new PaginaConsulta(*FConsulta, *aba, FUI, [this](const std::string& acao) { ExecutarAcao(acao); },
                                          FAbas);
        FAbas->addTab(pagina, ToQ(aba->Caption()));
        FPaginas.push_back(pagina);
    }
}

void JanelaProcesso::LigarGradesConsulta() {
    if (!FConsulta) return;
    // Whatever changes a grid's rows or its current row (a run, even one started elsewhere, a move
    // on a master) is shown once the change is over: totals, cells and the pages that show.
    for (TnGradeConsulta* g : FConsulta->Grades()) {
        TnClientDataSet* ds = &g->DataSet();
        bool ja = false;
        for (const auto& [x, id] : FLinksConsulta) ja = ja || x == ds;
        if (ja) continue;
        FLinksConsulta.emplace_back(ds, ds->AddDataLink([this](TnDataEvent) {
            // Typing into a grid changes what "Gravar" and "Cancelar" may do.
            if (!FExecutando && !FEncerrado) AtualizarBotoes();
            if (FAtualizacaoAgendada || FEncerrado) return;
            FAtualizacaoAgendada = true;
            QTimer::singleShot(0, this, [this] {
                FAtualizacaoAgendada = false;
                if (!FExecutando && !FEncerrado) AtualizarAbasConsulta(false);
            });
        }));
    }
}

void JanelaProcesso::showEvent(QShowEvent* event) {
    JanelaModulo::showEvent(event);
    if (FMostrado) return;
    FMostrado = true;
    if (FConsulta) {
        FConsulta->MostrarForm();
        if (FConsulta->AbrirMaximizado())
            QTimer::singleShot(0, this, [this] {
                for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                        sub->showMaximized();
                        return;
                    }
            });
    }
}

JanelaProcesso::~JanelaProcesso() {
    if (!FEncerrado) FProcesso.SetProgressoObserver({});
    if (!FEncerrado)
        if (ui::FormModel* form = FProcesso.Form()) form->SetOnFechar({});
    if (!FEncerrado && FGrid) FGrid->nClientDataSet().RemoveDataLink(FLink);
    if (!FEncerrado) RemoverLinksConsulta();
}

void JanelaProcesso::RemoverLinksConsulta() {
    for (const auto& [ds, id] : FLinksConsulta) ds->RemoveDataLink(id);
    FLinksConsulta.clear();
}

QPushButton* JanelaProcesso::Botao(const std::string& action) const {
    for (const auto& [name, button] : FBotoes)
        if (SameText(name, action)) return button;
    return nullptr;
}

void JanelaProcesso::MenuDaGrade(GradeDados& grade, const TnGerenteDBGrid& gerente) {
    if (gerente.Menu().empty()) return;
    grade.setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const TnMenuGrade& m : gerente.Menu()) {
        auto* acao = new QAction(ToQ(m.Caption), &grade);
        if (m.Acao.empty()) {
            acao->setSeparator(true);
        } else {
            acao->setObjectName(ToQ(m.Acao));
            const std::string nome = m.Acao;
            connect(acao, &QAction::triggered, this, [this, nome] { ExecutarAcao(nome); });
            FAcoesGrade.emplace_back(nome, acao);
        }
        grade.addAction(acao);
    }
    AtualizarBotoes();
}

void JanelaProcesso::AtualizarBotoes() {
    for (auto& [name, button] : FBotoes) {
        const TnProcessAction* action = FProcesso.FindAction(name);
        button->setEnabled(!FExecutando && action && action->Enabled);
    }
    // The grid's menu offers what its buttons offer, when they do.
    for (auto& [name, item] : FAcoesGrade) {
        const TnProcessAction* action = FProcesso.FindAction(name);
        item->setEnabled(!FExecutando && action && action->Enabled);
    }
    if (FVisualizar) FVisualizar->setEnabled(!FExecutando);
}

std::vector<std::pair<std::string, std::string>> JanelaProcesso::ValoresPainel() const {
    std::vector<std::pair<std::string, std::string>> valores;
    for (const TnpqParamItem* item : FProcesso.npqPowerParam().Items()) valores.emplace_back(item->Alias(), item->AsString());
    return valores;
}

bool JanelaProcesso::VisualizarRelatorio(const std::string& nome) {
    if (!FVisualizar || FExecutando) return false;
    std::string escolhido = nome.empty() ? std::string() : FProcesso.NomeRelatorio(nome);
    if (escolhido.empty() && FRelatorios) escolhido = FromQ(FRelatorios->currentData().toString());
    if (escolhido.empty()) escolhido = FProcesso.PegarRelatorios().front().Nome;
    if (!FPainel->ConfirmarTodos()) return false;
    // What is printed is what the panel asks for: the work runs again when the panel changed.
    if (!FUltimoOk || ValoresPainel() != FValoresExecutados) {
        if (!ExecutarAcao("actExecutar") || !FUltimoOk) return false;
    }
    std::unique_ptr<TnRelatorio> relatorio;
    try {
        relatorio = FProcesso.CriarRelatorio(escolhido);
        if (!relatorio) return false;
        qt::VisualizarRelatorio(std::move(relatorio), FUI, this);
    } catch (const std::exception& e) {
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
        return false;
    }
    return true;
}

void JanelaProcesso::AtualizarAbasConsulta(bool depoisExecutar) {
    if (!FConsulta) return;
    // Pages the form made during the work (a tab per data set handed over) join the window.
    AdicionarPaginas();
    LigarGradesConsulta();
    if (depoisExecutar) FFechadas.clear();
    PaginaConsulta* primeira = nullptr;
    for (PaginaConsulta* pagina : FPaginas) {
        pagina->Atualizar(depoisExecutar);
        const bool visivel = FConsulta->AbaVisivel(pagina->Aba()) && !FFechadas.count(pagina);
        FAbas->setTabVisible(FAbas->indexOf(pagina), visivel);
        // A page shown for its sub-pages has rows on them.
        const bool temLinhas = pagina->Aba().Linhas() > 0 || !FConsulta->SubAbas(pagina->Aba().Nome()).empty();
        if (visivel && !primeira && temLinhas) primeira = pagina;
    }
    for (PaginaConsulta* pagina : FPaginas)
        if (!primeira && FAbas->isTabVisible(FAbas->indexOf(pagina))) primeira = pagina;
    // After a run that went well the first page with rows comes forward, with the focus on its grid;
    // otherwise a page comes forward only where the person sees nothing of the result (the messages,
    // or a page now hidden).
    const int atual = FAbas->currentIndex();
    const bool vazio = atual <= 0 || !FAbas->isTabVisible(atual);
    if (primeira && ((depoisExecutar && !FProcesso.TemErro()) || (!depoisExecutar && vazio))) {
        FAbas->setCurrentWidget(primeira);
        if (depoisExecutar) primeira->Focar();
    } else if (depoisExecutar && FProcesso.TemErro()) {
        FAbas->setCurrentWidget(FArvore);
    }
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
    // Another action ("Gravar") adds to the tree the run left: what it refused is what is new there.
    const std::size_t errosAntes = FProcesso.GetMsgTree().Erros();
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
        FValoresExecutados = FUltimoOk ? ValoresPainel() : decltype(FValoresExecutados){};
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
    if (run) AtualizarAbasConsulta(true);
    else if (FConsulta) AtualizarAbasConsulta(false);
    // A refusal is read where it is written, whichever tab the person was on (a grid being saved).
    if (run ? FProcesso.TemErro() : FProcesso.GetMsgTree().Erros() > errosAntes) FAbas->setCurrentWidget(FArvore);
    if (run && FUltimoOk && FProcesso.FecharDepoisExecutar())
        QTimer::singleShot(0, this, [this] {
            if (QWidget* holder = parentWidget()) holder->close();
        });
    return ran;
}

bool JanelaProcesso::PodeFechar() {
    if (FExecutando) {
        FUI.nMessageDlg("Aguarde o fim do processo ou cancele-o antes de fechar a janela.", ui::TipoDlg::Aviso,
                        {ui::Botao::OK});
        return false;
    }
    // The process's own check (changes not saved).
    if (ui::FormModel* form = FProcesso.Form(); form && !FEncerrado) {
        FPainel->ConfirmarTodos();
        return form->CanClose();
    }
    return true;
}

void JanelaProcesso::Encerrar() {
    if (FEncerrado) return;
    FEncerrado = true;
    if (ui::FormModel* form = FProcesso.Form()) form->SetOnFechar({});
    FProcesso.SetProgressoObserver({});
    if (FGrid) FGrid->nClientDataSet().RemoveDataLink(FLink);
    RemoverLinksConsulta();
    FProcesso.Finalizar();
}

} // namespace kestro::qt
