/*
 * Collects a run's messages, as a tree of nodes or as a plain list, and tells an observer of each
 * one added. Both check the kind through TipoMensagem before storing anything, so a refused kind
 * changes nothing. The tree owns its nodes, parents owning their children, and keeps running
 * counts.
 */
#include "kestro/process/MsgTree.h"

#include "kestro/core/Exception.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro {

TnTipoMensagem TipoMensagem(int kind) {
    switch (kind) {
    case ntMsgErro:
    case ntMsgAviso:
    case ntMsgInconsistencia:
    case ntMsgInformacao:
    case ntMsgConfirmacao:
        return TnTipoMensagem(kind);
    default:
        throw Exception(fmt::format("Tipo de mensagem inválido: {}", kind));
    }
}

std::string_view NomeTipoMensagem(TnTipoMensagem kind) {
    switch (kind) {
    case ntMsgErro: return "ERRO";
    case ntMsgAviso: return "AVISO";
    case ntMsgInconsistencia: return "INCONSISTÊNCIA";
    case ntMsgInformacao: return "INFO";
    case ntMsgConfirmacao: return "OK";
    }
    return "INFO";
}

int TnMsgNode::Depth() const {
    int depth = 0;
    // Counts the ancestors, so a root has depth 0, the same number Walk passes for it.
    for (const TnMsgNode* p = FParent; p; p = p->FParent)
        ++depth;
    return depth;
}

TnMsgNode* TnMsgTree::Add(TnTipoMensagem tipo, std::string texto, TnMsgNode* parent) {
    tipo = TipoMensagem(tipo); // a kind cast from an arbitrary number is refused here too
    if (parent && parent->FTree != this)
        throw Exception("A linha de mensagem informada como pai pertence a outra árvore de mensagens");
    auto node = std::unique_ptr<TnMsgNode>(new TnMsgNode(*this, parent, tipo, std::move(texto)));
    // The node lives on the heap, so this pointer stays good while the vectors grow, until Clear.
    // The counts are brought up to date before the observer runs.
    TnMsgNode* raw = node.get();
    (parent ? parent->FChildren : FRoots).push_back(std::move(node));
    ++FCount;
    if (tipo == ntMsgErro) ++FErros;
    if (FObserver) FObserver(*raw);
    return raw;
}

void TnMsgTree::SetarIconErro(TnMsgNode* node) {
    if (!node) return;
    if (node->FTree != this) throw Exception("A linha de mensagem pertence a outra árvore de mensagens");
    // Only the icon changes: the node keeps its kind and FErros does not grow.
    node->FIconErro = true;
    if (FObserver) FObserver(*node);
}

namespace {
void WalkNodes(const TnMsgNode& node, int depth, const std::function<void(const TnMsgNode&, int)>& visit) {
    visit(node, depth);
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        WalkNodes(node.Child(i), depth + 1, visit);
}
} // namespace

void TnMsgTree::Walk(const std::function<void(const TnMsgNode&, int depth)>& visit) const {
    for (const auto& root : FRoots)
        WalkNodes(*root, 0, visit);
}

void TnMsgTree::Clear() {
    // Destroys the whole tree, so pointers given by Add must not be used afterwards. The observer
    // is not told.
    FRoots.clear();
    FCount = 0;
    FErros = 0;
}

void TnMsgLista::Add(TnTipoMensagem tipo, std::string texto) {
    FLinhas.push_back({TipoMensagem(tipo), std::move(texto)});
    if (FObserver) FObserver(FLinhas.back());
}

bool TnMsgLista::TemErro() const {
    // Looked up in the lines at each call; unlike the tree, the list keeps no error count.
    return std::any_of(FLinhas.begin(), FLinhas.end(), [](const TnMsgLinha& l) { return l.Tipo == ntMsgErro; });
}

} // namespace kestro
