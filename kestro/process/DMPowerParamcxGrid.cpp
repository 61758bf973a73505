/*
 * Shows a query in a main grid with optional detail levels, and can let the person edit and save
 * its rows. CriarGradeCx must come first, because it makes the page and the grid that
 * AddNivelDetalhe and GerenteCxGrid depend on. Managers live in FGerentes and the grids refer to
 * them. Saving follows the protected step and pending flag pattern, but the two actions take part
 * only after SetActionGravar was called with true.
 */
#include "kestro/process/DMPowerParamcxGrid.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/process/FrmPowerParamCxGrid.h"

namespace kestro {

TnDMPowerParamcxGrid::TnDMPowerParamcxGrid(app::Context& context) : TnDMPowerParamConsulta(context) {
    AddAction("actGravar", "Gravar", [this] { Gravar(); }).Enabled = false;
    AddAction("actCancelar", "Cancelar", [this] { Cancelar(); }).Enabled = false;
    // The buttons are added by ConfigurarForm instead, and just for a process that saves from its
    // window.
    FindAction("actGravar")->Botao = false;
    FindAction("actCancelar")->Botao = false;
}

TnGradeConsulta& TnDMPowerParamcxGrid::CriarGradeCx(TnClientDataSet& ds, std::string caption) {
    if (FGrade) throw Exception("A grade principal da consulta já foi criada");
    npqPowerParam().AddObjeto("dataset", {.DataSet = &ds});
    TnAbaConsulta& aba = CriarAba("TabSheetPrincipal", caption.empty() ? npqPowerParam().Caption() : std::move(caption));
    aba.SetSempreVisivel();
    // A deque keeps references to its elements valid on emplace_back, so managers added for detail
    // levels do not disturb this one.
    TnGerenteDBGrid& g = FGerentes.emplace_back(ds);
    g.SetOpcoesCx(OpcoesCxPadrao());
    // Class name and data set name together keep the settings of two grids in one process apart.
    g.SetNomeCfg(ClassName() + "." + ds.Name());
    ConfigurarGridFields(g);
    FGrade = &aba.AddGrade("cxGrid", ds, g);
    return *FGrade;
}

TnGradeConsulta& TnDMPowerParamcxGrid::AddNivelDetalhe(std::string nome, TnClientDataSet& ds, std::string camposMestre,
                                                       std::string camposDetalhe) {
    if (!FGrade) throw Exception("O nível de detalhe precisa da grade principal da consulta");
    TnGerenteDBGrid& g = FGerentes.emplace_back(ds);
    g.SetOpcoesCx(OpcoesCxPadrao());
    g.SetNomeCfg(ClassName() + "." + ds.Name());
    ConfigurarGridFields(g);
    // The level goes on the first page, taken to be the one made by CriarGradeCx, so the main grid
    // has to be created before other pages.
    TnGradeConsulta& detalhe = Abas().front().AddGrade(std::move(nome), ds, g, TnPapelGrade::Detalhe);
    detalhe.SetMestre(FGrade->DataSet(), std::move(camposMestre), std::move(camposDetalhe));
    if (ui::FormModel* form = Form())
        form->Add({.FKind = ui::ControlKind::Grid, .FName = detalhe.Nome(), .FPage = "TabSheetPrincipal",
                   .FBinding = ds.Name()});
    return detalhe;
}

TnGerenteDBGrid& TnDMPowerParamcxGrid::GerenteCxGrid() {
    if (!FGrade) throw Exception("A consulta ainda não tem a sua grade principal");
    return FGrade->Gerente();
}

TnGerenteDBGrid* TnDMPowerParamcxGrid::GerenteNivel(std::string_view nome) {
    for (TnGradeConsulta* g : Grades())
        if (g != FGrade && (SameText(g->Nome(), nome) || SameText(g->DataSet().Name(), nome))) return &g->Gerente();
    return nullptr;
}

void TnDMPowerParamcxGrid::SetDBGridOrdenar(bool on) {
    // Reaches the grids that exist now; one created later keeps its own setting.
    for (TnGradeConsulta* g : Grades()) g->SetOrdenar(on);
}

void TnDMPowerParamcxGrid::ConfigurarForm(ui::FormModel& form) {
    TnDMPowerParamConsulta::ConfigurarForm(form);
    if (FGravaPelaJanela) {
        form.Add({.FKind = ui::ControlKind::Button, .FName = "btnGravar", .FCaption = "Gravar", .FBinding = "actGravar"});
        form.Add({.FKind = ui::ControlKind::Button, .FName = "btnCancelar", .FCaption = "Cancelar",
                  .FBinding = "actCancelar"});
    }
    // Runs last, so the hook finds the form's controls in place.
    ConfigurarCxGrid();
}

bool TnDMPowerParamcxGrid::Gravar() {
    if (!ExecutarProtegido([this] { actGravarExecute(); })) return false;
    SetTemAlteracao(false);
    return true;
}

bool TnDMPowerParamcxGrid::Cancelar() {
    if (!ExecutarProtegido([this] { actCancelarExecute(); })) return false;
    SetTemAlteracao(false);
    return true;
}

void TnDMPowerParamcxGrid::SetActionGravar(bool enabled) {
    // Stays true after a later disable, since it records that the process saves from its window
    // and not whether it can save now.
    FGravaPelaJanela = FGravaPelaJanela || enabled;
    FindAction("actGravar")->Enabled = enabled;
}

void TnDMPowerParamcxGrid::SetActionCancelar(bool enabled) { FindAction("actCancelar")->Enabled = enabled; }

void TnDMPowerParamcxGrid::SetTemAlteracao(bool value) {
    FTemAlteracao = value;
    // A process that never enabled saving still records the pending change, but both actions stay
    // off.
    FindAction("actGravar")->Enabled = value && FGravaPelaJanela;
    FindAction("actCancelar")->Enabled = value && FGravaPelaJanela;
}

} // namespace kestro
