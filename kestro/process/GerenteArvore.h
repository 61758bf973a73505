#pragma once
// A tree of a process's form as a model the front end draws: nodes with their texts, each under
// its parent, siblings in the order of their sort numbers; which nodes are open, which one is
// selected, and the items of its popup menu. Selecting a node (the person's click, or code) tells
// the process through OnChange; opening and closing nodes from the popup tells the front end.
//
// TnGerenteArvore builds the nodes from a list (TnLista): one node per record, placed by the
// record's path, "12 obj12\15 obj15" naming the ancestors from the root down, each level a sort
// number, a blank and the ancestor's node text.
//
//   TnTreeView arvore;
//   TnGerenteArvore(lista, arvore).Gerar();
//   arvore.SetOnChange([this](int no) { FiltrarGrade(no); });
#include "kestro/app/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

struct TnNoTree {
    std::string Texto{};
    int Pai = -1;            // index of the parent node; -1 for a root
    std::vector<int> Filhos{};
    std::int64_t Ordem = 0;  // the sort number among siblings
    bool Expandido = false;
    bool TemDado = false;    // the node stands for an object of the process
    std::int64_t Dado = 0;   // that object's code
};

struct TnItemMenuArvore {
    std::string Nome{};     // "miExpandir"
    std::string Caption{};  // "-" for a separator
    std::function<void()> OnClick{};
};

class KESTRO_APP_API TnTreeView {
public:
    enum class Mudanca { Estrutura, Expansao, Selecao };

    TnTreeView() = default;
    TnTreeView(const TnTreeView&) = delete;
    TnTreeView& operator=(const TnTreeView&) = delete;

    const std::vector<TnNoTree>& Nos() const { return FNos; }
    TnNoTree& No(int indice) { return FNos.at(std::size_t(indice)); }
    const TnNoTree& No(int indice) const { return FNos.at(std::size_t(indice)); }
    int Count() const { return int(FNos.size()); }
    // The roots, in sibling order.
    const std::vector<int>& Raizes() const { return FRaizes; }
    // The nodes from the roots down, each before its children (the tree's index order).
    std::vector<int> EmOrdem() const;
    // The first node in the tree's order; -1 when empty.
    int Primeiro() const { return FRaizes.empty() ? -1 : FRaizes.front(); }
    // A child of `pai` (-1: a root) with this text; -1 when none.
    int Procurar(int pai, std::string_view texto) const;
    // A new node at the end of its parent's children.
    int Adicionar(std::string texto, int pai, std::int64_t ordem);
    // Siblings by their sort numbers (stable).
    void Ordenar();
    // Every node deleted; the selection is gone.
    void Limpar();

    // Structure changes are told once, at the end.
    void BeginUpdate() { ++FAtualizando; }
    void EndUpdate();

    int Selecionado() const { return FSelecionado; }
    // Selects the node (-1: none) and tells OnChange, also when it was selected already.
    void Selecionar(int indice);
    void SetOnChange(std::function<void(int)> onChange) { FOnChange = std::move(onChange); }

    // The node and every node below it opened (closed); nothing for -1.
    void Expandir(int indice, bool tudoAbaixo = true);
    void Encolher(int indice, bool tudoAbaixo = true);
    void ExpandirTodos();
    void EncolherTodos();
    // The front end's own opening and closing of a node, which it needs not be told of.
    void SetExpandido(int indice, bool aberto) { No(indice).Expandido = aberto; }

    std::vector<TnItemMenuArvore>& Menu() { return FMenu; }
    const std::vector<TnItemMenuArvore>& Menu() const { return FMenu; }
    // Runs the popup item of that name; false when there is none.
    bool ClicarMenu(std::string_view nome);

    // The front end's view of it: told after each change.
    void SetObserver(std::function<void(Mudanca)> observer) { FObserver = std::move(observer); }

private:
    void Marcar(int indice, bool aberto, bool tudoAbaixo);
    void Avisar(Mudanca m);

    std::vector<TnNoTree> FNos;
    std::vector<int> FRaizes;
    int FSelecionado = -1;
    int FAtualizando = 0;
    bool FMudouEstrutura = false;
    std::function<void(int)> FOnChange;
    std::function<void(Mudanca)> FObserver;
    std::vector<TnItemMenuArvore> FMenu;
};

// What a tree is built from: records by position, counted from 0.
class KESTRO_APP_API TnLista {
public:
    virtual ~TnLista();
    virtual int GetCount() = 0;
    virtual std::string GetTextByIndex(int i) = 0;
    // The record's parent path; "" for a root.
    virtual std::string GetPais(int i) = 0;
    // The record's sort number among its siblings.
    virtual std::int64_t GetOrdemIndexByIndex(int i) = 0;
};

class KESTRO_APP_API TnGerenteArvore {
public:
    TnGerenteArvore(TnLista& lista, TnTreeView& arvore) : FLista(lista), FArvore(arvore) {}
    // The tree emptied and built anew from the list.
    void Gerar();

private:
    TnLista& FLista;
    TnTreeView& FArvore;
};

} // namespace kestro
