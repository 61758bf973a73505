#pragma once
// TnDMPowerParamConsulta: a consultation. The parameter panel sits above; below it, beside the
// messages, the consultation's pages (TnAbaConsulta). A page holds grids (TnGradeConsulta) and may
// hold pages of its own, drawn as tabs inside it, to any depth. Every consultation of the module,
// one grid or many, is built on this one model; the front end draws it, tests read it.
//
// Grids. A grid is one data set drawn by its manager (TnGerenteDBGrid: columns, cell colours,
// painted title and total rows, the totals of value columns in the grid's footer). The data set
// and the manager are the page's own (CriarGrade, or CriarAbaConsulta for a page of one grid) or
// the process's members (AddGrade). The role places the grid on its page:
//   Principal  fills the page; several share it from top to bottom
//   Lateral    a narrow column at the page's left, beside everything else (an entry list whose
//              current entry the sub-pages detail)
//   Detalhe    below the principal grids behind a splitter, under its caption (a document's values)
//   Faixa      a strip of a few rows without titles under the others (a totals grid)
//   Painel     side by side with the page's other panels in a band under the principal grids, each
//              under its caption (the write-offs and shares of the items listed above)
// SetVisivel gives a grid a rule for being shown at all (a panel the company does not use);
// SetPesquisa puts a search line above it that keeps the rows containing the text typed.
// SetMestre ties a grid's data set to another data set's current row by key fields: the detail
// then holds only that row's lines (a range over its index), as the person moves on the master.
// SetAoAbrir is what a double click (or Enter with Ctrl) on a row does; the data set stands on
// that row when it runs. AddMenu puts process actions in the grid's pop-up menu.
//
// Trees. SetArvore puts a tree (TnTreeView) above the page's grids: a chain of objects, the grid
// below showing the node selected.
//
// Pages. A page shows while it has something to show: a principal or lateral grid with rows, or
// a sub-page that shows. SetVisivel gives a page its own rule (SetSempreVisivel: always);
// SetOcultarAbasVazias(false) shows every page always. A page may carry a header (read-only
// fields of one row and a highlighted text, above everything on it) and total cells (a caption
// and a figure the process computes, in rows and columns under the grids), which the front end
// reads again whenever a grid's data or current row changes.
//
// Forms. Each top-level page becomes a page of the form and each grid a grid control on it
// (named as the grid, bound to its data set), so callers find them by name; DataSetPorNome gives
// any grid's or header's data set by its name. The Qt front end draws a page with
// kestro-qt/PaginaConsulta inside the process window (JanelaProcesso): the pages with nothing to
// show hidden, the first with rows brought forward after a run, each grid moving its data set's
// current row with the person.
//
// Job mode. After a run without a window, every grid is written to the file named by the
// parameter "pArquivo" (CSV separated by ";" or, for a name ending in ".xlsx", a workbook; the
// grid's bands and captions as header, one file per grid: the name itself for one grid, the name
// with the data set's name added for several), and each grid's row count is written to the
// message tree. A consultation without grids of its own (its form makes them) writes the data set
// its panel holds under "dataset", as a grid over it shows it.
//
// Form classes. GetFormClass may name a registered form class (TnFrmPowerParamCxGrid): it is made
// when the form is built and adds its pages, grids and actions (see FrmPowerParamCxGrid.h).
//
//   TnAbaConsulta& encargos = CriarAbaConsulta("Encargos");        // a page with its own grid
//   encargos.DataSet().CreateDataSet({...});
//   encargos.Gerente().SetTotais({"VALOR"});
//
//   TnAbaConsulta& fiscal = CriarAba("TabSheetFiscal", "Fiscal");  // a page over the process's lists
//   fiscal.AddGrade("nDBGridContaContabil", cdsContaContabil, gerente);
//   fiscal.AddGrade("nDBGridTotContaContabil", cdsTotContaContabil, gerenteTotal, TnPapelGrade::Faixa);
//   fiscal.SetVisivel([this] { return FTemFiscal; });
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/app/ClassInfo.h"
#include "kestro/process/DMPowerParam.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnTreeView;

enum class TnPapelGrade { Principal, Lateral, Detalhe, Faixa, Painel };

