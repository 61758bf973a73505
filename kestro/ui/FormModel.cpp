/*
 * Keeps a form's controls in one flat list, checked as they enter so that the lookups can rely on
 * them. Add is the only way in: it normalises a control, refuses an inconsistent one and appends
 * it last. Pages share that list and its names with the other controls, so a page must be added
 * before the controls that sit on it.
 */
#include "kestro/ui/FormModel.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro::ui {

void FormModel::Add(FormControl control) {
    control.FName = Trim(control.FName);
    if (control.FName.empty())
        throw kestro::Exception(fmt::format("Controle sem nome no formulário \"{}\"", FCaption));
    // Find covers every kind, so a field cannot take the name of a page either.
    if (Find(control.FName))
        throw kestro::Exception(
            fmt::format("Controle \"{}\" repetido no formulário \"{}\"", control.FName, FCaption));
    if (!control.FPage.empty()) {
        if (control.FKind == ControlKind::Page)
            throw kestro::Exception(
                fmt::format("A página \"{}\" não pode ficar dentro de outra página", control.FName));
        const FormControl* page = Find(control.FPage);
        if (!page || page->FKind != ControlKind::Page)
            throw kestro::Exception(
                fmt::format("Página \"{}\" do controle \"{}\" não existe no formulário \"{}\"", control.FPage,
                            control.FName, FCaption));
        // Takes the spelling the page was declared with: a control added on "DADOS" is stored on
        // "Dados".
        control.FPage = page->FName;
    }
    if ((control.FKind == ControlKind::Grid || control.FKind == ControlKind::Tree) &&
        Trim(control.FBinding).empty())
        throw kestro::Exception(fmt::format("Controle \"{}\" sem conjunto de dados", control.FName));
    if (control.FKind == ControlKind::Button && Trim(control.FBinding).empty())
        throw kestro::Exception(fmt::format("Botão \"{}\" sem ação", control.FName));
    // The name was trimmed above, so the default binding is the trimmed one.
    if ((control.FKind == ControlKind::Field || control.FKind == ControlKind::Parameter) &&
        control.FBinding.empty())
        control.FBinding = control.FName;
    // Appended only after every check, so a refused control leaves the form as it was.
    FControls.push_back(std::move(control));
}

void FormModel::AddPage(std::string name, std::string caption) {
    Add({.FKind = ControlKind::Page, .FName = std::move(name), .FCaption = std::move(caption)});
}

const FormControl* FormModel::Find(std::string_view name) const {
    for (const FormControl& c : FControls)
        if (SameText(c.FName, name)) return &c;
    return nullptr;
}

std::vector<const FormControl*> FormModel::Pages() const {
    std::vector<const FormControl*> pages;
    for (const FormControl& c : FControls)
        if (c.FKind == ControlKind::Page) pages.push_back(&c);
    return pages;
}

// An unknown page gives an empty list, not an error. Pages have an empty FPage themselves, so
// without the kind test they would be listed in the main area.
std::vector<const FormControl*> FormModel::ControlsOn(std::string_view page) const {
    std::vector<const FormControl*> controls;
    for (const FormControl& c : FControls)
        if (c.FKind != ControlKind::Page && SameText(c.FPage, page)) controls.push_back(&c);
    return controls;
}

} // namespace kestro::ui
