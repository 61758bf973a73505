#pragma once
// TnGerenteDBGrid: the settings of one grid over a data set, as a model the front end draws; one
// per grid, owned by whoever shows the grid (a process, a register, a consultation's tab).
//
// - Columns: ConfigurarGridFields builds them from the data set's visible fields (captions from
//   their labels); a caller may then hide, retitle, size or make editable single columns.
// - Editing: read-only by default; SetReadOnly(false) lets the person type into the editable
//   columns (all of them when none is marked). With SetColunaEnter, Enter moves down that column
//   (SetarFocoColunaGrid) instead of to the next column; SetListaEscolha gives a field's cell
//   the values a person picks from; AddMenu, the grid's pop-up menu of process actions.
// - Colouring: SetOnDrawDataCell gets every cell before it is drawn, with its row's values (every
//   field of the row, hidden ones included), and may set its colours and font (a written-off asset
//   in grey, a negative balance in red).
// - Title rows: SetOnLinhaTitulo names the rows that head a group or close it with a total (a
//   hidden flag field) and gives their text, drawn bold on light green unless the colouring says
//   otherwise, across the row or, with SetColunasValorTitulo, across the columns before the first
//   value column, whose figures show beside it (a grand total under its column).
// - Captions: SetLegendas shows a column's stored codes by their captions.
// - Totals: the columns summed in the footer.
// - Bands: titles over groups of columns, in rows (a band may sit under another); ConfigurarGridFields
//   takes them, with the totals, from the data set's grid settings, and orders the columns by them.
// - Formats: a column's display format ("###,###,##0.00", "00") gives the text of its cells, in
//   the grid and in what is exported from it.
// - What the person may do with the grid (SetOpcoesCx): choose, move and hide columns, group the
//   rows by a column with totals per group, filter, export what is shown, keep the layout per user.
// - Opening: with SetAbrirCadastro, a double click or Ctrl+Enter on a row opens that register
//   positioned on the row (TnActAbrirCadastro, key values read from the row); with
//   SetAbrirCadastroLinha each row says which register it opens, if any.
//
//   TnGerenteDBGrid grid(nClientDataSet());
//   ConfigurarGridFields(grid);
//   grid.SetOnDrawDataCell([](const TnLinhaGrade& row, const TnColunaGrid&, TnEstiloCelula& s) {
//       if (row.Valor("SITUACAO").AsInteger() == 3) s.CorFonte = "#808080";
//   });
//   grid.SetAbrirCadastro({"TOvexDMPATBEM", "CODIGOBEM"});
#include "kestro/app/ActAbrirCadastro.h"
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"
#include "kestro/data/GridSettings.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

class TnClientDataSet;

// An entry of a grid's pop-up menu: a process action by name; no action: a separator.
struct TnMenuGrade {
    std::string Caption{};
    std::string Acao{};
};

struct TnColunaGrid {
    std::string Campo{};
    std::string Titulo{};  // empty: the field's label
    int Largura = 0;       // in characters; 0: sized to the contents
    bool Visivel = true;
    bool Editavel = false; // typed into when the grid is not read-only
    // Stored codes shown by their captions (a kind's "1" as "Encargo do Mês"); empty: as stored.
    std::map<std::string, std::string> Legendas{};
    std::string Formato{}; // "###,###,##0.00", "#,##0.00", "00"; empty: the value's own text
    // Offered in the column chooser (a person may hide it); false keeps it always shown.
    bool Personalizavel = true;
};

// What a person may do with a grid beyond reading it; all off for the plain grids.
struct TnOpcoesCxGrid {
    bool Personalizar = false;        // the column chooser, moving and hiding columns
    bool PersonalizacaoRapida = true; // the chooser's entry in the titles' menu (with Personalizar)
    bool Agrupar = false;             // rows grouped by a column, with totals per group
    bool Filtrar = false;             // rows filtered by the text of a column
    bool Exportar = false;            // what is shown to a CSV or XLSX file
    bool Navegador = false;           // first, previous, next, last row buttons below the grid
    bool AjustarCelulas = false;      // long texts wrap and rows grow to show them
    bool GravarCfg = false;           // the layout (widths, order, hidden columns, grouping) kept per user
    // A detail level shows below a row without details too; false hides it there.
    bool ExpandirDetalhesVazios = true;
};

// How one cell is drawn; empty colours keep the grid's own. Colours as "#rrggbb".
struct TnEstiloCelula {
    std::string CorFundo{};
    std::string CorFonte{};
    bool Negrito = false;
    bool Italico = false;
    // Drawn in place of the cell's value (a code's caption, a detail row's own text); nullopt: the value.
    std::optional<std::string> Texto{};
    enum class Alinhar { Padrao, Esquerda, Direita };
    Alinhar Alinhamento = Alinhar::Padrao;
};