class KESTRO_APP_API TnGradeConsulta {
public:
    // Not owned: the process's own data set and manager.
    TnGradeConsulta(std::string nome, TnClientDataSet& dataSet, TnGerenteDBGrid& gerente, TnPapelGrade papel);
    // Owned: a data set named "cds" + the grid's name without "dbg", with its manager.
    TnGradeConsulta(std::string nome, TnPapelGrade papel);
    ~TnGradeConsulta();
    TnGradeConsulta(const TnGradeConsulta&) = delete;
    TnGradeConsulta& operator=(const TnGradeConsulta&) = delete;

    const std::string& Nome() const { return FNome; }
    TnClientDataSet& DataSet() const { return *FDataSet; }
    TnGerenteDBGrid& Gerente() const { return *FGerente; }
    TnPapelGrade Papel() const { return FPapel; }

    // Caption drawn above the grid (a detail's "Detalhamento de Valores do Documento").
    TnGradeConsulta& SetTitulo(std::string titulo) {
        FTitulo = std::move(titulo);
        return *this;
    }
    const std::string& Titulo() const { return FTitulo; }
    // Sorting by a click on a column's title; off where the order means something (a total row last).
    TnGradeConsulta& SetOrdenar(bool on) {
        FOrdenar = on;
        return *this;
    }
    bool Ordenar() const { return FOrdenar; }
    TnGradeConsulta& SetVisivel(std::function<bool()> regra) {
        FVisivel = std::move(regra);
        return *this;
    }
    bool Visivel() const { return !FVisivel || FVisivel(); }
    TnGradeConsulta& SetPesquisa(bool on) {
        FPesquisa = on;
        return *this;
    }
    bool Pesquisa() const { return FPesquisa; }
    // Rows a strip shows (Faixa); 0: as many as it has.
    TnGradeConsulta& SetAlturaLinhas(int linhas) {
        FAlturaLinhas = linhas;
        return *this;
    }
    int AlturaLinhas() const { return FAlturaLinhas; }
    // Column titles shown (strips have none).
    bool Titulos() const { return FPapel != TnPapelGrade::Faixa; }

    // What opening a row does (double click, Enter with Ctrl); the data set stands on the row.
    // Without it, the manager's register opens (SetAbrirCadastro), if any.
    TnGradeConsulta& SetAoAbrir(std::function<void()> abrir) {
        FAoAbrir = std::move(abrir);
        return *this;
    }
    const std::function<void()>& AoAbrir() const { return FAoAbrir; }
    // The grid's pop-up menu, kept by its manager.
    TnGradeConsulta& AddMenu(std::string caption, std::string acao) {
        Gerente().AddMenu(std::move(caption), std::move(acao));
        return *this;
    }
    const std::vector<TnMenuGrade>& Menu() const { return Gerente().Menu(); }

    // The data set keeps only the rows whose `camposDetalhe` (its index's first fields) equal the
    // master's `camposMestre` on its current row; none while the master has no row.
    void SetMestre(TnClientDataSet& mestre, std::string camposMestre, std::string camposDetalhe);
    // Applies the master's current row again (the front end and the process call it after a fill).
    void AtualizarMestre();
    bool TemMestre() const { return FMestre != nullptr; }

    // Rows in the data set as the grid shows them (0 when not created yet).
    int Linhas() const;
    // The footer's text: "Valor: 1.234,56" per total column, separated by blanks; "" for none.
    std::string TextoTotais() const;

private:
    std::string FNome;
    std::unique_ptr<TnClientDataSet> FDataSetProprio;
    std::unique_ptr<TnGerenteDBGrid> FGerenteProprio;
    TnClientDataSet* FDataSet;
    TnGerenteDBGrid* FGerente;
    TnPapelGrade FPapel;
    std::string FTitulo;
    bool FOrdenar = true;
    bool FPesquisa = false;
    std::function<bool()> FVisivel;
    int FAlturaLinhas = 3;
    std::function<void()> FAoAbrir;
    TnClientDataSet* FMestre = nullptr;
    int FLinkMestre = 0;
    std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);
    std::vector<std::string> FCamposMestre;
    std::vector<std::string> FCamposDetalhe;
};

