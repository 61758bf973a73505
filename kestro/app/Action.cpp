/*
 * Keeps the actions in insertion order and finds them by scanning, so the first match wins when
 * names or classes repeat. Adding, clearing and removing raise a version counter that views can
 * compare; the library tag that RemoveBiblioteca selects by is set afterwards through
 * MarkBiblioteca.
 */
#include "kestro/app/Action.h"

#include "kestro/core/Text.h"

#include <algorithm>

namespace kestro::app {

namespace {
std::string_view WithoutT(std::string_view name) {
    if (!name.empty() && (name.front() == 'T' || name.front() == 't')) name.remove_prefix(1);
    return name;
}
} // namespace

bool SameClassName(std::string_view a, std::string_view b) {
    // An action without a class has an empty ClassName; this keeps a lookup with "" from matching
    // it.
    if (a.empty() || b.empty()) return false;
    // One side loses its T at a time: "TTable" matches "Table", which stripping both would turn
    // into "Table" against "able".
    return SameText(a, b) || SameText(WithoutT(a), b) || SameText(a, WithoutT(b));
}

TnAction& ActionList::Add(std::string_view className) {
    TnAction& action = AddEmpty();
    action.Name = "act" + std::string(className);
    action.ClassName = std::string(className);
    return action;
}

TnAction& ActionList::AddEmpty() {
    FItems.push_back(std::make_unique<TnAction>());
    ++FVersao;
    return *FItems.back();
}

TnAction* ActionList::FindByName(std::string_view name) const {
    for (const auto& a : FItems)
        if (SameText(a->Name, name)) return a.get();
    return nullptr;
}

TnAction* ActionList::FindByClass(std::string_view className) const {
    for (const auto& a : FItems)
        if (SameClassName(a->ClassName, className)) return a.get();
    return nullptr;
}

std::vector<TnAction*> ActionList::AllByClass(std::string_view className) const {
    std::vector<TnAction*> found;
    for (const auto& a : FItems)
        if (SameClassName(a->ClassName, className)) found.push_back(a.get());
    return found;
}

void ActionList::Clear() {
    FItems.clear();
    ++FVersao;
}

bool ActionList::Remove(std::string_view name) {
    const std::size_t antes = FItems.size();
    // Every action of that name goes, not just the first.
    std::erase_if(FItems, [&](const auto& a) { return SameText(a->Name, name); });
    if (FItems.size() == antes) return false;
    ++FVersao;
    return true;
}

void ActionList::RemoveBiblioteca(std::string_view biblioteca) {
    // Actions without a library stay, even when the argument is empty.
    std::erase_if(FItems, [&](const auto& a) { return !a->FBiblioteca.empty() && SameText(a->FBiblioteca, biblioteca); });
    ++FVersao;
}

void ActionList::MarkBiblioteca(std::size_t from, const std::string& biblioteca) {
    for (std::size_t i = from; i < FItems.size(); ++i) FItems[i]->FBiblioteca = biblioteca;
}

} // namespace kestro::app
