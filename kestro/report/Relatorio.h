#pragma once
// A printed report as a model: the page's header and footer (company, title, period, filters,
// emission, page numbers), and bands printed one after the other, each over a result data set of
// its process: the columns of its rows, control breaks with their totals, a grand total, and a
// detail band linked to each row by key fields. The pages are laid out by TnPaginadorRelatorio and
// drawn by the front end (preview, printer, PDF); nothing here knows how.
//
//   auto r = std::make_unique<TnRelatorio>("OvexRRMovimentacaoGeral", "Movimentação Geral");
//   TnBandaRelatorio& b = r->AddBanda(cdsDados);
//   b.Colunas = {{.Campo = "NUMEROBEM", .Titulo = "Bem", .Largura = 8, .Formato = "0"},
//                {.Campo = "SALDOFINAL", .Titulo = "Saldo Final", .Largura = 12, .Totalizar = true}};
//   b.Grupos = {{.Campos = "CONTACTB", .Cabecalho = ..., .Rodape = ...}};
//   b.TotalGeral = "Total Geral";
#include "kestro/core/Date.h"
#include "kestro/report/Export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

class TnClientDataSet;

enum class TnAlinhamento { Auto, Esquerda, Centro, Direita };

// The text of a row for a column, a group's header or a footer, read from the band's cursor on
// that row.
using TnTextoLinha = std::function<std::string(const TnClientDataSet&)>;

// How one printed row looks; empty colours keep the report's own ("#rrggbb").
struct TnEstiloLinhaRelatorio {
    bool Negrito = false;
    bool Italico = false;
    std::string CorFonte{};
    std::string CorFundo{};
    // The first `Mesclar` columns print as one cell holding `Texto` (a title, a total's caption);
    // a value at or past the column count makes the whole row that cell. 0: every column its own.
    int Mesclar = 0;
    std::string Texto{};
    double Recuo = 0;        // points the first cell's text moves right
    bool LinhaAcima = false; // a rule above the row (totals)
};

struct TnColunaRelatorio {
    std::string Campo{};  // the field shown; may be empty when Texto gives the cell
    std::string Titulo{}; // the column's header
    // Width in characters of the body font; the columns are scaled together to the page's width
    // (only narrowed, for a band that does not expand).
    double Largura = 10;
    TnAlinhamento Alinhamento = TnAlinhamento::Auto; // Auto: numbers right, the rest left
    // "#,##0.00", "0.00 %", "0000", "dd/mm/yyyy"; empty: by the field's type (money for floats).
    std::string Formato{};
    // Stored value as text → caption printed (a value list).
    std::map<std::string, std::string> Legendas{};
    TnTextoLinha Texto{}; // a computed cell; takes the place of Campo
    // Summed into the group footers and the grand total.
    bool Totalizar = false;
    // What the totals add for a row; empty: the field's value (Null adds nothing).
    std::function<double(const TnClientDataSet&)> ValorTotal{};
};

// A control break: a new group starts when any of its fields changes from one row to the next.
struct TnGrupoRelatorio {
    std::string Campos{};     // "CODIGOESTAB;CONTACTB"
    TnTextoLinha Cabecalho{}; // read on the group's first row; empty: no header line
    TnTextoLinha Rodape{};    // read on its last row; empty: no footer (and no totals)
    bool NovaPagina = false;  // every group after the first starts a page
};

class KESTRO_REPORT_API TnBandaRelatorio {
public:
    explicit TnBandaRelatorio(TnClientDataSet& dataSet) : DataSet(&dataSet) {}

    TnClientDataSet* DataSet;      // not owned; walked in its own order unless IndexFieldNames is set
    std::string IndexFieldNames{}; // the order the band prints in ("TIPOMOV;CONTACTB;DATA")
    std::vector<TnColunaRelatorio> Colunas{};
    std::vector<TnGrupoRelatorio> Grupos{}; // outermost first
    // Rows it returns false for are not printed nor totalled.
    std::function<bool(const TnClientDataSet&)> Filtro{};
    std::function<TnEstiloLinhaRelatorio(const TnClientDataSet&)> Estilo{};
    std::string Titulo{};         // a line before the band; "" none
    bool MostrarCabecalho = true; // the columns' titles, repeated at the top of every page
    bool SomenteTotais = false;   // the group footers without the rows (a synthetic model)
    std::string TotalGeral{};     // caption of the grand-total line; "" none
    double Recuo = 0;             // points the band starts right of the margin
    // The columns fill the page's width; off, they keep their own widths (only narrowed to fit).
    bool Expandir = true;
    // The linked band: after each row of this one, the rows of `Detalhe` whose CamposDetalhe hold
    // this row's CamposMestre ("CODIGOBEM" and "CODIGOBEM"), indented, under their own header.
    std::unique_ptr<TnBandaRelatorio> Detalhe{};
    std::string CamposMestre{};
    std::string CamposDetalhe{};
    double RecuoDetalhe = 24; // points

    // Creates the linked band over `dataSet`.
    TnBandaRelatorio& Ligar(TnClientDataSet& dataSet, std::string camposMestre, std::string camposDetalhe);
};

class KESTRO_REPORT_API TnRelatorio {
public:
    TnRelatorio(std::string nome, std::string titulo) : Nome(std::move(nome)), Titulo(std::move(titulo)) {}
    TnRelatorio(const TnRelatorio&) = delete;
    TnRelatorio& operator=(const TnRelatorio&) = delete;

    std::string Nome;                   // "OvexRRRazaoContaCtb": how the layout is chosen
    std::string Titulo;                 // "Razão por Conta Contábil"
    std::string Subtitulo{};            // "Período: 01/01/2024 a 31/12/2024"
    std::string Empresa{};              // "1 - Kalvara Indústria"
    std::vector<std::string> Filtros{}; // one line each under the subtitle ("Filiais: 1-3")
    std::string Sistema{};              // the footer's left side
    std::string Usuario{};              // who emitted it
    DateTime Emissao{};
    bool Paisagem = false;
    double TamanhoFonte = 7.5; // of the rows, in points
    std::string SemRegistros = "Nenhum registro encontrado para os parâmetros informados.";

    TnBandaRelatorio& AddBanda(TnClientDataSet& dataSet);
    std::vector<std::unique_ptr<TnBandaRelatorio>>& Bandas() { return FBandas; }
    const std::vector<std::unique_ptr<TnBandaRelatorio>>& Bandas() const { return FBandas; }

private:
    std::vector<std::unique_ptr<TnBandaRelatorio>> FBandas;
};

// What a process offers to print: its layouts by name and caption.
struct TnRelatorioInfo {
    std::string Nome;
    std::string Caption;
};

} // namespace kestro