// One figure of a page's totals: caption and text, at a row and column of the page's cells.
struct TnCelulaConsulta {
    std::string Nome{};    // the widget's name ("TotalDebContabil")
    std::string Caption{}; // "Total Débito:"
    int Linha = 0;
    int Coluna = 0;
    std::function<std::string()> Texto{};
};

// A field of a page's header: its caption and the field of the header's data set it shows.
struct TnCampoCabecalho {
    std::string Campo{};
    std::string Caption{};
};

struct TnCabecalhoConsulta {
    TnClientDataSet* DataSet = nullptr;                  // its current row is shown
    std::vector<std::vector<TnCampoCabecalho>> Linhas{}; // rows of fields, left to right
    std::function<std::string()> Destaque{};             // the highlighted text at the top right
};

class KESTRO_APP_API TnAbaConsulta {
public:
    TnAbaConsulta(std::string nome, std::string caption, std::string pai);
    TnAbaConsulta(const TnAbaConsulta&) = delete;
    TnAbaConsulta& operator=(const TnAbaConsulta&) = delete;

    const std::string& Nome() const { return FNome; } // the form's page ("aba1", "TabSheetFiscal")
    const std::string& Caption() const { return FCaption; }
    // The page it sits in; "" for a page of the form itself.
    const std::string& Pai() const { return FPai; }

    // --- grids, in the order added
    TnGradeConsulta& AddGrade(std::string nome, TnClientDataSet& dataSet, TnGerenteDBGrid& gerente,
                              TnPapelGrade papel = TnPapelGrade::Principal);
    TnGradeConsulta& CriarGrade(std::string nome, TnPapelGrade papel = TnPapelGrade::Principal);
    const std::deque<TnGradeConsulta>& Grades() const { return FGrades; }
    std::deque<TnGradeConsulta>& Grades() { return FGrades; }
    TnGradeConsulta* Grade(std::string_view nome);
    // The first grid's data set and manager (a page of one grid).
    TnClientDataSet& DataSet() { return FGrades.at(0).DataSet(); }
    const TnClientDataSet& DataSet() const { return FGrades.at(0).DataSet(); }
    TnGerenteDBGrid& Gerente() { return FGrades.at(0).Gerente(); }
    const TnGerenteDBGrid& Gerente() const { return FGrades.at(0).Gerente(); }
    // Rows of its principal and lateral grids.
    int Linhas() const;
    // The first grid's footer text.
    std::string TextoTotais() const;

    // --- a tree above the grids, named as its control on the form
    void SetArvore(std::string nome, TnTreeView& arvore) {
        FNomeArvore = std::move(nome);
        FArvore = &arvore;
    }
    TnTreeView* Arvore() const { return FArvore; }
    const std::string& NomeArvore() const { return FNomeArvore; }

    // --- visibility
    void SetVisivel(std::function<bool()> regra) { FRegra = std::move(regra); }
    void SetSempreVisivel() {
        FRegra = [] { return true; };
    }
    bool TemRegra() const { return static_cast<bool>(FRegra); }
    bool Regra() const { return FRegra(); }

    // --- header and total cells
    void SetCabecalho(TnCabecalhoConsulta cabecalho) { FCabecalho = std::move(cabecalho); }
    const TnCabecalhoConsulta& Cabecalho() const { return FCabecalho; }
    bool TemCabecalho() const { return FCabecalho.DataSet != nullptr; }
    TnCelulaConsulta& AddCelula(TnCelulaConsulta celula);
    const std::deque<TnCelulaConsulta>& Celulas() const { return FCelulas; }

private:
    std::string FNome;
    std::string FCaption;
    std::string FPai;
    std::deque<TnGradeConsulta> FGrades;
    TnTreeView* FArvore = nullptr;
    std::string FNomeArvore;
    std::function<bool()> FRegra;
    TnCabecalhoConsulta FCabecalho;
    std::deque<TnCelulaConsulta> FCelulas;
};

class TnFrmPowerParamCxGrid;

class KESTRO_APP_API TnDMPowerParamConsulta : public TnDMPowerParam {
public:
    explicit TnDMPowerParamConsulta(app::Context& context);