// The row a cell belongs to, as the grid shows it.
class KESTRO_DATA_API TnLinhaGrade {
public:
    TnLinhaGrade(const std::vector<std::string>& campos, const Values& valores, int numero)
        : FCampos(campos), FValores(valores), FNumero(numero) {}
    // Null for a field the grid does not carry.
    Value Valor(std::string_view campo) const;
    // 1-based, in the data set's order.
    int Numero() const { return FNumero; }

private:
    const std::vector<std::string>& FCampos;
    const Values& FValores;
    int FNumero;
};

using TnOnDrawDataCell = std::function<void(const TnLinhaGrade&, const TnColunaGrid&, TnEstiloCelula&)>;
// The text of a title row; "" for a row that is no title.
using TnOnLinhaTitulo = std::function<std::string(const TnLinhaGrade&)>;
// The register a row opens; an empty action for a row that opens none.
using TnOnAbrirLinha = std::function<TnActAbrirCadastro(const TnLinhaGrade&)>;

class KESTRO_DATA_API TnGerenteDBGrid {
public:
    explicit TnGerenteDBGrid(TnClientDataSet& dataSet) : FDataSet(&dataSet) {}

    TnClientDataSet& DataSet() const { return *FDataSet; }

    // --- columns, in the order shown
    std::vector<TnColunaGrid>& Colunas() { return FColunas; }
    const std::vector<TnColunaGrid>& Colunas() const { return FColunas; }
    // Case ignored; nullptr when the grid has no such column.
    TnColunaGrid* Coluna(std::string_view campo);
    const TnColunaGrid* Coluna(std::string_view campo) const;
    TnColunaGrid& AddColuna(TnColunaGrid coluna);
    // Hides the columns named ("CODIGOEMPRESA;CODIGOBEM").
    void OcultarColunas(std::string_view campos);
    // The column shows its codes by caption, given as a combo's items: "Perda=2;Venda=3".
    void SetLegendas(std::string_view campo, std::string_view itens);
    // The text a cell shows for a value: its caption where the column has one for it.
    std::string TextoLegenda(std::string_view campo, const std::string& texto) const;
    void SetAutoSize(bool on) { FAutoSize = on; }
    bool AutoSize() const { return FAutoSize; }
    // The text of a cell: the column's caption for the code, else the value in its format.
    std::string TextoCelula(std::string_view campo, const Value& valor) const;

    // --- bands, in the order drawn (a band before the bands under it)
    const std::vector<TnBandaGrid>& Bandas() const { return FBandas; }
    TnBandaGrid& AddBanda(TnBandaGrid banda);
    // Case ignored; nullptr when none.
    const TnBandaGrid* Banda(std::string_view nome) const;
    void SetCaptionBanda(std::string_view nome, std::string caption);
    void LimparBandas() { FBandas.clear(); }
    // The band a column sits in (the lowest one); nullptr when none.
    const TnBandaGrid* BandaDaColuna(std::string_view campo) const;
    // The bands over a column, from the top row down to its own.
    std::vector<const TnBandaGrid*> CaminhoBandas(std::string_view campo) const;
    // Rows of bands above the titles (0 without bands).
    int NiveisBandas() const;
    // Every shown column under one untitled band.
    void BandaUnica();

    // --- what the person may do, and the key of the rows
    void SetOpcoesCx(const TnOpcoesCxGrid& opcoes) { FOpcoes = opcoes; }
    TnOpcoesCxGrid& OpcoesCx() { return FOpcoes; }
    const TnOpcoesCxGrid& OpcoesCx() const { return FOpcoes; }
    void SetGravarCfgGrid(bool on) { FOpcoes.GravarCfg = on; }
    bool GravarCfgGrid() const { return FOpcoes.GravarCfg; }
    // Long texts wrap and rows grow to show them.
    void AutoAjustarCelula() { FOpcoes.AjustarCelulas = true; }
    void SetMostrarBotoesParaExpandirDetalhesVazios(bool on) { FOpcoes.ExpandirDetalhesVazios = on; }
    // The column chooser's entry off (the chooser itself stays where Personalizar allows it).
    void SetPersonalizacaoRapida(bool on) { FOpcoes.PersonalizacaoRapida = on; }
    // The field that identifies a row (the grid goes back to the same row after reading again).
    void SetCampoChave(std::string campo) { FCampoChave = std::move(campo); }
    const std::string& CampoChave() const { return FCampoChave; }
    // Under which name the layout is kept for each user ("TOvexDPConsultaBensAtivos.cdsDados");
    // "" : the layout is not kept.
    void SetNomeCfg(std::string nome) { FNomeCfg = std::move(nome); }
    const std::string& NomeCfg() const { return FNomeCfg; }
    // The rows grouped by these columns, in order (the person may change it); empty: no groups.
    void SetAgrupamento(std::vector<std::string> campos) { FAgrupamento = std::move(campos); }
    const std::vector<std::string>& Agrupamento() const { return FAgrupamento; }

