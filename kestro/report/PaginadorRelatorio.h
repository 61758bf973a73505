#pragma once
// Lays a report out on pages. The constructor walks the bands' data sets once: it computes the
// control breaks and their totals and where every page starts, keeping only a compact list of
// the printed lines (which row, which kind), never their texts. Pagina(n) then builds the items
// of one page from the data, so a long report is drawn page by page without the document being
// held in memory. The data sets must not change while the paginator lives.
//
// Sizes are in points (1/72 inch) from the page's top-left corner; A4, portrait or landscape as
// the report asks.
#include "kestro/report/Relatorio.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kestro {

struct TnItemPagina {
    enum class Tipo { Texto, Retangulo, Linha };
    Tipo Kind = Tipo::Texto;
    double X = 0, Y = 0, Largura = 0, Altura = 0; // a line runs from (X, Y) to (X + Largura, Y + Altura)
    std::string Texto{};
    double TamanhoFonte = 8;
    bool Negrito = false;
    bool Italico = false;
    std::string Cor = "#000000"; // text, or the line's colour
    std::string Fundo{};         // a rectangle's fill; empty: none
    TnAlinhamento Alinhamento = TnAlinhamento::Esquerda;
};

struct TnPaginaRelatorio {
    int Numero = 0;
    double Largura = 0, Altura = 0;
    std::vector<TnItemPagina> Itens;
};

class KESTRO_REPORT_API TnPaginadorRelatorio {
public:
    // The report must outlive the paginator.
    explicit TnPaginadorRelatorio(const TnRelatorio& relatorio);
    ~TnPaginadorRelatorio();
    TnPaginadorRelatorio(const TnPaginadorRelatorio&) = delete;
    TnPaginadorRelatorio& operator=(const TnPaginadorRelatorio&) = delete;

    const TnRelatorio& Relatorio() const { return FRelatorio; }
    int Paginas() const { return int(FPaginas.size()); }
    // Printed lines of the whole report (rows, headers, totals).
    std::size_t Linhas() const { return FLinhas.size(); }
    double LarguraPagina() const { return FLargura; }
    double AlturaPagina() const { return FAltura; }
    // 1-based; out of range is an error.
    TnPaginaRelatorio Pagina(int numero) const;
    // Every text of a page, line by line as printed, cells separated by blanks (tests, the job's log).
    std::string TextoPagina(int numero) const;

    // The totals of a band's columns over all its printed rows (0 for columns not totalled).
    std::vector<double> TotaisBanda(std::size_t banda) const;

private:
    enum class TipoLinha { TituloBanda, Cabecalho, Registro, CabecalhoGrupo, RodapeGrupo, TotalGeral, Vazio };
    struct Linha {
        TipoLinha Tipo;
        int Banda;    // index into FBandas (detail bands have their own entries)
        int Registro; // RecNo in the band's cursor; 0 for lines of no row
        int Nivel;    // the group's level for group lines
        int Totais;   // index into FTotais for footers and the grand total; -1 none
    };
    struct InicioPagina {
        std::size_t Linha;
        std::vector<int> Cabecalhos; // bands whose column titles repeat at the top (master, detail)
    };
    struct Banda; // a band with its cursor and the columns' positions

    void Montar();
    void MontarBanda(Banda& banda, const std::vector<int>* registros);
    void Paginar();
    double AlturaLinha(const Linha& linha) const;
    bool EhCabecalho(TipoLinha tipo) const;
    void DesenharLinha(TnPaginaRelatorio& pagina, const Linha& linha, double y) const;
    void DesenharCabecalhoColunas(TnPaginaRelatorio& pagina, const Banda& banda, double y) const;
    double DesenharTopo(TnPaginaRelatorio& pagina) const;
    void DesenharRodape(TnPaginaRelatorio& pagina) const;
    void Celulas(TnPaginaRelatorio& pagina, const Banda& banda, const std::vector<std::string>& textos,
                 const TnEstiloLinhaRelatorio& estilo, double y) const;

    const TnRelatorio& FRelatorio;
    std::vector<std::unique_ptr<Banda>> FBandas;
    std::vector<Linha> FLinhas;
    std::vector<std::vector<double>> FTotais;
    std::vector<InicioPagina> FPaginas;
    double FLargura = 0, FAltura = 0, FMargem = 28;
    double FAlturaTopo = 0, FAlturaRodape = 0, FAlturaLinha = 0;
};

} // namespace kestro