    // A new page of the form with a grid of its own ("dbgaba1" over "cdsaba1"), in the order created.
    TnAbaConsulta& CriarAbaConsulta(std::string caption);
    // A new page without grids yet; `pai` names the page it sits in ("" : the form's).
    TnAbaConsulta& CriarAba(std::string nome, std::string caption, std::string pai = {});
    const std::deque<TnAbaConsulta>& Abas() const { return FAbas; }
    std::deque<TnAbaConsulta>& Abas() { return FAbas; }
    // By page name or caption, case ignored; nullptr when none.
    TnAbaConsulta* Aba(std::string_view nomeOuCaption);
    // The pages inside a page ("" : the form's own pages), in the order created.
    std::vector<TnAbaConsulta*> SubAbas(std::string_view pai);
    // Every grid of every page, in the pages' order.
    std::vector<TnGradeConsulta*> Grades();
    // The grid of that name, case ignored; nullptr when none.
    TnGradeConsulta* Grade(std::string_view nome);
    // The data set of a grid or of a page's header by its name ("cdsContaContabil").
    TnClientDataSet* DataSetPorNome(std::string_view nome) override;
    // A page's tree by its control's name; nullptr when none.
    TnTreeView* ArvorePorNome(std::string_view nome);

    void SetOcultarAbasVazias(bool on) { FOcultarVazias = on; }
    bool OcultarAbasVazias() const { return FOcultarVazias; }
    // Whether the page shows now: its own rule, or rows in a principal or lateral grid, or a
    // sub-page shown; every page with SetOcultarAbasVazias(false).
    bool AbaVisivel(const TnAbaConsulta& aba);
    bool AbaVisivel(std::string_view nome);

    // The person may close the result pages (each comes back with the next run).
    void SetAbasFechaveis(bool on) { FAbasFechaveis = on; }
    bool AbasFechaveis() const { return FAbasFechaveis; }
    // The window opens as large as the program's allows.
    void SetAbrirMaximizado(bool on) { FAbrirMaximizado = on; }
    bool AbrirMaximizado() const { return FAbrirMaximizado; }
    // The page of the form the person has in front (the front end tells); "" : none yet.
    void SetAbaAtual(std::string nome) { FAbaAtual = std::move(nome); }
    const std::string& AbaAtual() const { return FAbaAtual; }
    // The form class GetFormClass names, once the form is built; nullptr when none.
    TnFrmPowerParamCxGrid* FormClasse() const;
    // The front end shows the form: the form class's FormShow.
    void MostrarForm();

protected:
    // "pArquivo", shown only in job mode (where the grids are written to it).
    void CriarParametrosVariante() override;
    // The pages and their grids; derived classes call it through the inherited step.
    void ConfigurarForm(ui::FormModel& form) override;
    // No grid with rows and not a line in the messages: titles alone are no result.
    bool SemResultado() override;
    // Job mode: the grids to CSV files (when "pArquivo" is given) and their row counts.
    void ResultadoJob() override;

private:
    void AddAbaToForm(ui::FormModel& form, const TnAbaConsulta& aba);
    const TnAbaConsulta& Raiz(const TnAbaConsulta& aba) const;
    // Declared before the pages: their grids may use the form's managers until they are gone.
    TnDataModulePtr FFormClasse;
    std::unique_ptr<TnGerenteDBGrid> FGerenteJob;
    std::deque<TnAbaConsulta> FAbas;
    bool FOcultarVazias = true;
    bool FAbasFechaveis = false;
    bool FAbrirMaximizado = false;
    std::string FAbaAtual;
};

// Writes the grid as its manager builds it (see ExportacaoGrade.h): its visible columns with their
// bands and captions, every row of its data set (a master's range aside), numbers as 1234,56,
// dates as dd/mm/yyyy, fields with ";", quotes or line ends quoted. Gives the rows written. Throws
// kestro::Exception when the file cannot be written (nothing is left under the name then).
KESTRO_APP_API int GravarGradeCSV(const TnGerenteDBGrid& grade, const std::string& arquivo);

} // namespace kestro