    // --- editing
    void SetReadOnly(bool on) { FReadOnly = on; }
    bool ReadOnly() const { return FReadOnly; }
    // Marks these columns editable (and no others).
    void SetColunasEditaveis(std::string_view campos);
    // Whether a person may type into the column now: the grid is not read-only, the column is
    // editable (any shown one when none is marked, any field when the grid has no columns) and its
    // field is not read-only.
    bool PodeEditar(std::string_view campo) const;
    // Enter in this column moves to the next row of the same column, Shift+Enter to the previous
    // one (SetarFocoColunaGrid); "" : Enter moves as the grid's own.
    void SetColunaEnter(std::string campo) { FColunaEnter = std::move(campo); }
    const std::string& ColunaEnter() const { return FColunaEnter; }
    // The values a person picks from when editing the field's cell (a pick list); none: typed.
    void SetListaEscolha(std::string_view campo, std::vector<std::string> valores);
    const std::vector<std::string>* ListaEscolha(std::string_view campo) const;
    // The grid's pop-up menu, in order; AddMenu("", "") adds a separator.
    void AddMenu(std::string caption, std::string acao) { FMenu.push_back({std::move(caption), std::move(acao)}); }
    const std::vector<TnMenuGrade>& Menu() const { return FMenu; }

    // --- drawing
    void SetOnDrawDataCell(TnOnDrawDataCell hook) { FOnDrawDataCell = std::move(hook); }
    bool TemOnDrawDataCell() const { return static_cast<bool>(FOnDrawDataCell); }
    const TnOnDrawDataCell& OnDrawDataCell() const { return FOnDrawDataCell; }
    TnEstiloCelula Estilo(const TnLinhaGrade& linha, const TnColunaGrid& coluna) const;
    void SetOnLinhaTitulo(TnOnLinhaTitulo hook) { FOnLinhaTitulo = std::move(hook); }
    bool TemOnLinhaTitulo() const { return static_cast<bool>(FOnLinhaTitulo); }
    std::string TituloLinha(const TnLinhaGrade& linha) const { return FOnLinhaTitulo ? FOnLinhaTitulo(linha) : ""; }
    // On title rows these columns keep their figures; the title runs across the columns before them.
    void SetColunasValorTitulo(std::vector<std::string> campos) { FValorTitulo = std::move(campos); }
    bool MostraValorNaLinhaTitulo(std::string_view campo) const;

    // --- totals
    void SetTotais(std::vector<std::string> campos) { FTotais = std::move(campos); }
    const std::vector<std::string>& Totais() const { return FTotais; }
    // Sum of a column over the rows (Null counts nothing); 0 for an inactive data set.
    double Total(std::string_view campo) const;

    // --- opening the row's register
    void SetAbrirCadastro(TnActAbrirCadastro acao) { FAbrir = std::move(acao); }
    const TnActAbrirCadastro& AbrirCadastro() const { return FAbrir; }
    void SetAbrirCadastroLinha(TnOnAbrirLinha hook) { FAbrirLinha = std::move(hook); }
    // Whether a row may open a register at all.
    bool TemAbrirCadastro() const { return !FAbrir.Vazio() || static_cast<bool>(FAbrirLinha); }
    // The register the data set's current row opens (empty when none).
    TnActAbrirCadastro AbrirCadastroAtual() const;
    // Opens the register on the data set's current row; false when the row opens none or the
    // data set has no row. Throws what TnActAbrirCadastro throws.
    bool AbrirLinhaAtual(app::Context& context) const;

private:
    TnClientDataSet* FDataSet;
    std::vector<TnColunaGrid> FColunas;
    std::vector<TnBandaGrid> FBandas;
    TnOpcoesCxGrid FOpcoes;
    std::string FCampoChave;
    std::string FNomeCfg;
    std::vector<std::string> FAgrupamento;
    std::vector<std::string> FTotais;
    TnOnDrawDataCell FOnDrawDataCell;
    TnOnLinhaTitulo FOnLinhaTitulo;
    std::vector<std::string> FValorTitulo;
    TnActAbrirCadastro FAbrir;
    TnOnAbrirLinha FAbrirLinha;
    bool FAutoSize = true;
    bool FReadOnly = true;
    std::string FColunaEnter;
    std::vector<std::pair<std::string, std::vector<std::string>>> FListasEscolha;
    std::vector<TnMenuGrade> FMenu;
};

// The grid's columns from its data set's fields: every visible field (all fields with
// somenteVisiveis false), captions from the fields' labels; columns already there are replaced
// (keeping their widths, captions of codes and formats). With configuracao, the data set's grid
// settings give the bands and the totals (where they have some), and the columns follow the bands.
KESTRO_DATA_API void ConfigurarGridFields(TnGerenteDBGrid& grid, bool somenteVisiveis = true, bool configuracao = true);

// A display format applied to a value: "###,###,##0.00" 1.234,56; "#,##0.00" the same;
// "0.00" 1234,56; "00" 07. An empty format gives the value's own text (numbers with 2 decimals).
KESTRO_DATA_API std::string FormatarCelula(const Value& valor, std::string_view formato);

// "Alocação Por Centro de Custo" -> "AlocacaoPorCentrodeCusto": a caption as a name (letters and
// digits, accents dropped), the way tabs made from captions are found again.
KESTRO_DATA_API std::string NomeDeCaption(std::string_view caption);

} // namespace kestro
