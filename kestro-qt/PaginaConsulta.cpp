/*
 * Builds one page of a consultation as a tree of Qt widgets, then keeps it current without
 * rebuilding it. The constructor sorts the page's grids by role, wraps each one it places through
 * CriarGrade and notes the widgets that change later in the F lists. Atualizar walks those lists
 * to refresh texts and visibility. Sub-pages are objects of this same class inside a tab widget,
 * so Atualizar, Grades and Focar pass on down to them. The page keeps references and pointers to
 * the consultation, its pages and their data sets, so these have to outlive it.
 */
#include "kestro-qt/PaginaConsulta.h"

#include "kestro-qt/ArvoreDados.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/GerenteArvore.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestro::qt {

namespace {

// Swaps a leading "dbg" for "Totais": "dbgItens" gives "TotaisItens". A name without the prefix is
// kept whole, and so is a bare "dbg", since nothing would be left after cutting it.
std::string NomeTotais(const std::string& grade) {
    return "Totais" + (grade.size() > 3 && SameText(grade.substr(0, 3), "dbg") ? grade.substr(3) : grade);
}

} // namespace

// Builds from the outside in: header, then the body (tree, principal grids, panels, sub-pages,
// details, strips, cells), then the lateral grid beside the body. The order of the CriarGrade
// calls is also the order of FGrades, which Grades and Focar follow.
PaginaConsulta::PaginaConsulta(TnDMPowerParamConsulta& consulta, TnAbaConsulta& aba, QtUserInterface& ui,
                               std::function<void(const std::string&)> executarAcao, QWidget* parent)
    : QWidget(parent), FConsulta(consulta), FAba(aba), FUI(ui), FExecutarAcao(std::move(executarAcao)) {
    setObjectName(ToQ(aba.Nome()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    if (aba.TemCabecalho()) {
        // The header: rows of captions and read-only fields, the highlighted text at the top right.
        auto* cabecalho = new QWidget(this);
        cabecalho->setObjectName("Cabecalho");
        auto* grid = new QGridLayout(cabecalho);
        // Becomes the width of the widest header row, so the highlighted text lands in the first
        // column past it: two fields with captions fill columns 0 to 3, and the highlight goes to
        // column 4.
        int colunas = 0;
        const auto& linhas = aba.Cabecalho().Linhas;
        for (std::size_t l = 0; l < linhas.size(); ++l) {
            int coluna = 0;
            for (const TnCampoCabecalho& campo : linhas[l]) {
                // A field without a caption takes one grid column instead of two, so what follows
                // it in the row moves left.
                if (!campo.Caption.empty()) grid->addWidget(new QLabel(ToQ(campo.Caption), cabecalho), int(l), coluna++);
                auto* editor = new QLineEdit(cabecalho);
                editor->setReadOnly(true);
                editor->setObjectName(ToQ(campo.Campo));
                grid->addWidget(editor, int(l), coluna++);
                // Kept by field name; Atualizar looks the field up again each time instead of
                // holding on to a field object.
                FCabecalho.push_back({campo.Campo, editor});
            }
            colunas = std::max(colunas, coluna);
        }
        // The highlight is a callable. The label exists only when one is set, and Atualizar relies
        // on that before calling it.
        if (aba.Cabecalho().Destaque) {
            FDestaque = new QLabel(cabecalho);
            FDestaque->setObjectName("Destaque");
            FDestaque->setStyleSheet("color: #c00000; font-weight: bold;");
            FDestaque->setAlignment(Qt::AlignRight | Qt::AlignTop);
            grid->addWidget(FDestaque, 0, colunas);
        }
        layout->addWidget(cabecalho);
    }

    TnGradeConsulta* lateral = nullptr;
    std::vector<TnGradeConsulta*> principais, detalhes, faixas, paineis;
    // The addresses taken here are stored in FGrades, FPaineis and the other lists, so the page's
    // grids must not be moved in memory while this widget lives. For the lateral role the first
    // grid found wins.
    for (TnGradeConsulta& g : aba.Grades()) switch (g.Papel()) {
        case TnPapelGrade::Lateral: lateral = lateral ? lateral : &g; break;
        case TnPapelGrade::Principal: principais.push_back(&g); break;
        case TnPapelGrade::Detalhe: detalhes.push_back(&g); break;
        case TnPapelGrade::Faixa: faixas.push_back(&g); break;
        case TnPapelGrade::Painel: paineis.push_back(&g); break;
        }

    QWidget* corpo = new QWidget(this);
    auto* corpoLayout = new QVBoxLayout(corpo);
    corpoLayout->setContentsMargins(0, 0, 0, 0);
    // Principal grids above, a detail behind a splitter under them.
    QSplitter* vertical = detalhes.empty() ? nullptr : new QSplitter(Qt::Vertical, corpo);
    // With no details, alto and altoLayout are simply the body and its layout, so the code below
    // adds to them without caring whether there is a splitter.
    QWidget* alto = vertical ? new QWidget(vertical) : corpo;
    auto* altoLayout = vertical ? new QVBoxLayout(alto) : corpoLayout;
    if (vertical) altoLayout->setContentsMargins(0, 0, 0, 0);
    if (TnTreeView* arvore = aba.Arvore()) {
        // The tree over the grid of its node.
        auto* tree = new ArvoreDados(*arvore, alto);
        tree->setObjectName(ToQ(aba.NomeArvore()));
        // Stretch 3 against 1 for a principal grid: with one such grid and nothing else, the tree
        // takes three quarters of the height.
        altoLayout->addWidget(tree, 3);
    }
    // Over a band of panels the list keeps two thirds of the height.
    for (TnGradeConsulta* g : principais) altoLayout->addWidget(CriarGrade(*g, alto), paineis.empty() ? 1 : 2);
    if (!paineis.empty()) {
        // The panels side by side in a band under the principal grids, each under its caption.
        auto* banda = new QWidget(alto);
        banda->setObjectName(ToQ("Paineis" + aba.Nome()));
        auto* bandaLayout = new QHBoxLayout(banda);
        bandaLayout->setContentsMargins(0, 0, 0, 0);
        for (TnGradeConsulta* g : paineis) {
            auto* caixa = new QGroupBox(ToQ(g->Titulo()), banda);
            caixa->setObjectName(ToQ("grp" + g->Nome()));
            auto* caixaLayout = new QVBoxLayout(caixa);
            caixaLayout->setContentsMargins(2, 2, 2, 2);
            caixaLayout->addWidget(CriarGrade(*g, caixa), 1);
            bandaLayout->addWidget(caixa, 1);
            // The box is kept rather than the grid, so hiding a panel takes its caption away too.
            FPaineis.push_back({g, caixa});
        }
        altoLayout->addWidget(banda, 1);
    }
    const std::vector<TnAbaConsulta*> subAbas = consulta.SubAbas(aba.Nome());
    if (!subAbas.empty()) {
        FSubAbas = new QTabWidget(alto);
        FSubAbas->setObjectName(ToQ("Abas" + aba.Nome()));
        for (TnAbaConsulta* sub : subAbas) {
            // Runs this constructor again for the sub-page, down through its own sub-pages. Tabs
            // and FSubPaginas are filled in step, so one index serves for both in Atualizar.
            auto* pagina = new PaginaConsulta(consulta, *sub, ui, FExecutarAcao, FSubAbas);
            FSubAbas->addTab(pagina, ToQ(sub->Caption()));
            FSubPaginas.push_back(pagina);
        }
        altoLayout->addWidget(FSubAbas, 1);
    }
    if (vertical) {
        vertical->addWidget(alto);
        for (TnGradeConsulta* g : detalhes) {
            auto* baixo = new QWidget(vertical);
            auto* baixoLayout = new QVBoxLayout(baixo);
            baixoLayout->setContentsMargins(0, 0, 0, 0);
            if (!g->Titulo().empty()) {
                auto* titulo = new QLabel(ToQ(g->Titulo()), baixo);
                QFont fonte = titulo->font();
                fonte.setBold(true);
                titulo->setFont(fonte);
                baixoLayout->addWidget(titulo);
            }
            baixoLayout->addWidget(CriarGrade(*g, baixo), 1);
            vertical->addWidget(baixo);
            // A detail level shows only below a row that has details, where its grid says so.
            if (!g->Gerente().OpcoesCx().ExpandirDetalhesVazios) FDetalhesOcultaveis.push_back({g, baixo});
        }
        // The principal grids keep most of the height; the detail gets the rest.
        QList<int> alturas{3};
        // The sizes act as proportions, one entry for each widget in the order added: one detail
        // gives 3:1, two give 3:1:1, which leaves the principal part three fifths of the height.
        for (std::size_t i = 0; i < detalhes.size(); ++i) alturas << 1;
        vertical->setSizes(alturas);
        vertical->setStretchFactor(0, 3);
        corpoLayout->addWidget(vertical, 1);
    }
    // Strips go under the splitter, not inside it, and without stretch, so dragging the splitter
    // doesn't resize them.
    for (TnGradeConsulta* g : faixas) corpoLayout->addWidget(CriarGrade(*g, corpo));

    if (!aba.Celulas().empty()) {
        // The figures in rows of caption and value.
        auto* celulas = new QWidget(corpo);
        auto* grid = new QGridLayout(celulas);
        grid->setContentsMargins(4, 2, 4, 2);
        for (std::size_t i = 0; i < aba.Celulas().size(); ++i) {
            const TnCelulaConsulta& c = aba.Celulas()[i];
            auto* caption = new QLabel(ToQ(c.Caption), celulas);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* valor = new QLabel(celulas);
            valor->setObjectName(ToQ(c.Nome));
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Room for a figure in the hundreds of millions, so the columns don't shift as smaller
            // values change.
            valor->setMinimumWidth(valor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")));
            // Each cell column uses two grid columns, caption then value: Coluna 1 puts its
            // caption in column 2 and its value in column 3.
            grid->addWidget(caption, c.Linha, c.Coluna * 2);
            grid->addWidget(valor, c.Linha, c.Coluna * 2 + 1);
            FCelulas.push_back({i, valor});
        }
        corpoLayout->addWidget(celulas);
    }

    if (lateral) {
        // The list at the left, narrow, beside what details its current row.
        auto* horizontal = new QSplitter(Qt::Horizontal, this);
        QWidget* lista = CriarGrade(*lateral, horizontal);
        // Narrow, but never narrower than its titles.
        if (GradeDados* g = FGrades.back().second) {
            g->resizeColumnsToContents();
            // The columns' total width plus both frame edges and the vertical scroll bar, so the
            // columns still fit when the bar appears.
            lista->setMinimumWidth(g->horizontalHeader()->length() + 2 * g->frameWidth() +
                                   g->verticalScrollBar()->sizeHint().width());
        }
        horizontal->addWidget(lista);
        horizontal->addWidget(corpo);
        horizontal->setSizes({15, 85});
        horizontal->setStretchFactor(0, 15);
        horizontal->setStretchFactor(1, 85);
        layout->addWidget(horizontal, 1);
    } else {
        layout->addWidget(corpo, 1);
    }
    // Must come last, since it goes through the lists filled above. The false leaves the grids'
    // models as they are and sets only texts and visibility.
    Atualizar(false);
}

// Returns a block holding the search line, grid, navigator and totals, as the grid's settings ask.
// It also appends to FGrades and FTotais, so a grid should go through here once. The callbacks
// hold the grid's description and data set by reference.
QWidget* PaginaConsulta::CriarGrade(TnGradeConsulta& g, QWidget* parent) {
    auto* bloco = new QWidget(parent);
    auto* layout = new QVBoxLayout(bloco);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* grade = new GradeDados(g.DataSet(), &g.Gerente(), FUI, &FConsulta.GetContext(), bloco);
    grade->setObjectName(ToQ(g.Nome()));
    if (g.Pesquisa()) {
        // The search line above the grid: the rows containing the text typed.
        auto* linha = new QHBoxLayout;
        auto* rotulo = new QLabel(ToQ("Pesquisar:"), bloco);
        auto* pesquisa = new QLineEdit(bloco);
        pesquisa->setObjectName(ToQ("edtPesquisa" + g.Nome()));
        pesquisa->setPlaceholderText(ToQ("parte de qualquer coluna"));
        pesquisa->setClearButtonEnabled(true);
        rotulo->setBuddy(pesquisa);
        linha->addWidget(rotulo);
        linha->addWidget(pesquisa, 1);
        layout->addLayout(linha);
        // The grid is the connection's context as well as what the lambda uses, so the connection
        // ends with the grid.
        connect(pesquisa, &QLineEdit::textChanged, grade, [grade](const QString& texto) { grade->SetPesquisa(texto); });
    }
    grade->setSortingEnabled(g.Ordenar());
    grade->verticalHeader()->hide(); // row numbers say nothing here; the width goes to the columns
    TnClientDataSet& ds = g.DataSet();
    // The data set follows the person: a master picks its details, an action reads the row chosen.
    grade->AoMudarLinha = [&ds](int linha) {
        if (ds.Active() && ds.State() == TnDataSetState::Browse && linha >= 0 && ds.RecNo() != linha + 1)
            ds.SetRecNo(linha + 1);
    };
    if (g.AoAbrir())
        grade->AoAbrir = [this, &g, &ds](int linha) {
            // The action takes no argument, so the data set is put on the opened row before it
            // runs.
            if (ds.Active() && ds.State() == TnDataSetState::Browse && ds.RecNo() != linha + 1) ds.SetRecNo(linha + 1);
            try {
                // The first call fetches the callable and the second runs it. A kestro::Exception
                // ends in a message box here; other exceptions pass on.
                g.AoAbrir()();
            } catch (const kestro::Exception& e) {
                FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
            }
        };
    if (!g.Menu().empty()) {
        // With this policy Qt builds the pop-up menu from the grid's own actions, in the order
        // they are added below.
        grade->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (const TnMenuGrade& m : g.Menu()) {
            auto* acao = new QAction(ToQ(m.Caption), grade);
            // An entry with no action name is a separator line.
            if (m.Acao.empty()) {
                acao->setSeparator(true);
                grade->addAction(acao);
                continue;
            }
            acao->setObjectName(ToQ(m.Acao));
            // Copied so that the lambda owns the name it sends when the entry is chosen later.
            const std::string nome = m.Acao;
            connect(acao, &QAction::triggered, this, [this, nome] {
                if (FExecutarAcao) FExecutarAcao(nome);
            });
            grade->addAction(acao);
        }
    }
    if (!g.Titulos()) {
        // A strip as tall as its rows, with no titles.
        grade->horizontalHeader()->hide();
        // Zero or less means three rows. With rows of 24 pixels and a frame of 1, three rows give
        // 24 * 3 + 2 + 2 = 76 pixels.
        const int linhas = g.AlturaLinhas() > 0 ? g.AlturaLinhas() : 3;
        grade->setFixedHeight(grade->verticalHeader()->defaultSectionSize() * linhas + 2 * grade->frameWidth() + 2);
        grade->resizeColumnsToContents();
    }
    layout->addWidget(grade, 1);
    if (g.Gerente().OpcoesCx().Navegador) layout->addWidget(grade->CriarNavegador(bloco));
    FGrades.push_back({&g, grade});
    // The label is made only when the manager defines totals; it stays empty until Atualizar
    // writes its text.
    if (!g.Gerente().Totais().empty()) {
        auto* totais = new QLabel(bloco);
        totais->setObjectName(ToQ(NomeTotais(g.Nome())));
        totais->setAlignment(Qt::AlignRight);
        // Many totals wrap under the grid rather than widen the window past the screen.
        totais->setWordWrap(true);
        layout->addWidget(totais);
        FTotais.push_back({&g, totais});
    }
    return bloco;
}

// Safe to repeat: it creates no widgets and works out texts and visibility afresh. Reloading comes
// first, so the rest is set after the grids have read their rows.
void PaginaConsulta::Atualizar(bool recarregar) {
    if (recarregar)
        for (auto& [g, grade] : FGrades) grade->Modelo().Recarregar();
    for (const auto& [g, bloco] : FDetalhesOcultaveis) bloco->setVisible(g->Linhas() > 0);
    for (const auto& [g, caixa] : FPaineis) caixa->setVisible(g->Visivel());
    for (const Totais& t : FTotais) {
        const std::string texto = t.Grade->TextoTotais();
        t.Rotulo->setText(ToQ(texto));
        t.Rotulo->setVisible(!texto.empty());
    }
    for (const Celula& c : FCelulas) {
        const TnCelulaConsulta& celula = FAba.Celulas()[c.Indice];
        c.Valor->setText(celula.Texto ? ToQ(celula.Texto()) : QString());
    }
    if (FAba.TemCabecalho()) {
        TnClientDataSet& ds = *FAba.Cabecalho().DataSet;
        // With the data set closed or empty the fields are blanked, so they don't keep the
        // previous row's values; a field name that isn't found shows blank as well.
        const bool linha = ds.Active() && !ds.IsEmpty();
        for (const CampoCabecalho& c : FCabecalho) {
            const TnField* f = linha ? ds.FindField(c.Campo) : nullptr;
            c.Editor->setText(f ? ToQ(TextoValor(f->Value())) : QString());
            // Brings a long text back to its beginning; otherwise the editor could show only its
            // end.
            c.Editor->setCursorPosition(0);
        }
        if (FDestaque) FDestaque->setText(ToQ(FAba.Cabecalho().Destaque()));
    }
    if (FSubAbas) {
        for (int i = 0; i < int(FSubPaginas.size()); ++i) {
            FSubAbas->setTabVisible(i, FConsulta.AbaVisivel(FSubPaginas[std::size_t(i)]->Aba()));
            // Hidden sub-pages are refreshed too, so one that becomes visible later is already up
            // to date.
            FSubPaginas[std::size_t(i)]->Atualizar(recarregar);
        }
        // After a run the first sub-page shown comes forward; otherwise only a hidden current one
        // gives way to it.
        if (recarregar || !FSubAbas->isTabVisible(FSubAbas->currentIndex()))
            for (int i = 0; i < FSubAbas->count(); ++i)
                if (FSubAbas->isTabVisible(i)) {
                    FSubAbas->setCurrentIndex(i);
                    break;
                }
    }
}

// This page's own grids come first, then those of each sub-page in tab order, hidden ones
// included.
std::vector<GradeDados*> PaginaConsulta::Grades() const {
    std::vector<GradeDados*> out;
    for (const auto& [g, grade] : FGrades) out.push_back(grade);
    for (const PaginaConsulta* sub : FSubPaginas)
        for (GradeDados* grade : sub->Grades()) out.push_back(grade);
    return out;
}

// Tries this page's grids in the order created, passing over strips and grids that are empty or
// disabled, then only the current sub-page, so the focus doesn't go to a tab that is not in front.
bool PaginaConsulta::Focar() {
    for (const auto& [g, grade] : FGrades)
        if (g->Papel() != TnPapelGrade::Faixa && grade->model()->rowCount() > 0 && grade->isEnabled()) {
            grade->setFocus();
            // A cell already current is kept, so the person's place in the grid is not lost.
            if (!grade->currentIndex().isValid()) grade->setCurrentIndex(grade->model()->index(0, 0));
            return true;
        }
    if (FSubAbas)
        if (auto* atual = dynamic_cast<PaginaConsulta*>(FSubAbas->currentWidget())) return atual->Focar();
    return false;
}

} // namespace kestro::qt
