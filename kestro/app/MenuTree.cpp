#include "kestro/app/MenuTree.h"

#include "kestro/core/Text.h"

#include <algorithm>
#include <cctype>

namespace kestro::app {

SegmentoMenu LerSegmento(std::string_view segment) {
    const std::string s = Trim(segment);
    std::size_t digits = 0;
    while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
    // A number counts only when a space and a caption follow it ("2020" alone is a caption).
    if (digits == 0 || digits >= s.size() || s[digits] != ' ' || digits > 9) return {std::nullopt, s};
    std::string caption = Trim(std::string_view(s).substr(digits + 1));
    if (caption.empty()) return {std::nullopt, s};
    return {std::stoi(s.substr(0, digits)), std::move(caption)};
}

std::vector<std::string> SegmentosCategoria(std::string_view category) {
    std::vector<std::string> segments;
    for (const std::string& part : Split(category, '\\')) {
        std::string s = Trim(part);
        if (!s.empty()) segments.push_back(std::move(s));
    }
    return segments;
}

const MenuNode* MenuNode::Filho(std::string_view caption) const {
    for (const MenuNode& child : Filhos)
        if (SameText(child.Caption, caption)) return &child;
    return nullptr;
}

MenuNode* MenuNode::Filho(std::string_view caption) {
    return const_cast<MenuNode*>(static_cast<const MenuNode&>(*this).Filho(caption));
}

namespace {

// Segments that read the same once their numbers are dropped ("01 Cadastros", "Cadastros") are one
// menu, ordered by the first number any of them gives.
MenuNode& NoDoSegmento(MenuNode& parent, const std::string& segment) {
    SegmentoMenu parsed = LerSegmento(segment);
    for (MenuNode& child : parent.Filhos)
        if (SameText(child.Caption, parsed.Caption)) {
            if (!child.Ordem && parsed.Ordem) {
                child.Ordem = parsed.Ordem;
                child.Segmento = segment;
            }
            return child;
        }
    MenuNode node;
    node.Segmento = segment;
    node.Caption = std::move(parsed.Caption);
    node.Ordem = parsed.Ordem;
    parent.Filhos.push_back(std::move(node));
    return parent.Filhos.back();
}

bool AntesNo(const MenuNode& a, const MenuNode& b) {
    if (a.Ordem.has_value() != b.Ordem.has_value()) return a.Ordem.has_value();
    if (a.Ordem && *a.Ordem != *b.Ordem) return *a.Ordem < *b.Ordem;
    return LowerCase(a.Caption) < LowerCase(b.Caption);
}

bool AntesAction(const TnAction* a, const TnAction* b) {
    if (a->MenuIndex != b->MenuIndex) return a->MenuIndex < b->MenuIndex;
    return LowerCase(a->Caption) < LowerCase(b->Caption);
}

// Sorts a node grown in insertion order: its sub-menus, then its actions with their separators.
void Ordenar(MenuNode& node) {
    std::stable_sort(node.Filhos.begin(), node.Filhos.end(), AntesNo);
    std::vector<TnAction*> actions;
    for (const MenuEntry& e : node.Itens) actions.push_back(e.Action);
    std::stable_sort(actions.begin(), actions.end(), AntesAction);
    node.Itens.clear();
    for (TnAction* a : actions) {
        // A separator at the very top of a menu separates nothing.
        if (a->MenuSeparador && !node.Itens.empty()) node.Itens.push_back({nullptr});
        node.Itens.push_back({a});
    }
    for (MenuNode& child : node.Filhos) Ordenar(child);
}

} // namespace

MenuNode MontarMenu(const ActionList& actions) {
    MenuNode root;
    for (std::size_t i = 0; i < actions.Count(); ++i) {
        TnAction& a = actions[i];
        if (!a.CriarMenu) continue;
        MenuNode* node = &root;
        for (const std::string& s : SegmentosCategoria(a.Category)) node = &NoDoSegmento(*node, s);
        node->Itens.push_back({&a});
    }
    Ordenar(root);
    return root;
}

} // namespace kestro::app
