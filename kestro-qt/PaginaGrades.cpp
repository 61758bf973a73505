#include "kestro-qt/PaginaGrades.h"

#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"

#include "kestro/app/DataModule.h"
#include "kestro/core/Text.h"
#include "kestro/process/FonteGrades.h"
#include "kestro/ui/FormModel.h"

#include <QHeaderView>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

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

} // namespace

QWidget* CriarPaginaGrades(TnDataModule& dm, const ui::FormModel& form, const ui::FormControl& page,
                           QTabWidget& abas, QtUserInterface& ui) {
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    const std::string pagina = page.FName;
    for (const ui::FormControl* c : form.ControlsOn(page.FName)) {
        if (c->FKind != ui::ControlKind::Grid) continue;
        TnClientDataSet* lista = DataSetDoForm(dm, c->FBinding);
        if (!lista) continue;
        if (!widget) {
            widget = new QWidget(&abas);
            layout = new QVBoxLayout(widget);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto* grade = new GradeDados(*lista, GerenteDoForm(dm, c->FName), ui, &dm.GetContext(), widget);
        grade->setObjectName(ToQ(c->FName));
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSortingEnabled(false);
        if (EhTotal(c->FName)) {
            // A strip of three lines, as tall as its rows, with no titles.
            grade->horizontalHeader()->hide();
            grade->verticalHeader()->hide();
            grade->setFixedHeight(grade->verticalHeader()->defaultSectionSize() * 3 +
                                  2 * grade->frameWidth() + 2);
            layout->addWidget(grade);
        } else {
            grade->verticalHeader()->hide(); // row numbers say nothing here; the width goes to the columns
            layout->addWidget(grade, 1);
        }
        QPointer<QWidget> alvo(widget);
        QPointer<QTabWidget> tabs(&abas);
        QObject::connect(&grade->Modelo(), &QAbstractItemModel::modelReset, grade,
                         [grade, &dm, pagina, alvo, tabs] {
                             // After the run that changed the lists: the process decides the tabs at its end.
                             QTimer::singleShot(0, grade, [&dm, pagina, alvo, tabs] {
                                 if (alvo && tabs) AtualizarAba(dm, pagina, *tabs, *alvo);
                             });
                         });
        grade->resizeColumnsToContents(); // again, now that the strip has no titles to fit
    }
    // A window opened after the run (the lists already filled) shows its tabs as the run left them.
    if (widget) {
        QPointer<QWidget> alvo(widget);
        QPointer<QTabWidget> tabs(&abas);
        QTimer::singleShot(0, widget, [&dm, pagina, alvo, tabs] {
            if (alvo && tabs) AtualizarAba(dm, pagina, *tabs, *alvo);
        });
    }
    return widget;
}

} // namespace kestro::qt
