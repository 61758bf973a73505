#include "kestro-qt/PaginaGrades.h"

#include "kestro-qt/ArvoreDados.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"

#include "kestro/app/DataModule.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/FonteGrades.h"
#include "kestro/ui/FormModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestro::qt {

namespace {

bool EhTotal(const std::string& nome) {
    return nome.find("Tot") != std::string::npos;
}

// The tab follows the process's word on it; a hidden current tab gives way to the first shown one.
void AtualizarAba(TnDataModule& dm, const std::string& pagina, QTabWidget& abas, QWidget& widget) {
    const int indice = abas.indexOf(&widget);
    if (indice < 0) return;
    const bool visivel = AbaVisivelDoForm(dm, pagina);
    abas.setTabVisible(indice, visivel);
    if (!abas.isTabVisible(abas.currentIndex()) || (visivel && abas.currentIndex() == 0))
        for (int i = 1; i < abas.count(); ++i)
            if (abas.isTabVisible(i)) {
                abas.setCurrentIndex(i);
                break;
            }
}

// The page's marker beside the last tab while the page is in front and the process gives one.
void AtualizarMarcador(TnDataModule& dm, const std::string& pagina, QTabWidget& abas, QWidget& widget) {
    const QString nome = ToQ("Marcador" + pagina);
    auto* marcador = abas.findChild<QLabel*>(nome, Qt::FindDirectChildrenOnly);
    const std::string texto = abas.currentWidget() == &widget ? MarcadorDoForm(dm, pagina) : std::string();
    if (texto.empty()) {
        if (marcador) marcador->hide();
        return;
    }
    if (!marcador) {
        marcador = new QLabel(&abas);
        marcador->setObjectName(nome);
        marcador->setStyleSheet(QStringLiteral("QLabel { color: #ff0000; font-weight: bold; }"));
    }
    marcador->setText(ToQ(texto));
    marcador->adjustSize();
    int ultima = -1;
    for (int i = 0; i < abas.count(); ++i)
        if (abas.isTabVisible(i)) ultima = i;
    const QRect aba = ultima >= 0 ? abas.tabBar()->tabRect(ultima) : QRect();
    const QPoint canto = abas.tabBar()->mapTo(&abas, QPoint(aba.right() + 6, aba.top()));
    marcador->setGeometry(canto.x(), canto.y(), marcador->width(), aba.height() > 0 ? aba.height() : marcador->height());
    marcador->show();
    marcador->raise();
}

// The band's grids shown as the process says now; the band hides with its last grid.
void AtualizarGrades(TnDataModule& dm, const std::vector<std::pair<std::string, QWidget*>>& grades) {
    std::map<QWidget*, bool> faixas;
    for (const auto& [nome, caixa] : grades) {
        const bool visivel = GradeVisivelDoForm(dm, nome);
        caixa->setVisible(visivel);
        faixas[caixa->parentWidget()] |= visivel;
    }
    for (const auto& [faixa, visivel] : faixas)
        if (faixa) faixa->setVisible(visivel);
}

} // namespace

