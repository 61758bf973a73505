/*
 * Keeps the tree's nodes in one flat vector, linked by index, and fills it from a list's records
 * and their ancestor paths. Sorting reorders only the index lists of roots and children, so a
 * node's index stays good until Limpar. Structural changes set FMudouEstrutura and reach the
 * observer through Avisar, at once or, inside an update block, as one notice at its end. Gerar
 * clears, fills and sorts within such a block.
 */
#include "kestro/process/GerenteArvore.h"

#include "kestro/core/Text.h"

#include <algorithm>
#include <charconv>

namespace kestro {

std::vector<int> TnTreeView::EmOrdem() const {
    std::vector<int> ordem;
    ordem.reserve(FNos.size());
    // The stack gives back the last one pushed, so siblings go in reversed. With roots 0 and 3,
    // and 1 and 2 under 0, it starts as {3, 0}; taking 0 leaves {3, 2, 1}, and the result is 0, 1,
    // 2, 3.
    std::vector<int> pilha(FRaizes.rbegin(), FRaizes.rend());
    while (!pilha.empty()) {
        const int no = pilha.back();
        pilha.pop_back();
        ordem.push_back(no);
        const std::vector<int>& filhos = FNos[std::size_t(no)].Filhos;
        pilha.insert(pilha.end(), filhos.rbegin(), filhos.rend());
    }
    return ordem;
}

int TnTreeView::Procurar(int pai, std::string_view texto) const {
    for (int no : pai < 0 ? FRaizes : FNos.at(std::size_t(pai)).Filhos)
        if (FNos[std::size_t(no)].Texto == texto) return no;
    return -1;
}

int TnTreeView::Adicionar(std::string texto, int pai, std::int64_t ordem) {
    const int indice = int(FNos.size());
    FNos.push_back({.Texto = std::move(texto), .Pai = pai, .Ordem = ordem});
    (pai < 0 ? FRaizes : FNos.at(std::size_t(pai)).Filhos).push_back(indice);
    FMudouEstrutura = true;
    if (!FAtualizando) Avisar(Mudanca::Estrutura);
    return indice;
}

void TnTreeView::Ordenar() {
    const auto porOrdem = [this](int a, int b) { return FNos[std::size_t(a)].Ordem < FNos[std::size_t(b)].Ordem; };
    std::stable_sort(FRaizes.begin(), FRaizes.end(), porOrdem);
    for (TnNoTree& no : FNos) std::stable_sort(no.Filhos.begin(), no.Filhos.end(), porOrdem);
    FMudouEstrutura = true;
    if (!FAtualizando) Avisar(Mudanca::Estrutura);
}

void TnTreeView::Limpar() {
    FNos.clear();
    FRaizes.clear();
    FSelecionado = -1;
    FMudouEstrutura = true;
    if (!FAtualizando) Avisar(Mudanca::Estrutura);
}

void TnTreeView::EndUpdate() {
    // Blocks nest: only the call that brings the count to 0 tells the observer, and only if the
    // structure changed. A call without a BeginUpdate leaves the count at 0.
    if (FAtualizando > 0 && --FAtualizando == 0 && FMudouEstrutura) Avisar(Mudanca::Estrutura);
}

void TnTreeView::Selecionar(int indice) {
    // An index out of range becomes -1, and OnChange gets that -1. OnChange runs inside an update
    // block too, where the observer is not told.
    FSelecionado = indice >= 0 && indice < Count() ? indice : -1;
    if (FOnChange) FOnChange(FSelecionado);
    if (!FAtualizando) Avisar(Mudanca::Selecao);
}

void TnTreeView::Marcar(int indice, bool aberto, bool tudoAbaixo) {
    if (indice < 0 || indice >= Count()) return;
    std::vector<int> pilha{indice};
    while (!pilha.empty()) {
        const int no = pilha.back();
        pilha.pop_back();
        FNos[std::size_t(no)].Expandido = aberto;
        if (tudoAbaixo) pilha.insert(pilha.end(), FNos[std::size_t(no)].Filhos.begin(), FNos[std::size_t(no)].Filhos.end());
    }
    Avisar(Mudanca::Expansao);
}

void TnTreeView::Expandir(int indice, bool tudoAbaixo) { Marcar(indice, true, tudoAbaixo); }
void TnTreeView::Encolher(int indice, bool tudoAbaixo) { Marcar(indice, false, tudoAbaixo); }

void TnTreeView::ExpandirTodos() {
    for (TnNoTree& no : FNos) no.Expandido = true;
    Avisar(Mudanca::Expansao);
}

void TnTreeView::EncolherTodos() {
    for (TnNoTree& no : FNos) no.Expandido = false;
    Avisar(Mudanca::Expansao);
}

bool TnTreeView::ClicarMenu(std::string_view nome) {
    for (const TnItemMenuArvore& item : FMenu)
        if (SameText(item.Nome, nome) && item.OnClick) {
            item.OnClick();
            return true;
        }
    return false;
}

void TnTreeView::Avisar(Mudanca m) {
    // Cleared before the observer runs, so that a structural change made by the observer itself is
    // marked anew.
    if (m == Mudanca::Estrutura) FMudouEstrutura = false;
    if (FObserver) FObserver(m);
}

TnLista::~TnLista() = default;

namespace {

// "12 obj12": the sort number and the node text.
std::pair<std::int64_t, std::string> LerNivel(std::string_view nivel) {
    const std::size_t blank = nivel.find(' ');
    const std::string numero = Trim(nivel.substr(0, blank));
    std::int64_t ordem = 0;
    // A text that is no number leaves ordem at 0. "12 obj12" gives 12 and "obj12"; "12" without a
    // blank gives 12 and the text "12".
    std::from_chars(numero.data(), numero.data() + numero.size(), ordem);
    return {ordem, blank == std::string_view::npos ? numero : std::string(nivel.substr(blank + 1))};
}

} // namespace

void TnGerenteArvore::Gerar() {
    FArvore.BeginUpdate();
    FArvore.Limpar();
    const auto noDe = [this](int pai, std::int64_t ordem, const std::string& texto) {
        // A node is known by its parent and text, so records sharing an ancestor path share the
        // ancestors' nodes.
        int no = FArvore.Procurar(pai, texto);
        if (no < 0) no = FArvore.Adicionar(texto, pai, ordem);
        return no;
    };
    const int total = FLista.GetCount();
    for (int i = 0; i < total; ++i) {
        int pai = -1;
        for (const std::string& nivel : Split(FLista.GetPais(i), '\\')) {
            if (Trim(nivel).empty()) continue;
            const auto [ordem, texto] = LerNivel(nivel);
            pai = noDe(pai, ordem, texto);
        }
        // A record met first as another's ancestor has its node already.
        const int no = noDe(pai, FLista.GetOrdemIndexByIndex(i), FLista.GetTextByIndex(i));
        // The record's own sort number replaces the one an earlier path may have given this node.
        FArvore.No(no).Ordem = FLista.GetOrdemIndexByIndex(i);
    }
    // Sorted only now, when each node has its final number; equal numbers keep the order in which
    // the nodes were added.
    FArvore.Ordenar();
    FArvore.EndUpdate();
}

} // namespace kestro
