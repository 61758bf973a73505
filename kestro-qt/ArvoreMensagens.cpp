/*
 * Draws a message tree and a plain message list in one Qt tree, following both models through
 * observers. New tree nodes are added under the item of their parent, found in FItens; list lines
 * go to the top level and are not recorded there. When the drawn items no longer match the model,
 * everything is built again by Recarregar.
 */
#include "kestro-qt/ArvoreMensagens.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/process/MsgTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

namespace kestro::qt {

QIcon IconeMensagem(int kind, bool iconErro) {
    QStyle* style = QApplication::style();
    // The error flag wins over the kind, so a node of any kind can show the critical icon.
    if (iconErro) return style->standardIcon(QStyle::SP_MessageBoxCritical);
    switch (kind) {
    case ntMsgErro: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ntMsgAviso: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case ntMsgInconsistencia: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case ntMsgConfirmacao: return style->standardIcon(QStyle::SP_DialogApplyButton);
    default: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

ArvoreMensagens::ArvoreMensagens(TnMsgTree& tree, TnMsgLista& list, QWidget* parent)
    : QTreeWidget(parent), FTree(tree), FList(list) {
    setObjectName("MsgTree");
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    FTree.SetObserver([this](const TnMsgNode& node) { Adicionado(node); });
    FList.SetObserver([this](const TnMsgLinha& line) { Linha(line); });
    Recarregar();
}

ArvoreMensagens::~ArvoreMensagens() {
    FTree.SetObserver({});
    FList.SetObserver({});
}

QTreeWidgetItem* ArvoreMensagens::Criar(const TnMsgNode& node) {
    QTreeWidgetItem* parent = nullptr;
    if (node.Parent()) {
        auto it = FItens.find(node.Parent());
        // A parent not drawn yet gives nullptr, which Adicionado takes as the sign to redraw.
        // During Walk the result is ignored, so a parent must be visited before its children.
        if (it == FItens.end()) return nullptr;
        parent = it->second;
    }
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, ToQ(node.Texto()));
    item->setIcon(0, IconeMensagem(node.Tipo(), node.IconErro()));
    item->setToolTip(0, ToQ(NomeTipoMensagem(node.Tipo())));
    item->setData(0, Qt::UserRole, int(node.Tipo()));
    if (parent) parent->setExpanded(true);
    FItens[&node] = item;
    return item;
}

void ArvoreMensagens::Adicionado(const TnMsgNode& node) {
    if (auto it = FItens.find(&node); it != FItens.end()) {
        it->second->setIcon(0, IconeMensagem(node.Tipo(), node.IconErro())); // an icon was set
        return;
    }
    // A tree cleared since we drew it: start again from the model.
    if (FItens.size() >= FTree.Count() || !Criar(node)) {
        Recarregar();
        return;
    }
    scrollToItem(FItens[&node]);
}

// Not entered in FItens, whose size is compared with the count of tree nodes alone.
void ArvoreMensagens::Linha(const TnMsgLinha& line) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, ToQ(line.Texto));
    item->setIcon(0, IconeMensagem(line.Tipo));
    item->setData(0, Qt::UserRole, int(line.Tipo));
}

void ArvoreMensagens::Recarregar() {
    clear();
    FItens.clear();
    FTree.Walk([this](const TnMsgNode& node, int) { Criar(node); });
    // After a redraw the list's lines stand below the tree's roots, whatever order they arrived
    // in.
    for (const TnMsgLinha& line : FList.Linhas()) Linha(line);
}

} // namespace kestro::qt
