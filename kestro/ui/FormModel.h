#pragma once
// A form as data: what registers and processes declare and the front end draws. Tests drive it
// without a window. Pages are controls of their own kind; other controls name the page they sit
// on, or none for the form's main area.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::ui {

// Separator: a group title over the controls that follow it on its page.
enum class ControlKind { Field, Parameter, Grid, Tree, Button, Page, Separator };

struct FormControl {
    ControlKind FKind = ControlKind::Field;
    std::string FName{};
    std::string FCaption{};
    std::string FPage{};    // the page it sits on; empty: the main area
    std::string FBinding{}; // Grid and Tree: the data set; Button: the action; Field/Parameter: the name
                            // bound (FName when empty)
};

class FormModel {
public:
    explicit FormModel(std::string caption = {}) : FCaption(std::move(caption)) {}
    virtual ~FormModel() = default;
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption) { FCaption = std::move(caption); }

    // Throws kestro::Exception for a blank or repeated name (case ignored), a page not declared
    // before, a page placed on a page, a grid or tree without its data set, a button without its action.
    void Add(FormControl control);
    void AddPage(std::string name, std::string caption);

    const std::vector<FormControl>& Controls() const { return FControls; }
    const FormControl* Find(std::string_view name) const; // case ignored; nullptr when absent
    // Pointers stay valid until the next Add.
    std::vector<const FormControl*> Pages() const;
    // Controls on a page (empty name: the main area), in the order added; pages not included.
    std::vector<const FormControl*> ControlsOn(std::string_view page) const;

    // The fields of the main area stand above the pages, always in sight (the key of a register
    // whose fields sit on pages), instead of on a page of their own.
    void SetCamposFixos(bool on) { FCamposFixos = on; }
    bool CamposFixos() const { return FCamposFixos; }

    // The page the person sees, as the front end tells it ("" for none or the main area).
    const std::string& PaginaAtual() const { return FPaginaAtual; }
    void SetPaginaAtual(std::string page) { FPaginaAtual = std::move(page); }
    // The logic takes the person to a page, and into one of its fields when named; the front end
    // installs how. Without a front end only the current page changes.
    void SetOnNavegar(std::function<void(const std::string& page, const std::string& field)> navegar) {
        FOnNavegar = std::move(navegar);
    }
    void Navegar(const std::string& page, const std::string& field = {}) {
        FPaginaAtual = page;
        if (FOnNavegar) FOnNavegar(page, field);
    }

    // Checked when a person confirms the modal form; false keeps it open (the check says why).
    void SetCloseQuery(std::function<bool(FormModel&)> check) { FCloseQuery = std::move(check); }
    bool CanClose() { return !FCloseQuery || FCloseQuery(*this); }
    // The logic closes its own form (a save that finished the form's work); the front end that
    // shows the form installs how. False when no front end took the request.
    void SetOnFechar(std::function<void()> close) { FOnFechar = std::move(close); }
    bool Fechar() {
        if (!FOnFechar) return false;
        FOnFechar();
        return true;
    }

    // A dialog form: its own logic gives the answer (Fechar(true) on OK, Fechar(false) on
    // Cancelar), and closed any other way (Esc, the window's close box) it counts as cancelled.
    // Confirmado holds the answer even without a front end to close the form.
    void SetDialogo(bool on) {
        FDialogo = on;
        FConfirmado = false;
    }
    bool Dialogo() const { return FDialogo; }
    bool Confirmado() const { return FConfirmado; }
    void SetConfirmado(bool on) { FConfirmado = on; }
    bool Fechar(bool confirmado) {
        FConfirmado = confirmado;
        return Fechar();
    }

private:
    std::string FCaption;
    std::vector<FormControl> FControls;
    std::function<bool(FormModel&)> FCloseQuery;
    std::function<void()> FOnFechar;
    std::function<void(const std::string&, const std::string&)> FOnNavegar;
    std::string FPaginaAtual;
    bool FCamposFixos = false;
    bool FDialogo = false;
    bool FConfirmado = false;
};

} // namespace kestro::ui
