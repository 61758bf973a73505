/*
 * Joins a parameter panel to a form so that closing the dialog depends on the panel's checks. The
 * close query runs DisplayParamsSave, which turns exceptions into a refusal that keeps the form
 * open.
 */
#include "kestro/process/FrmDlgScrollBox.h"

#include "kestro/core/Exception.h"
#include "kestro/ui/UserInterface.h"

namespace kestro {

TnFrmDlgScrollBox::TnFrmDlgScrollBox(std::string caption, ui::UserInterface* ui)
    : ui::FormModel(caption), FPainel(caption), FUI(ui) {
    SetCloseQuery([this](ui::FormModel&) {
        const std::optional<TnRecusaDialogo> recusa = DisplayParamsSave();
        if (recusa && FUI) FUI->nShowMessage(recusa->Mensagem);
        return !recusa;
    });
}

TnFrmDlgScrollBox::~TnFrmDlgScrollBox() = default;

TnpqParamItem& TnFrmDlgScrollBox::AddParam(TnParamDef def) {
    TnpqParamItem& item = FPainel.AddParam(std::move(def));
    // The control carries the item's alias as its name, which ties it to the panel's item.
    Add({.FKind = ui::ControlKind::Parameter, .FName = item.Alias(), .FCaption = item.Caption()});
    return item;
}

void TnFrmDlgScrollBox::DisplayParamsMake() { FPainel.Concluir(); }

std::optional<TnRecusaDialogo> TnFrmDlgScrollBox::DisplayParamsSave() {
    try {
        FPainel.Validar();
        DoCloseQuery();
    } catch (const EnParam& e) {
        // Caught ahead of Exception to keep the item's name.
        return TnRecusaDialogo{e.ParamName(), e.Message()};
    } catch (const EAbort&) {
        // An abort still refuses, with no message or item.
        return TnRecusaDialogo{};
    } catch (const Exception& e) {
        return TnRecusaDialogo{{}, e.Message()};
    }
    return std::nullopt;
}

} // namespace kestro
