#pragma once
// A process's message tree drawn as a tree (icon per kind, children expandable), kept in step
// with the model line by line as the work adds them, plus the plain list's lines at the top level.
#include <QTreeWidget>

#include <map>

namespace kestro {
class TnMsgTree;
class TnMsgNode;
class TnMsgLista;
struct TnMsgLinha;
} // namespace kestro

namespace kestro::qt {

class ArvoreMensagens : public QTreeWidget {
public:
    ArvoreMensagens(TnMsgTree& tree, TnMsgLista& list, QWidget* parent = nullptr);
    ~ArvoreMensagens() override;

    // Drawn again from the model (after a run, or when the model was cleared behind our back).
    void Recarregar();

private:
    void Adicionado(const TnMsgNode& node);
    QTreeWidgetItem* Criar(const TnMsgNode& node);
    void Linha(const TnMsgLinha& line);

    TnMsgTree& FTree;
    TnMsgLista& FList;
    std::map<const TnMsgNode*, QTreeWidgetItem*> FItens;
};

// The icon of a message kind (by the kind's number), and "ERRO", "AVISO"... as its tooltip.
QIcon IconeMensagem(int kind, bool iconErro = false);

} // namespace kestro::qt
