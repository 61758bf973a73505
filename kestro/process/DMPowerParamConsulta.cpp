/*
 * Builds a consultation's pages, grids and trees in memory, publishes them to the form model as
 * named controls, and after a run without a window writes the grids to files or reports their row
 * counts. Pages and grids live in deques that only grow here, so the references and pointers
 * handed out stay good while more are added. Pages made before the form exists are published by
 * ConfigurarForm, later top-level ones as they are made, both through AddAbaToForm. Whether a page
 * shows is worked out on each question from its rule, rows, tree and sub-pages. A detail grid
 * follows its master through a data link that resets a range on the detail's index.
 */
#include "kestro/process/DMPowerParamConsulta.h"

#include "kestro/app/Context.h"
#include "kestro/core/Arquivo.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/process/ExportacaoGrade.h"
#include "kestro/process/FrmPowerParamCxGrid.h"
#include "kestro/process/GerenteArvore.h"

#include <fmt/format.h>

#include <filesystem>

namespace kestro {

namespace {

std::string NomeDataSet(const std::string& grade) {
    // The prefix is matched without regard to case: "dbgaba1" gives "cdsaba1" and "Itens" gives
    // "cdsItens". A name that is just "dbg" is kept whole, giving "cdsdbg", so something always
    // follows the "cds".
    return "cds" + (grade.size() > 3 && SameText(grade.substr(0, 3), "dbg") ? grade.substr(3) : grade);
}

// Blank parts are dropped and the rest trimmed, so "A; B;" gives A and B. Order is kept because
// SetMestre pairs the two lists by position.
std::vector<std::string> Campos(std::string_view lista) {
    std::vector<std::string> out;
    for (const std::string& c : Split(lista, ';'))
        if (!Trim(c).empty()) out.push_back(Trim(c));
    return out;
}

} // namespace

// Only pointers are kept, so the caller's data set and manager must outlive every use of this
// grid.
TnGradeConsulta::TnGradeConsulta(std::string nome, TnClientDataSet& dataSet, TnGerenteDBGrid& gerente,
                                 TnPapelGrade papel)
    : FNome(std::move(nome)), FDataSet(&dataSet), FGerente(&gerente), FPapel(papel) {
    // A strip starts without sorting by title click; SetOrdenar can still turn it on afterwards.
    if (FPapel == TnPapelGrade::Faixa) FOrdenar = false;
}

// The initialisers rely on the order of the member declarations: the name first, since the
// argument has been moved from, then the data set, then the manager built over it, then the plain
// pointers to both. Destruction runs the other way, so the manager goes before the data set it
// refers to.
TnGradeConsulta::TnGradeConsulta(std::string nome, TnPapelGrade papel)
    : FNome(std::move(nome)), FDataSetProprio(std::make_unique<TnClientDataSet>(NomeDataSet(FNome))),
      FGerenteProprio(std::make_unique<TnGerenteDBGrid>(*FDataSetProprio)), FDataSet(FDataSetProprio.get()),
      FGerente(FGerenteProprio.get()), FPapel(papel) {
    if (FPapel == TnPapelGrade::Faixa) FOrdenar = false;
}

// The master may be a member of the process, gone before the pages: the link is never removed
// from it here, it only stops answering once this grid is gone.
TnGradeConsulta::~TnGradeConsulta() { FVivo.reset(); }

void TnGradeConsulta::SetMestre(TnClientDataSet& mestre, std::string camposMestre, std::string camposDetalhe) {
    // Without this, a grid given a second master would still be refreshed by the moves of the
    // first.
    if (FMestre) FMestre->RemoveDataLink(FLinkMestre);
    FCamposMestre = Campos(camposMestre);
    FCamposDetalhe = Campos(camposDetalhe);
    // "A;B" with "X;Y" pairs A to X and B to Y; "A;B" with "X" throws, and so do two empty lists,
    // which would leave nothing to link by.
    if (FCamposMestre.empty() || FCamposMestre.size() != FCamposDetalhe.size())
        throw Exception(fmt::format("Campos de ligação inválidos na grade {}: \"{}\" e \"{}\"", FNome, camposMestre,
                                    camposDetalhe));
    FMestre = &mestre;
    // Every move and every change of the master's rows picks the detail's lines again.
    FLinkMestre = mestre.AddDataLink([this, vivo = std::weak_ptr<bool>(FVivo)](TnDataEvent) {
        // The callback holds a bare this and may outlive the grid, so the weak pointer is tested
        // before any member is touched. The destructor releases the only strong reference.
        if (!vivo.expired()) AtualizarMestre();
    });
}

void TnGradeConsulta::AtualizarMestre() {
    // A detail not opened yet has no index or range to set, which is why this is called again
    // after a fill.
    if (!FMestre || !FDataSet->Active()) return;
    const std::string indice = Join(FCamposDetalhe, ";");
    // An index that already begins with the link fields is kept, so its further sort fields
    // survive: linked by DOC, an index DOC;ITEM stays as it is. Any other index is replaced,
    // because the range below works on the leading fields of the index.
    if (!SameText(FDataSet->IndexFieldNames().substr(0, indice.size()), indice)) FDataSet->SetIndexFieldNames(indice);
    Values chave;
    // A master row being inserted or edited counts as no row, so the detail is empty until the
    // master is back in Browse.
    const bool temLinha = FMestre->Active() && FMestre->State() == TnDataSetState::Browse && !FMestre->Eof() &&
                          FMestre->RecordCount() > 0;
    // The key gets one value per link field even without a row, and the master's fields are read
    // only when there is a row to read.
    for (const std::string& c : FCamposMestre) chave.push_back(temLinha ? FMestre->FieldByName(c).Value() : Value());
    // Other rows, not another row of the same ones: the grids over the detail read them again.
    TnControlesDesligados desligados{*FDataSet};
    // A master without rows has no detail lines either: the range of an empty key, which no line has.
    FDataSet->SetRange(chave, chave);
}

int TnGradeConsulta::Linhas() const { return FDataSet->Active() ? FDataSet->RecordCount() : 0; }

std::string TnGradeConsulta::TextoTotais() const {
    std::vector<std::string> parts;
    for (const std::string& campo : FGerente->Totais()) {
        // With the data set closed each field comes out null and is skipped, so the footer is
        // empty rather than an error.
        const TnField* f = FDataSet->Active() ? FDataSet->FindField(campo) : nullptr;
        if (!f) continue;
        const TnColunaGrid* c = FGerente->Coluna(campo);
        // A column the grid does not show (another book's) has no total on screen either.
        if (c ? !c->Visivel : !f->Visible()) continue;
        // The column's own title wins; a column without one, or a total without a column, falls
        // back to the field's label.
        const std::string titulo = c && !c->Titulo.empty() ? c->Titulo : f->DisplayLabel();
        parts.push_back(titulo + ": " + FormatarValorBr(FGerente->Total(campo), 2));
    }
    return Join(parts, "    ");
}

TnAbaConsulta::TnAbaConsulta(std::string nome, std::string caption, std::string pai)
    : FNome(std::move(nome)), FCaption(std::move(caption)), FPai(std::move(pai)) {}

TnGradeConsulta& TnAbaConsulta::AddGrade(std::string nome, TnClientDataSet& dataSet, TnGerenteDBGrid& gerente,
                                         TnPapelGrade papel) {
    // The grid can be neither copied nor moved; a deque builds it in place and never relocates it,
    // so the reference returned stays valid when more grids are added.
    return FGrades.emplace_back(std::move(nome), dataSet, gerente, papel);
}

TnGradeConsulta& TnAbaConsulta::CriarGrade(std::string nome, TnPapelGrade papel) {
    return FGrades.emplace_back(std::move(nome), papel);
}

// Names are not checked when grids are added; of two with the same name, the first added is found.
TnGradeConsulta* TnAbaConsulta::Grade(std::string_view nome) {
    for (TnGradeConsulta& g : FGrades)
        if (SameText(g.Nome(), nome)) return &g;
    return nullptr;
}

// Details, strips and panels are left out, so a totals strip with its one row over an empty
// principal grid gives 0 and does not by itself keep the page showing.
int TnAbaConsulta::Linhas() const {
    int linhas = 0;
    for (const TnGradeConsulta& g : FGrades)
        if (g.Papel() == TnPapelGrade::Principal || g.Papel() == TnPapelGrade::Lateral) linhas += g.Linhas();
    return linhas;
}

// The first grid is the first one added, whatever its role.
std::string TnAbaConsulta::TextoTotais() const { return FGrades.empty() ? std::string() : FGrades.front().TextoTotais(); }

TnCelulaConsulta& TnAbaConsulta::AddCelula(TnCelulaConsulta celula) { return FCelulas.emplace_back(std::move(celula)); }

TnDMPowerParamConsulta::TnDMPowerParamConsulta(app::Context& context) : TnDMPowerParam(context) {}

// The parameter is made in both modes and merely hidden outside the job executor.
void TnDMPowerParamConsulta::CriarParametrosVariante() {
    // Last on the panel, whatever the consultation declares; a window has its grids instead.
    npqPowerParam().AddParam({.Alias = "pArquivo",
                              .Caption = "Arquivo",
                              .Kind = TnParamKind::ArquivoSalvar,
                              .Filter = "Arquivo CSV(*.csv)|*.csv|Planilha XLSX(*.xlsx)|*.xlsx|Todos|*.*",
                              .Hidden = !GetContext().GetGlobals().EhExecutorJobs(),
                              .Hint = "Arquivo CSV (ou XLSX) onde as grades da consulta são gravadas",
                              .Order = 1000});
}

TnAbaConsulta& TnDMPowerParamConsulta::CriarAbaConsulta(std::string caption) {
    // The number counts all pages, those from CriarAba too: after two of them the next is "aba3",
    // with grid "dbgaba3" and data set "cdsaba3".
    const std::string nome = "aba" + std::to_string(FAbas.size() + 1);
    TnAbaConsulta& aba = FAbas.emplace_back(nome, std::move(caption), "");
    aba.CriarGrade("dbg" + nome);
    // The grid is created before this step, so a form already built receives the page and its grid
    // together. With no form yet, ConfigurarForm publishes them later.
    if (ui::FormModel* form = Form()) AddAbaToForm(*form, aba);
    return aba;
}

TnAbaConsulta& TnDMPowerParamConsulta::CriarAba(std::string nome, std::string caption, std::string pai) {
    // The lookup also matches captions, so a name equal to another page's caption is refused too.
    if (Aba(nome)) throw Exception(fmt::format("A página {} já existe na consulta", nome));
    // A parent must be created before its sub-pages, so a page cannot be its own ancestor through
    // this call.
    if (!pai.empty() && !Aba(pai)) throw Exception(fmt::format("A página {} não existe na consulta", pai));
    TnAbaConsulta& aba = FAbas.emplace_back(std::move(nome), std::move(caption), std::move(pai));
    // The parent is read from the new page because the argument was moved into it.
    if (ui::FormModel* form = Form(); form && aba.Pai().empty()) AddAbaToForm(*form, aba);
    return aba;
}

// Names are tried on all pages before any caption, so a page's caption cannot hide a later page
// that has that text as its name.
TnAbaConsulta* TnDMPowerParamConsulta::Aba(std::string_view nomeOuCaption) {
    for (TnAbaConsulta& aba : FAbas)
        if (SameText(aba.Nome(), nomeOuCaption)) return &aba;
    for (TnAbaConsulta& aba : FAbas)
        if (SameText(aba.Caption(), nomeOuCaption)) return &aba;
    return nullptr;
}

std::vector<TnAbaConsulta*> TnDMPowerParamConsulta::SubAbas(std::string_view pai) {
    std::vector<TnAbaConsulta*> out;
    for (TnAbaConsulta& aba : FAbas)
        if (SameText(aba.Pai(), pai)) out.push_back(&aba);
    return out;
}

std::vector<TnGradeConsulta*> TnDMPowerParamConsulta::Grades() {
    std::vector<TnGradeConsulta*> out;
    for (TnAbaConsulta& aba : FAbas)
        for (TnGradeConsulta& g : aba.Grades()) out.push_back(&g);
    return out;
}

TnGradeConsulta* TnDMPowerParamConsulta::Grade(std::string_view nome) {
    for (TnGradeConsulta* g : Grades())
        if (SameText(g->Nome(), nome)) return g;
    return nullptr;
}

// Grids are searched before headers, so a grid's data set wins when a header's has the same name.
TnClientDataSet* TnDMPowerParamConsulta::DataSetPorNome(std::string_view nome) {
    for (TnGradeConsulta* g : Grades())
        if (SameText(g->DataSet().Name(), nome)) return &g->DataSet();
    for (TnAbaConsulta& aba : FAbas)
        if (aba.TemCabecalho() && SameText(aba.Cabecalho().DataSet->Name(), nome)) return aba.Cabecalho().DataSet;
    return nullptr;
}

TnTreeView* TnDMPowerParamConsulta::ArvorePorNome(std::string_view nome) {
    for (TnAbaConsulta& aba : FAbas)
        if (aba.Arvore() && SameText(aba.NomeArvore(), nome)) return aba.Arvore();
    return nullptr;
}

bool TnDMPowerParamConsulta::AbaVisivel(const TnAbaConsulta& aba) {
    if (!FOcultarVazias) return true;
    // A page's own rule is final: it can hide a page with rows or show an empty one, and the
    // sub-pages are not asked.
    if (aba.TemRegra()) return aba.Regra();
    if (aba.Linhas() > 0 || (aba.Arvore() && aba.Arvore()->Count() > 0)) return true;
    const std::vector<TnAbaConsulta*> filhas = SubAbas(aba.Nome());
    // One visible sub-page is enough: a parent with no rows shows when a page inside it has some,
    // at any depth.
    for (const TnAbaConsulta* filha : filhas)
        if (AbaVisivel(*filha)) return true;
    // A page of a header and cells alone always has them to show.
    return filhas.empty() && aba.Grades().empty();
}

// An unknown name gives false, even when empty pages are not being hidden.
bool TnDMPowerParamConsulta::AbaVisivel(std::string_view nome) {
    const TnAbaConsulta* aba = Aba(nome);
    return aba && AbaVisivel(*aba);
}

const TnAbaConsulta& TnDMPowerParamConsulta::Raiz(const TnAbaConsulta& aba) const {
    const TnAbaConsulta* atual = &aba;
    // Climbs from parent to parent: for C inside B inside A it gives A. A parent not found ends
    // the climb at the page reached, and the limit of 64 steps guarantees an end.
    for (int guarda = 0; !atual->Pai().empty() && guarda < 64; ++guarda) {
        const TnAbaConsulta* pai = nullptr;
        for (const TnAbaConsulta& a : FAbas)
            if (SameText(a.Nome(), atual->Pai())) pai = &a;
        if (!pai) break;
        atual = pai;
    }
    return *atual;
}

void TnDMPowerParamConsulta::AddAbaToForm(ui::FormModel& form, const TnAbaConsulta& aba) {
    // The form knows its own pages; the grids of sub-pages sit on the page they belong to.
    if (aba.Pai().empty()) form.AddPage(aba.Nome(), aba.Caption());
    // Controls are bound by name, not by pointer; ArvorePorNome and DataSetPorNome find the
    // objects by those same names.
    if (aba.Arvore())
        form.Add({.FKind = ui::ControlKind::Tree, .FName = aba.NomeArvore(), .FPage = Raiz(aba).Nome(),
                  .FBinding = aba.NomeArvore()});
    for (const TnGradeConsulta& g : aba.Grades())
        form.Add({.FKind = ui::ControlKind::Grid, .FName = g.Nome(), .FPage = Raiz(aba).Nome(),
                  .FBinding = g.DataSet().Name()});
}

void TnDMPowerParamConsulta::ConfigurarForm(ui::FormModel& form) {
    TnDMPowerParam::ConfigurarForm(form);
    // Top-level pages go first because the grids and trees of sub-pages are placed on their root
    // page, which the form must already have.
    for (const TnAbaConsulta& aba : FAbas)
        if (aba.Pai().empty()) AddAbaToForm(form, aba);
    for (const TnAbaConsulta& aba : FAbas)
        if (!aba.Pai().empty()) AddAbaToForm(form, aba);
    const std::string classe = GetFormClass();
    // The form class is made once; building the form again keeps the existing instance and does
    // not link it a second time.
    if (!classe.empty() && !FFormClasse) {
        const app::ClassInfo* info = GetContext().Classes().Find(classe);
        // A form class of a plug-in not loaded leaves the consultation with its own pages.
        if (info && info->Kind == app::ClassKind::Form) {
            TnDataModulePtr dm = GetContext().Classes().CriarDMNovo(classe);
            if (auto* formClasse = dynamic_cast<TnFrmPowerParamCxGrid*>(dm.get())) {
                // Ownership is taken before linking, so FormClasse already answers while the form
                // class adds its pages. The raw pointer stays good since only the owner changes.
                // An object of another type is dropped at the end of the block.
                FFormClasse = std::move(dm);
                // Pages it makes reach the form as they are made.
                formClasse->Vincular(*this, form);
            }
        }
    }
}

TnFrmPowerParamCxGrid* TnDMPowerParamConsulta::FormClasse() const {
    return dynamic_cast<TnFrmPowerParamCxGrid*>(FFormClasse.get());
}

void TnDMPowerParamConsulta::MostrarForm() {
    if (TnFrmPowerParamCxGrid* f = FormClasse()) f->Mostrar();
}

bool TnDMPowerParamConsulta::SemResultado() {
    // Rows in a grid of any role count here, a strip's included, unlike in a page's Linhas.
    for (TnGradeConsulta* g : Grades())
        if (g->Linhas() > 0) return false;
    // A consultation that said in its own words that it found nothing needs no second line.
    return GetMsgTree().IsEmpty() && GetMsgLista().Linhas().empty();
}

void TnDMPowerParamConsulta::ResultadoJob() {
    // Runs only when no page has a grid; an open data set under "dataset" then gets a page and
    // grid, so the steps below treat it like any other.
    if (Grades().empty())
        if (TnClientDataSet* ds = npqPowerParam().ObjetoDataSet("dataset"); ds && ds->Active()) {
            // Its form would draw it: the data set's shown fields under its bands.
            TnAbaConsulta& aba = CriarAba("TabSheetPrincipal", npqPowerParam().Caption());
            // Kept in a member because the grid holds only a pointer to it; being declared before
            // the pages, it is destroyed after them.
            FGerenteJob = std::make_unique<TnGerenteDBGrid>(*ds);
            ConfigurarGridFields(*FGerenteJob);
            aba.AddGrade("cxGridPrincipal", *ds, *FGerenteJob);
        }
    std::vector<TnGradeConsulta*> grades;
    // Grids sharing a data set are reported once, through the first of them, and closed data sets
    // are skipped. The number left also decides below whether file names get a suffix.
    for (TnGradeConsulta* g : Grades()) {
        bool repetida = false;
        for (const TnGradeConsulta* x : grades) repetida = repetida || &x->DataSet() == &g->DataSet();
        if (!repetida && g->DataSet().Active()) grades.push_back(g);
    }
    const std::string arquivo = Trim(Param("pArquivo"));
    const std::filesystem::path base(arquivo);
    for (TnGradeConsulta* g : grades) {
        // Finds the page holding this grid and takes the caption of its top-level page, so a
        // sub-page's grid is reported under the page of the form it belongs to.
        const std::string titulo = Raiz(*[&]() -> TnAbaConsulta* {
                                       for (TnAbaConsulta& a : FAbas)
                                           for (TnGradeConsulta& x : a.Grades())
                                               if (&x == g) return &a;
                                       return &FAbas.front();
                                   }()).Caption();
        if (arquivo.empty()) {
            // Without a file the counts alone tell what was found.
            std::unique_ptr<TnClientDataSet> todas = g->DataSet().CloneCursor(true);
            // The range is lifted on the clone, so rows hidden by a master link are counted while
            // the grid's own range stays as it was.
            todas->CancelRange();
            MsgTree(ntMsgInformacao, fmt::format("{} ({}): {} linha(s)", titulo, g->DataSet().Name(),
                                                 todas->RecordCount()));
            continue;
        }
        std::string destino = arquivo;
        // One grid takes the name exactly as given. With several, "out/res.csv" becomes
        // "out/res_cdsaba1.csv" for the data set cdsaba1, and a name without extension gets
        // ".csv"; without the suffix each grid would be written to the same name.
        if (grades.size() > 1) {
            const std::string extensao = base.has_extension() ? base.extension().string() : ".csv";
            destino = (base.parent_path() / (base.stem().string() + "_" + g->DataSet().Name() + extensao)).string();
        }
        TnGradeExportada exportada = MontarGradeExportada(g->Gerente());
        exportada.Titulo = titulo;
        GravarGrade(exportada, destino, GetContext().GetClock().Now());
        // The count comes from the exported grid itself, so the message tells the data rows handed
        // to the file.
        const int linhas = exportada.LinhasDados();
        MsgTree(ntMsgInformacao, fmt::format("{} ({}): {} linha(s) gravada(s) em {}", titulo, g->DataSet().Name(),
                                             linhas, destino));
    }
}

} // namespace kestro
