#pragma once
// Menu and rights actions. Each registered class builds its own in GerarPrincAction; the menu, the
// toolbar, links and the rights screen all reach a class through its action.
#include "kestro/app/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {

class KESTRO_APP_API TnAction {
public:
    std::string Name;        // "act" + class name; rights are stored under it
    std::string Category;    // backslash path, e.g. "01 Cadastros\Bem"; a trailing "\" is allowed
    std::string Caption;
    std::string ClassName;   // the class the action opens; empty for pure rights
    std::string VerificaSelecao; // selection fields required before the class opens
    std::string ShortCut;    // as text, e.g. "Shift+Ctrl+F12"
    int MenuIndex = 0;
    int ImageIndex = -1;
    int Tag = 0;
    bool MenuSeparador = false; // a separator before the entry
    bool CriarMenu = true;      // false: exists and runs by name, but has no menu entry
    bool CriarHTTP = false;     // offered to the web client
    bool Enabled = true;
    // Empty: the menu's own handler runs it (creates and shows ClassName).
    std::function<void(TnAction&)> OnExecute;

    bool ControlaDireito() const { return FControlaDireito; }
    void SetControlaDireito(bool value) { FControlaDireito = value; }
    // The library whose class built the action; the action goes when that library is unloaded.
    const std::string& Biblioteca() const { return FBiblioteca; }

private:
    friend class ActionList;
    bool FControlaDireito = true;
    std::string FBiblioteca;
};

// Owns its actions; references to them stay valid until the action is removed or the list cleared.
class KESTRO_APP_API ActionList {
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    // A new action opening className, named "act" + className.
    TnAction& Add(std::string_view className);
    // A new action with no class (pure rights and the like); the caller names it.
    TnAction& AddEmpty();

    std::size_t Count() const { return FItems.size(); }
    TnAction& operator[](std::size_t i) const { return *FItems[i]; }
    // First action of that name / opening that class (case ignored, leading "T" optional); nullptr when none.
    TnAction* FindByName(std::string_view name) const;
    TnAction* FindByClass(std::string_view className) const;
    std::vector<TnAction*> AllByClass(std::string_view className) const;

    void Clear();
    // Removes the action of that name (a saved consultation deleted); false when there is none.
    bool Remove(std::string_view name);
    // Removes the actions built by the classes of a library (before that library is unloaded).
    void RemoveBiblioteca(std::string_view biblioteca);
    // Marks the actions from index `from` on as built by a library.
    void MarkBiblioteca(std::size_t from, const std::string& biblioteca);

    // Grows on every change, so views built over the list know when to rebuild.
    std::size_t Versao() const { return FVersao; }

private:
    std::vector<std::unique_ptr<TnAction>> FItems;
    std::size_t FVersao = 0;
};

// Class names compare without regard to case and with or without the leading "T".
KESTRO_APP_API bool SameClassName(std::string_view a, std::string_view b);

} // namespace kestro::app
