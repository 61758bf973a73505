/*
 * Keeps a Qt tree and a TnTreeView model in step in both directions. Each item carries its node
 * number in UserRole, and FItens leads from the number back to the item. Qt's signals take
 * selection and expansion to the model, and the model's observer brings changes back.
 * FSincronizando is up while the widget is being written, so its signals do not return to the
 * model as if the person had acted.
 */
#include "kestro-qt/ArvoreDados.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/process/GerenteArvore.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace kestro::qt {

ArvoreDados::ArvoreDados(TnTreeView& arvore, QWidget* parent) : QTreeWidget(parent), FArvore(arvore) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    QFont fonte = font();
    fonte.setBold(true);
    setFont(fonte);
    // No current item is sent as -1, a number Item() also maps to no item. The flag is up during
    // Selecionar so that a selection notice coming back from the model does not set the current
    // item again.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* atual) {
        if (FSincronizando) return;
        const int no = atual ? atual->data(0, Qt::UserRole).toInt() : -1;
        FSincronizando = true;
        FArvore.Selecionar(no);
        FSincronizando = false;
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!FSincronizando) FArvore.SetExpandido(item->data(0, Qt::UserRole).toInt(), true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!FSincronizando) FArvore.SetExpandido(item->data(0, Qt::UserRole).toInt(), false);
    });
    FArvore.SetObserver([this](TnTreeView::Mudanca m) {
        if (m == TnTreeView::Mudanca::Estrutura) Recarregar();
        else if (m == TnTreeView::Mudanca::Expansao) AplicarExpansao();
        else if (!FSincronizando) AplicarSelecao();
    });
    Recarregar();
}

// The observer captures this, so it is taken off before the widget goes; the model must outlive
// the widget.
ArvoreDados::~ArvoreDados() { FArvore.SetObserver({}); }

QTreeWidgetItem* ArvoreDados::Item(int no) const {
    return no >= 0 && no < int(FItens.size()) ? FItens[std::size_t(no)] : nullptr;
}

void ArvoreDados::Recarregar() {
    FSincronizando = true;
    clear();
    // clear() deleted the items, so every old pointer is dropped here.
    FItens.assign(std::size_t(FArvore.Count()), nullptr);
    for (int no : FArvore.EmOrdem()) {
        const TnNoTree& n = FArvore.No(no);
        // A negative Pai makes a top-level item. EmOrdem has to give a parent before its children,
        // since the parent's pointer is read from FItens here.
        auto* item = n.Pai < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(FItens[std::size_t(n.Pai)]);
        item->setText(0, ToQ(n.Texto));
        item->setData(0, Qt::UserRole, no);
        FItens[std::size_t(no)] = item;
    }
    FSincronizando = false;
    AplicarExpansao();
    AplicarSelecao();
}

void ArvoreDados::AplicarExpansao() {
    FSincronizando = true;
    // One repaint after the loop instead of one per node.
    setUpdatesEnabled(false);
    for (int no = 0; no < int(FItens.size()); ++no)
        if (FItens[std::size_t(no)]) FItens[std::size_t(no)]->setExpanded(FArvore.No(no).Expandido);
    setUpdatesEnabled(true);
    FSincronizando = false;
}

void ArvoreDados::AplicarSelecao() {
    FSincronizando = true;
    QTreeWidgetItem* item = Item(FArvore.Selecionado());
    setCurrentItem(item);
    if (item) scrollToItem(item);
    FSincronizando = false;
}

void ArvoreDados::contextMenuEvent(QContextMenuEvent* event) {
    if (FArvore.Menu().empty()) return;
    QMenu menu(this);
    for (const TnItemMenuArvore& item : FArvore.Menu()) {
        if (item.Caption == "-") {
            menu.addSeparator();
            continue;
        }
        QAction* acao = menu.addAction(ToQ(item.Caption));
        acao->setObjectName(ToQ(item.Nome));
        // Copied, so the handler holds the name itself and not a reference into the model's menu.
        const std::string nome = item.Nome;
        connect(acao, &QAction::triggered, this, [this, nome] { FArvore.ClicarMenu(nome); });
    }
    menu.exec(event->globalPos());
}

} // namespace kestro::qt
