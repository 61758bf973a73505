/*
 * Builds the grid pages of a consultation's form on top of the process that owns it. Vincular
 * stores the process and form and then runs the set-up hooks; the page methods create tabs on the
 * process while the grid managers stay in this object. Processo and Form throw until Vincular has
 * run.
 */
#include "kestro/process/FrmPowerParamCxGrid.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace kestro {

TnOpcoesCxGrid OpcoesCxPadrao() {
    TnOpcoesCxGrid o;
    o.Personalizar = true;
    o.Agrupar = true;
    o.Filtrar = true;
    o.Exportar = true;
    return o;
}

TnFrmPowerParamCxGrid::TnFrmPowerParamCxGrid(app::Context& context) : TnDataModule(context) {}

void TnFrmPowerParamCxGrid::Vincular(TnDMPowerParamConsulta& processo, ui::FormModel& form) {
    // Both pointers are set before the hooks, which reach the process and the form through them.
    FProcesso = &processo;
    FForm = &form;
    AfterConstruction();
    Configurar();
    ConfigurarGerente();
}

TnDMPowerParamConsulta& TnFrmPowerParamCxGrid::Processo() const {
    if (!FProcesso) throw Exception("O formulário ainda não pertence a uma consulta");
    return *FProcesso;
}

ui::FormModel& TnFrmPowerParamCxGrid::Form() const {
    if (!FForm) throw Exception("O formulário ainda não pertence a uma consulta");
    return *FForm;
}

TnpqPowerParam& TnFrmPowerParamCxGrid::PainelProcesso() const { return Processo().npqPowerParam(); }

void TnFrmPowerParamCxGrid::SetAbrirMaximizado(bool on) { Processo().SetAbrirMaximizado(on); }

void TnFrmPowerParamCxGrid::Configurar() { GradePrincipal(); }

TnGradeConsulta* TnFrmPowerParamCxGrid::GradePrincipal() {
    if (FGradePrincipal) return FGradePrincipal;
    // A missing data set is not remembered, so a later call tries again; once built, the grid is
    // returned as it is and no second page is made.
    TnClientDataSet* ds = PainelProcesso().ObjetoDataSet("dataset");
    if (!ds) return nullptr;
    TnAbaConsulta& aba = Processo().CriarAba("TabSheetPrincipal", Form().Caption());
    aba.SetSempreVisivel();
    // A deque keeps references to its elements valid as it grows at the end, so managers already
    // handed to grids stay in place.
    TnGerenteDBGrid& g = FGerentes.emplace_back(*ds);
    g.SetOpcoesCx(OpcoesCxPadrao());
    ConfigurarGridFields(g);
    FGradePrincipal = &aba.AddGrade("cxGridPrincipal", *ds, g);
    return FGradePrincipal;
}

TnGerenteDBGrid* TnFrmPowerParamCxGrid::GerenteCxGrid() {
    TnGradeConsulta* g = GradePrincipal();
    return g ? &g->Gerente() : nullptr;
}

TnAbaConsulta& TnFrmPowerParamCxGrid::CriarTabSheetBanded(const std::string& caption, TnClientDataSet& ds) {
    const std::string nome = NomeDeCaption(caption);
    // A caption that yields no name is numbered from the managers held: with one already there,
    // the page is "TabSheet2".
    TnAbaConsulta& aba = Processo().CriarAba(nome.empty() ? "TabSheet" + std::to_string(FGerentes.size() + 1) : nome, caption);
    TnGerenteDBGrid& g = FGerentes.emplace_back(ds);
    g.SetOpcoesCx(OpcoesCxPadrao());
    aba.AddGrade("cxGrid" + aba.Nome(), ds, g);
    return aba;
}

TnAbaConsulta* TnFrmPowerParamCxGrid::AbaPorCaption(std::string_view caption) {
    const std::string nome = NomeDeCaption(Trim(caption));
    for (TnAbaConsulta& aba : Processo().Abas())
        if (SameText(aba.Nome(), nome)) return &aba;
    return nullptr;
}

void TnFrmPowerParamcxGridCloseTab::Configurar() {
    TnFrmPowerParamCxGrid::Configurar();
    Processo().SetAbasFechaveis(true);
}

} // namespace kestro
