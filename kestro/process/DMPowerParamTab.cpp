/*
 * Adds tabs with their own grids, and a save and cancel pair, to a process that already has a
 * result grid. Tabs are kept in FTabs and drawn when ConfigurarForm runs, or at once when the form
 * exists. Gravar and Cancelar run the virtual step of the derived process under protection and
 * clear the pending state if it succeeds; SetTemAlteracao is the one place that moves the flag and
 * both actions together.
 */
#include "kestro/process/DMPowerParamTab.h"

#include "kestro/core/Text.h"

namespace kestro {

TnDMPowerParamTab::TnDMPowerParamTab(app::Context& context) : TnDMPowerParamGrid(context) {
    AddAction("actGravar", "Gravar", [this] { Gravar(); }).Enabled = false;
    AddAction("actCancelar", "Cancelar", [this] { Cancelar(); }).Enabled = false;
}

TnTab& TnDMPowerParamTab::CriarTab(std::string caption, std::string dataSet) {
    // The name comes from the count before the push: the first tab is "tab1" and its grid
    // "dbgtab1".
    FTabs.push_back({"tab" + std::to_string(FTabs.size() + 1), std::move(caption), std::move(dataSet)});
    if (ui::FormModel* form = Form()) AddTabToForm(*form, FTabs.back());
    return FTabs.back();
}

void TnDMPowerParamTab::AddTabToForm(ui::FormModel& form, const TnTab& tab) {
    form.AddPage(tab.Name, tab.Caption);
    if (!tab.DataSet.empty())
        form.Add({.FKind = ui::ControlKind::Grid, .FName = "dbg" + tab.Name, .FPage = tab.Name,
                  .FBinding = tab.DataSet});
    for (const TnResumoTab& r : tab.Resumos)
        form.Add({.FKind = ui::ControlKind::Grid, .FName = r.Nome, .FCaption = r.Caption, .FPage = tab.Name,
                  .FBinding = r.DataSet->Name()});
}

void TnDMPowerParamTab::AddResumo(TnTab& tab, TnResumoTab resumo) {
    tab.Resumos.push_back(std::move(resumo));
    // Without a form there is nothing to draw yet, because AddTabToForm adds the summaries stored
    // in the tab when the form is built.
    if (ui::FormModel* form = Form()) {
        const TnResumoTab& r = tab.Resumos.back();
        form->Add({.FKind = ui::ControlKind::Grid, .FName = r.Nome, .FCaption = r.Caption, .FPage = tab.Name,
                   .FBinding = r.DataSet->Name()});
    }
}

const TnTab* TnDMPowerParamTab::Tab(std::string_view nome) const {
    for (const TnTab& t : FTabs)
        if (SameText(t.Name, nome)) return &t;
    return nullptr;
}

void TnDMPowerParamTab::ConfigurarForm(ui::FormModel& form) {
    TnDMPowerParamGrid::ConfigurarForm(form);
    for (const TnTab& tab : FTabs)
        AddTabToForm(form, tab);
    form.Add({.FKind = ui::ControlKind::Button, .FName = "btnGravar", .FCaption = "Gravar", .FBinding = "actGravar"});
    form.Add({.FKind = ui::ControlKind::Button, .FName = "btnCancelar", .FCaption = "Cancelar",
              .FBinding = "actCancelar"});
}

bool TnDMPowerParamTab::Gravar() {
    // On failure the pending state stays, so the person can correct the rows and save again.
    if (!ExecutarProtegido([this] { actGravarExecute(); })) return false;
    SetTemAlteracao(false);
    return true;
}

bool TnDMPowerParamTab::Cancelar() {
    if (!ExecutarProtegido([this] { actCancelarExecute(); })) return false;
    SetTemAlteracao(false);
    return true;
}

void TnDMPowerParamTab::SetActionGravar(bool enabled) {
    // Once true it stays true: disabling the action after a save must not change what SoPelaJanela
    // answers.
    FGravaPelaJanela = FGravaPelaJanela || enabled;
    FindAction("actGravar")->Enabled = enabled;
}
void TnDMPowerParamTab::SetActionCancelar(bool enabled) { FindAction("actCancelar")->Enabled = enabled; }
bool TnDMPowerParamTab::ActionGravar() { return FindAction("actGravar")->Enabled; }
bool TnDMPowerParamTab::ActionCancelar() { return FindAction("actCancelar")->Enabled; }

void TnDMPowerParamTab::SetTemAlteracao(bool value) {
    FTemAlteracao = value;
    SetActionGravar(value);
    SetActionCancelar(value);
}

} // namespace kestro
