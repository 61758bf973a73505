#pragma once
// The main menu as a tree, built from the categories of the actions that have a menu entry.
// Siblings are ordered by the number their segment begins with ("01 Cadastros" before
// "02 Movimentos" before "999 Antigo Patrimonial"), unnumbered segments after the numbered ones,
// segments equal once their numbers are dropped are one menu,
// then by text; a segment shows without its number. Within a node the sub-menus come first, then
// the actions by MenuIndex and caption, with a separator before each MenuSeparador one.
#include "kestro/app/Action.h"
#include "kestro/app/Export.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {

struct SegmentoMenu {
    std::optional<int> Ordem; // the leading number, when there is one
    std::string Caption;      // the segment without it
};

// "01 Cadastros" -> {1, "Cadastros"}; "Pat 2.0" -> {none, "Pat 2.0"}.
KESTRO_APP_API SegmentoMenu LerSegmento(std::string_view segment);
// "01 Cadastros\Bem\" -> {"01 Cadastros", "Bem"}: blank segments dropped.
KESTRO_APP_API std::vector<std::string> SegmentosCategoria(std::string_view category);

struct MenuEntry {
    TnAction* Action = nullptr; // nullptr: a separator
    bool Separador() const { return Action == nullptr; }
};

struct KESTRO_APP_API MenuNode {
    std::string Segmento; // as the category writes it, "01 Cadastros"
    std::string Caption;  // as shown, "Cadastros"
    std::optional<int> Ordem;
    bool Enabled = true;
    std::vector<MenuNode> Filhos;
    std::vector<MenuEntry> Itens;

    // The child whose displayed caption is `caption` (case ignored); nullptr when none.
    const MenuNode* Filho(std::string_view caption) const;
    MenuNode* Filho(std::string_view caption);
};

// The root holds the top-level menus (and actions with an empty category).
KESTRO_APP_API MenuNode MontarMenu(const ActionList& actions);

} // namespace kestro::app
