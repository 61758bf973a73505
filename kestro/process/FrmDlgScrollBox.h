#pragma once
// TnFrmDlgScrollBox: a modal dialog whose body is a parameter panel, drawn by the front end with
// the same editors as a process's panel (typed items, required and enabled marks, defaults), with
// OK and Cancelar. OK hands every editor's text to its item, then asks the close check: the
// required items, each item's own check, then DoCloseQuery. A refusal keeps the dialog open with
// the message beside its item. Whoever shows it reads the values from the panel afterwards.
//
//   TnFrmDlgScrollBox dlg("Informações para Reavaliação");
//   dlg.AddParam({.Alias = "pData", .Caption = "Data Reavaliação", .Kind = TnParamKind::MesAno, .Required = true});
//   dlg.DisplayParamsMake();
//   if (ui.ShowModal(dlg)) use(dlg.GetParams().Param("pData").AsDate());
#include "kestro/app/Export.h"
#include "kestro/process/ParamPanel.h"
#include "kestro/ui/FormModel.h"

#include <optional>
#include <string>

namespace kestro::ui {
class UserInterface;
}

namespace kestro {

// Why the dialog may not close: the message and the item it is about ("" for the whole form).
struct TnRecusaDialogo {
    std::string Param;
    std::string Mensagem;
};

class KESTRO_APP_API TnFrmDlgScrollBox : public ui::FormModel {
public:
    // ui: where a refusal is told when the dialog is driven without a window (may be nullptr).
    explicit TnFrmDlgScrollBox(std::string caption, ui::UserInterface* ui = nullptr);
    ~TnFrmDlgScrollBox() override;

    // An item of the panel and its control on the form, in the order added.
    TnpqParamItem& AddParam(TnParamDef def);
    TnpqPowerParam& GetParams() { return FPainel; }
    const TnpqPowerParam& GetParams() const { return FPainel; }
    // After the items: their enabling expressions are checked and the states evaluated.
    void DisplayParamsMake();
    // The close check without telling anyone: nullopt when the values may be taken.
    std::optional<TnRecusaDialogo> DisplayParamsSave();

protected:
    // The dialog's own check after the items' (DoCloseQuery); throw EnParam or kestro::Exception
    // to refuse.
    virtual void DoCloseQuery() {}

private:
    TnpqPowerParam FPainel;
    ui::UserInterface* FUI;
};

} // namespace kestro
