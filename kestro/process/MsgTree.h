#pragma once
// The message tree of a process (lines with children, each with its kind) and the plain message
// list beside it. A line returns its node so that later lines can hang below it.
#include "kestro/app/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

enum TnTipoMensagem {
    ntMsgErro = 0,
    ntMsgAviso = 1,
    ntMsgInconsistencia = 2,
    ntMsgInformacao = 4, // also titles
    ntMsgConfirmacao = 5,
};

// The kind of a number as the processes write it; throws kestro::Exception for 3 or anything out of range.
KESTRO_APP_API TnTipoMensagem TipoMensagem(int kind);
// "ERRO", "AVISO", "INCONSISTÊNCIA", "INFO", "OK": the word a job's output prints.
KESTRO_APP_API std::string_view NomeTipoMensagem(TnTipoMensagem kind);

class TnMsgTree;

class KESTRO_APP_API TnMsgNode {
public:
    TnMsgNode(const TnMsgNode&) = delete;
    TnMsgNode& operator=(const TnMsgNode&) = delete;

    TnTipoMensagem Tipo() const { return FTipo; }
    const std::string& Texto() const { return FTexto; }
    TnMsgNode* Parent() const { return FParent; }
    const TnMsgTree& Tree() const { return *FTree; }
    std::size_t ChildCount() const { return FChildren.size(); }
    TnMsgNode& Child(std::size_t i) const { return *FChildren.at(i); }
    // 0 for a top line.
    int Depth() const;
    // The error icon, set on a title line whose work failed (its error lines hang below it).
    bool IconErro() const { return FIconErro; }

private:
    friend class TnMsgTree;
    TnMsgNode(TnMsgTree& tree, TnMsgNode* parent, TnTipoMensagem tipo, std::string texto)
        : FTree(&tree), FParent(parent), FTipo(tipo), FTexto(std::move(texto)) {}

    TnMsgTree* FTree;
    TnMsgNode* FParent;
    TnTipoMensagem FTipo;
    std::string FTexto;
    bool FIconErro = false;
    std::vector<std::unique_ptr<TnMsgNode>> FChildren;
};

class KESTRO_APP_API TnMsgTree {
public:
    using Observer = std::function<void(const TnMsgNode&)>;

    TnMsgTree() = default;
    TnMsgTree(const TnMsgTree&) = delete;
    TnMsgTree& operator=(const TnMsgTree&) = delete;

    // A new line under `parent` (nullptr: at the top). A parent from another tree is refused.
    // Nodes stay valid until Clear.
    TnMsgNode* Add(TnTipoMensagem tipo, std::string texto, TnMsgNode* parent = nullptr);
    void SetarIconErro(TnMsgNode* node);

    std::size_t RootCount() const { return FRoots.size(); }
    TnMsgNode& Root(std::size_t i) const { return *FRoots.at(i); }
    std::size_t Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    // Some line, at any depth, is an error.
    bool TemErro() const { return FErros > 0; }
    std::size_t Erros() const { return FErros; }
    // Every node, parents before their children, in the order added.
    void Walk(const std::function<void(const TnMsgNode&, int depth)>& visit) const;
    void Clear();

    // Told of every line added and every icon set (the front end redraws).
    void SetObserver(Observer observer) { FObserver = std::move(observer); }

private:
    std::vector<std::unique_ptr<TnMsgNode>> FRoots;
    std::size_t FCount = 0;
    std::size_t FErros = 0;
    Observer FObserver;
};

struct TnMsgLinha {
    TnTipoMensagem Tipo = ntMsgInformacao;
    std::string Texto{};
};

// The plain message list: lines without a hierarchy.
class KESTRO_APP_API TnMsgLista {
public:
    using Observer = std::function<void(const TnMsgLinha&)>;

    void Add(TnTipoMensagem tipo, std::string texto);
    const std::vector<TnMsgLinha>& Linhas() const { return FLinhas; }
    bool TemErro() const;
    void Clear() { FLinhas.clear(); }
    void SetObserver(Observer observer) { FObserver = std::move(observer); }

private:
    std::vector<TnMsgLinha> FLinhas;
    Observer FObserver;
};

} // namespace kestro
