/*
 * Runs a process whose rows land in one data set and puts a grid bound to it on the form. Setters
 * store options in FOpcoes, and some also pass them at once to FGerente or to actPesquisar.
 * ConfigurarForm reads the search flag while the form is built, so it must be set before that for
 * the button to appear.
 */
#include "kestro/process/DMPowerParamGrid.h"

namespace kestro {

TnDMPowerParamGrid::TnDMPowerParamGrid(app::Context& context) : TnDMPowerParam(context) {
    TnProcessAction& pesquisar =
        AddAction("actPesquisar", "Pesquisar", [this] { ExecutarProtegido([this] { actPesquisarExecute(); }); });
    pesquisar.Enabled = false;
    pesquisar.Botao = false; // its button comes with SetPesquisa
}

void TnDMPowerParamGrid::SetPesquisa(bool on) {
    FOpcoes.Pesquisa = on;
    FindAction("actPesquisar")->Enabled = on;
}

void TnDMPowerParamGrid::SetDBGridReadOnly(bool on) {
    FOpcoes.ReadOnly = on;
    FGerente.SetReadOnly(on);
}

void TnDMPowerParamGrid::SetColunasTotal(std::vector<std::string> fields) {
    // The manager gets the list first, since the move on the next line empties it.
    FGerente.SetTotais(fields);
    FOpcoes.Totais = std::move(fields);
}

double TnDMPowerParamGrid::Total(std::string_view field) {
    // Checked before the column is looked up, so a wrong name goes unnoticed while the set is
    // inactive.
    if (!FDataSet.Active()) return 0;
    TnField& column = FDataSet.FieldByName(field);
    // A clone walks the rows, so the grid's current row stays where the person left it.
    std::unique_ptr<TnClientDataSet> cursor = FDataSet.CloneCursor(true);
    TnField& cloned = cursor->FieldByName(column.FieldName());
    double total = 0;
    // Values 10, Null and 5 add up to 15.
    for (cursor->First(); !cursor->Eof(); cursor->Next())
        if (!cloned.IsNull()) total += cloned.AsFloat();
    return total;
}

void TnDMPowerParamGrid::ConfigurarForm(ui::FormModel& form) {
    TnDMPowerParam::ConfigurarForm(form);
    form.Add({.FKind = ui::ControlKind::Grid, .FName = "dbgPrincipal", .FBinding = FDataSet.Name()});
    if (FOpcoes.Pesquisa)
        form.Add({.FKind = ui::ControlKind::Button, .FName = "btnPesquisar", .FCaption = "Pesquisar",
                  .FBinding = "actPesquisar"});
}

bool TnDMPowerParamGrid::SemResultado() {
    if (FDataSet.Active() && FDataSet.RecordCount() > 0) return false;
    return !TemProblema();
}

} // namespace kestro
