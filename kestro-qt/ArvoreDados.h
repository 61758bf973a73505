#pragma once
// A process's tree (TnTreeView) drawn as a tree: its nodes and texts, opened and closed as the
// model says, the person's click selecting the node in the model (which tells the process), and
// the model's popup menu on a right click.
#include <QTreeWidget>

#include <vector>

namespace kestro {
class TnTreeView;
}

namespace kestro::qt {

class ArvoreDados : public QTreeWidget {
public:
    ArvoreDados(TnTreeView& arvore, QWidget* parent = nullptr);
    ~ArvoreDados() override;

    // The widget's item of a node; nullptr when none.
    QTreeWidgetItem* Item(int no) const;
    // Drawn again from the model.
    void Recarregar();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AplicarExpansao();
    void AplicarSelecao();

    TnTreeView& FArvore;
    std::vector<QTreeWidgetItem*> FItens;
    bool FSincronizando = false;
};

} // namespace kestro::qt