QWidget* CriarPaginaGrades(TnDataModule& dm, const ui::FormModel& form, const ui::FormControl& page,
                           QTabWidget& abas, QtUserInterface& ui) {
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    const std::string pagina = page.FName;
    std::map<std::string, QHBoxLayout*> faixas;
    auto grades = std::make_shared<std::vector<std::pair<std::string, QWidget*>>>();
    const auto criarWidget = [&] {
        if (widget) return;
        widget = new QWidget(&abas);
        layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
    };
    for (const ui::FormControl* c : form.ControlsOn(page.FName)) {
        if (c->FKind == ui::ControlKind::Tree) {
            TnTreeView* arvore = ArvoreDoForm(dm, c->FBinding);
            if (!arvore) continue;
            criarWidget();
            auto* tree = new ArvoreDados(*arvore, widget);
            tree->setObjectName(ToQ(c->FName));
            layout->addWidget(tree, 3);
            continue;
        }
        if (c->FKind != ui::ControlKind::Grid) continue;
        TnClientDataSet* lista = DataSetDoForm(dm, c->FBinding);
        if (!lista) continue;
        criarWidget();
        QWidget* dono = widget;
        QBoxLayout* destino = layout;
        QGroupBox* caixa = nullptr;
        if (!c->FFaixa.empty()) {
            // A band of grids side by side, each under its title.
            QHBoxLayout*& faixa = faixas[c->FFaixa];
            if (!faixa) {
                auto* banda = new QWidget(widget);
                banda->setObjectName(ToQ(c->FFaixa));
                faixa = new QHBoxLayout(banda);
                faixa->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(banda, 1);
            }
            caixa = new QGroupBox(ToQ(c->FCaption), faixa->parentWidget());
            caixa->setObjectName(ToQ("grp" + c->FName));
            auto* interno = new QVBoxLayout(caixa);
            interno->setContentsMargins(2, 2, 2, 2);
            faixa->addWidget(caixa, 1);
            dono = caixa;
            destino = interno;
            grades->push_back({c->FName, caixa});
        }
        const TnGerenteDBGrid* gerente = GerenteDoForm(dm, c->FName);
        QLineEdit* pesquisa = nullptr;
        if (gerente && gerente->BarraPesquisa()) {
            auto* linha = new QHBoxLayout;
            auto* rotulo = new QLabel(ToQ("Pesquisar:"), dono);
            pesquisa = new QLineEdit(dono);
            pesquisa->setObjectName(ToQ("edtPesquisa" + c->FName));
            pesquisa->setPlaceholderText(ToQ("parte de qualquer coluna"));
            pesquisa->setClearButtonEnabled(true);
            rotulo->setBuddy(pesquisa);
            linha->addWidget(rotulo);
            linha->addWidget(pesquisa, 1);
            destino->addLayout(linha);
        }
        auto* grade = new GradeDados(*lista, gerente, ui, &dm.GetContext(), dono);
        grade->setObjectName(ToQ(c->FName));
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSortingEnabled(gerente && gerente->Ordenar());
        if (pesquisa)
            QObject::connect(pesquisa, &QLineEdit::textChanged, grade, [grade](const QString& t) { grade->SetPesquisa(t); });
        // The list's record follows the person's row: what depends on it (the rows below a
        // master, a marker) follows too.
        QPointer<QWidget> alvoLinha(widget);
        QPointer<QTabWidget> tabsLinha(&abas);
        grade->AoMudarLinha = [lista, &dm, pagina, alvoLinha, tabsLinha](int row) {
            if (lista->Active() && lista->State() == TnDataSetState::Browse && row >= 0 && lista->RecNo() != row + 1)
                lista->SetRecNo(row + 1);
            if (alvoLinha && tabsLinha) AtualizarMarcador(dm, pagina, *tabsLinha, *alvoLinha);
        };
        if (EhTotal(c->FName)) {
            // A strip of three lines, as tall as its rows, with no titles.
            grade->horizontalHeader()->hide();
            grade->verticalHeader()->hide();
            grade->setFixedHeight(grade->verticalHeader()->defaultSectionSize() * 3 +
                                  2 * grade->frameWidth() + 2);
            destino->addWidget(grade);
        } else {
            grade->verticalHeader()->hide(); // row numbers say nothing here; the width goes to the columns
            destino->addWidget(grade, 1);
        }
        QPointer<QWidget> alvo(widget);
        QPointer<QTabWidget> tabs(&abas);
        QObject::connect(&grade->Modelo(), &QAbstractItemModel::modelReset, grade,
                         [grade, &dm, pagina, alvo, tabs, grades] {
                             // After the run that changed the lists: the process decides the tabs at its end.
                             QTimer::singleShot(0, grade, [&dm, pagina, alvo, tabs, grades] {
                                 if (!alvo || !tabs) return;
                                 AtualizarAba(dm, pagina, *tabs, *alvo);
                                 AtualizarGrades(dm, *grades);
                                 AtualizarMarcador(dm, pagina, *tabs, *alvo);
                             });
                         });
        grade->resizeColumnsToContents(); // again, now that the strip has no titles to fit
    }
    // A window opened after the run (the lists already filled) shows its tabs as the run left them.
    if (widget) {
        QPointer<QWidget> alvo(widget);
        QPointer<QTabWidget> tabs(&abas);
        QTimer::singleShot(0, widget, [&dm, pagina, alvo, tabs, grades] {
            if (!alvo || !tabs) return;
            AtualizarAba(dm, pagina, *tabs, *alvo);
            AtualizarGrades(dm, *grades);
        });
        AtualizarGrades(dm, *grades);
        QObject::connect(&abas, &QTabWidget::currentChanged, widget, [&dm, pagina, alvo, tabs] {
            if (alvo && tabs) AtualizarMarcador(dm, pagina, *tabs, *alvo);
        });
    }
    return widget;
}

} // namespace kestro::qt
