/*
 * Turns a report's bands into a flat list of printed lines, cuts that list into pages and draws
 * one page on request. The constructor sets the page sizes, then runs Montar, which opens a cursor
 * per band and has MontarBanda append to FLinhas and FTotais, and then Paginar, which records in
 * FPaginas the line that opens each page. Pagina later draws the lines between two such starts,
 * reading the rows again through the same cursors. Paginar and the drawing methods must agree on
 * heights, or lines would run past the space planned for them.
 */
#include "kestro/report/PaginadorRelatorio.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/report/FormatoRelatorio.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kestro {

namespace {

constexpr double A4Curto = 595.28, A4Longo = 841.89;
constexpr double Folga = 2; // points between a cell's border and its text
const char* const CinzaCabecalho = "#E2E2E2";
const char* const CinzaGrupo = "#F2F2F2";
const char* const CorRegra = "#808080";

// Builds one comparable text from the current row's fields, for group breaks and for linking. The
// mark after each field keeps ("ab", "c") apart from ("a", "bc"), and a null differs from an empty
// text. With no fields the key is empty and equal for all rows.
std::string Chave(const std::vector<TnField*>& campos) {
    std::string chave;
    for (const TnField* f : campos) {
        chave += f->Value().IsNull() ? std::string("\x01") : f->AsString();
        chave += '\x1f';
    }
    return chave;
}

// Resolves a ';' separated list of names to fields of ds, skipping blank names. The pointers refer
// to that cursor's own fields, so they follow its current row and must not outlive it.
std::vector<TnField*> Campos(const TnClientDataSet& ds, std::string_view nomes) {
    std::vector<TnField*> campos;
    for (const std::string& nome : Split(nomes, ';')) {
        const std::string n = Trim(nome);
        if (!n.empty()) campos.push_back(&ds.FieldByName(n));
    }
    return campos;
}

} // namespace

// Working state of one band. CamposColuna, Alinhamentos, X, L and Total run parallel to
// Def->Colunas, and CamposGrupo to Def->Grupos. The field pointers belong to Cursor, so the two
// live and die together.
struct TnPaginadorRelatorio::Banda {
    const TnBandaRelatorio* Def = nullptr;
    std::unique_ptr<TnClientDataSet> Cursor;
    std::vector<TnField*> CamposColuna; // nullptr where the column has no field
    std::vector<TnAlinhamento> Alinhamentos;
    std::vector<double> X, L;         // the columns' left edges and widths
    double Esquerda = 0, Largura = 0; // the band's own span on the page
    std::vector<std::vector<TnField*>> CamposGrupo;
    int Detalhe = -1;                                // its linked band
    std::vector<TnField*> CamposMestre;              // of this band, for its detail's key
    std::map<std::string, std::vector<int>> Ligacao; // a detail band: key -> its rows
    std::vector<double> Total;
};

// Makes the linked band, which this band owns. The names in camposMestre and camposDetalhe pair up
// by position. A second call replaces the linked band, and the reference returned earlier is then
// no longer valid.
TnBandaRelatorio& TnBandaRelatorio::Ligar(TnClientDataSet& dataSet, std::string camposMestre,
                                          std::string camposDetalhe) {
    Detalhe = std::make_unique<TnBandaRelatorio>(dataSet);
    CamposMestre = std::move(camposMestre);
    CamposDetalhe = std::move(camposDetalhe);
    return *Detalhe;
}

TnBandaRelatorio& TnRelatorio::AddBanda(TnClientDataSet& dataSet) {
    // Each band is held by pointer, so references handed out before stay valid when the vector
    // grows.
    FBandas.push_back(std::make_unique<TnBandaRelatorio>(dataSet));
    return *FBandas.back();
}

TnPaginadorRelatorio::TnPaginadorRelatorio(const TnRelatorio& relatorio) : FRelatorio(relatorio) {
    FLargura = relatorio.Paisagem ? A4Longo : A4Curto;
    FAltura = relatorio.Paisagem ? A4Curto : A4Longo;
    // A font of 8 points gives lines of 12 points. The other line kinds are multiples of this in
    // AlturaLinha.
    FAlturaLinha = relatorio.TamanhoFonte * 1.5;
    // Company and emission, title, subtitle, the filters, then a rule.
    FAlturaTopo =
        13 + 17 + (relatorio.Subtitulo.empty() ? 0 : 12) + 10.5 * double(relatorio.Filtros.size()) + 8;
    // Sizes must be set before Montar, which uses the page width, and Montar must fill FLinhas
    // before Paginar can cut it.
    FAlturaRodape = 16;
    Montar();
    Paginar();
}

// Defined here because Banda is incomplete in the header, and destroying the unique_ptr elements
// needs the full type.
TnPaginadorRelatorio::~TnPaginadorRelatorio() = default;

// Prepares the bands, then lists their lines. FBandas holds each top band directly followed by its
// linked band, if it has one; the indexes stored in Linha and in Detalhe refer to this order, so
// it must not change afterwards.
void TnPaginadorRelatorio::Montar() {
    const double util = FLargura - 2 * FMargem;
    auto preparar = [&](const TnBandaRelatorio& def, double recuo) {
        auto b = std::make_unique<Banda>();
        b->Def = &def;
        if (!def.DataSet || !def.DataSet->Active())
            throw Exception(
                fmt::format("O relatório {} não tem os dados de uma das suas partes.", FRelatorio.Nome));
        // The index is set and the rows are walked on the band's own clone, not on the report's
        // DataSet.
        b->Cursor = def.DataSet->CloneCursor(true);
        if (!def.IndexFieldNames.empty()) b->Cursor->SetIndexFieldNames(def.IndexFieldNames);
        b->Esquerda = FMargem + recuo;
        b->Largura = util - recuo;
        if (!def.Expandir) {
            // Its own widths, an average character of the body font each, narrowed to fit.
            double caracteres = 0;
            for (const TnColunaRelatorio& c : def.Colunas)
                caracteres += std::max(c.Largura, 1.0);
            // Two columns of 10 and 30 characters at font size 8 ask for 40 * 8 * 0.62 = 198.4
            // points, well within the 539.28 of a portrait page. A wider sum is cut to the
            // available width.
            b->Largura = std::min(b->Largura, caracteres * FRelatorio.TamanhoFonte * 0.62);
        }
        double soma = 0;
        for (const TnColunaRelatorio& c : def.Colunas)
            soma += std::max(c.Largura, 1.0);
        double x = b->Esquerda;
        for (const TnColunaRelatorio& c : def.Colunas) {
            TnField* f = c.Campo.empty() ? nullptr : &b->Cursor->FieldByName(c.Campo);
            b->CamposColuna.push_back(f);
            TnAlinhamento a = c.Alinhamento;
            // Numbers go to the right, except where legends or a date mask make them print as
            // words or dates.
            if (a == TnAlinhamento::Auto) {
                const bool numero =
                    f && (f->DataType() == TnFieldType::Float || f->DataType() == TnFieldType::Integer);
                a = numero && c.Legendas.empty() && c.Formato != "dd/mm/yyyy" ? TnAlinhamento::Direita
                                                                              : TnAlinhamento::Esquerda;
            }
            b->Alinhamentos.push_back(a);
            // Each column takes its share of the band's width. With widths 10 and 30 over 539.28
            // points, the columns get 134.82 and 404.46. A width under 1 counts as 1, here as in
            // the sums above, so the shares still add up to the whole.
            const double l = soma > 0 ? b->Largura * std::max(c.Largura, 1.0) / soma : 0;
            b->X.push_back(x);
            b->L.push_back(l);
            x += l;
        }
        for (const TnGrupoRelatorio& g : def.Grupos)
            b->CamposGrupo.push_back(Campos(*b->Cursor, g.Campos));
        b->Total.assign(def.Colunas.size(), 0.0);
        return b;
    };
    for (const auto& def : FRelatorio.Bandas()) {
        FBandas.push_back(preparar(*def, def->Recuo));
        // Refers to the Banda itself, not to the vector's slot, so it survives the push_back of
        // the detail below.
        Banda& mestre = *FBandas.back();
        if (def->Detalhe) {
            // The index the detail is about to take, as it is pushed next.
            mestre.Detalhe = int(FBandas.size());
            mestre.CamposMestre = Campos(*mestre.Cursor, def->CamposMestre);
            FBandas.push_back(preparar(*def->Detalhe, def->Recuo + def->RecuoDetalhe));
            Banda& detalhe = *FBandas.back();
            const std::vector<TnField*> chave = Campos(*detalhe.Cursor, def->CamposDetalhe);
            // Each field adds its own part to the key, so lists of different length could never
            // produce equal keys.
            if (chave.size() != mestre.CamposMestre.size())
                throw Exception(
                    fmt::format("O relatório {} liga campos em número diferente.", FRelatorio.Nome));
            TnClientDataSet& ds = *detalhe.Cursor;
            // Indexes the detail rows once by key, so each master row finds its own by lookup
            // instead of another walk. The detail's filter is applied here, and row numbers keep
            // the cursor's order. A detail row whose key matches no master row is never printed.
            for (ds.First(); !ds.Eof(); ds.Next())
                if (!detalhe.Def->Filtro || detalhe.Def->Filtro(ds))
                    detalhe.Ligacao[Chave(chave)].push_back(ds.RecNo());
        }
    }
    // The top bands in order; each prints its linked rows itself.
    for (std::size_t i = 0; i < FBandas.size(); ++i) {
        const bool detalhe =
            std::any_of(FBandas.begin(), FBandas.end(), [&](const auto& m) { return m->Detalhe == int(i); });
        if (!detalhe) MontarBanda(*FBandas[i], nullptr);
    }
    // FLinhas is therefore never empty, and a report without rows still gets one page.
    if (FLinhas.empty()) FLinhas.push_back({TipoLinha::Vazio, -1, 0, 0, -1});
}

// Appends a band's lines in print order. A null registros means a top band, which walks its whole
// cursor; otherwise it is a linked band, called once per master row with that row's linked rows.
// Rows of group A worth 10 and 5 and one of group B worth 7 give: column titles, header A, two
// rows, footer 15, header B, one row, footer 7, grand total 22. Headers and footers appear only
// where the definition asks for them.
void TnPaginadorRelatorio::MontarBanda(Banda& b, const std::vector<int>* registros) {
    const int indice =
        int(std::find_if(FBandas.begin(), FBandas.end(), [&](const auto& p) { return p.get() == &b; }) -
            FBandas.begin());
    const TnBandaRelatorio& def = *b.Def;
    TnClientDataSet& ds = *b.Cursor;
    const std::size_t colunas = def.Colunas.size();
    const std::size_t niveis = def.Grupos.size();
    std::vector<std::vector<double>> totais(niveis, std::vector<double>(colunas, 0.0));
    std::vector<std::string> chaves(niveis);
    int anterior = 0;
    bool primeiro = true;

    // Closes the levels from the innermost out to desde: with two levels and desde 0 it closes 1,
    // then 0. Sums are zeroed even for a level that prints no footer, or they would leak into its
    // next group.
    auto rodapes = [&](std::size_t desde) {
        for (std::size_t n = niveis; n-- > desde;) {
            if (def.Grupos[n].Rodape) {
                // A copy is kept, since totais[n] is zeroed just below; the line stores only its
                // index.
                FTotais.push_back(totais[n]);
                FLinhas.push_back(
                    {TipoLinha::RodapeGrupo, indice, anterior, int(n), int(FTotais.size()) - 1});
            }
            std::fill(totais[n].begin(), totais[n].end(), 0.0);
        }
    };
    auto linha = [&](int registro) {
        ds.SetRecNo(registro);
        // The outermost level whose key changed; niveis means no break. Levels inside it close and
        // reopen too, even if their own key is the same: a new city starts a new seller group
        // although the seller's name repeats.
        std::size_t quebra = niveis;
        for (std::size_t n = 0; n < niveis; ++n) {
            const std::string chave = Chave(b.CamposGrupo[n]);
            if (primeiro || chave != chaves[n]) {
                quebra = std::min(quebra, n);
                chaves[n] = chave;
            }
        }
        // Titles wait for the first row, so a band with no rows prints nothing at all. For a
        // linked band this happens in each call, so its column titles come again under each master
        // row.
        if (primeiro) {
            if (!def.Titulo.empty() && !registros)
                FLinhas.push_back({TipoLinha::TituloBanda, indice, 0, 0, -1});
            if (def.MostrarCabecalho && !def.Colunas.empty())
                FLinhas.push_back({TipoLinha::Cabecalho, indice, 0, 0, -1});
        } else if (quebra < niveis) {
            // The footers of the old group go in before this row is added to the sums below.
            rodapes(quebra);
        }
        for (std::size_t n = quebra; n < niveis; ++n)
            if (def.Grupos[n].Cabecalho) {
                Linha l{TipoLinha::CabecalhoGrupo, indice, registro, int(n), -1};
                FLinhas.push_back(l);
                // A group that asks for its own page: marked on the header (Paginar reads it).
                if (def.Grupos[n].NovaPagina && !primeiro) FLinhas.back().Totais = -2;
            }
        primeiro = false;
        if (!def.SomenteTotais) FLinhas.push_back({TipoLinha::Registro, indice, registro, 0, -1});
        for (std::size_t c = 0; c < colunas; ++c) {
            const TnColunaRelatorio& coluna = def.Colunas[c];
            if (!coluna.Totalizar) continue;
            // The ValorTotal callback wins over the field; a totalled column with neither adds 0.
            const double v = coluna.ValorTotal   ? coluna.ValorTotal(ds)
                             : b.CamposColuna[c] ? b.CamposColuna[c]->AsFloat()
                                                 : 0.0;
            // Total lives in the band and keeps growing over the separate calls for a linked band,
            // while totais starts from zero in each call.
            b.Total[c] += v;
            for (auto& t : totais)
                t[c] += v;
        }
        // Footers carry the last row of the group they close, so that their label callback reads
        // that group and not the next one.
        anterior = registro;
        if (b.Detalhe >= 0) {
            Banda& detalhe = *FBandas[std::size_t(b.Detalhe)];
            // A master row without linked rows prints alone, without detail titles.
            auto it = detalhe.Ligacao.find(Chave(b.CamposMestre));
            if (it != detalhe.Ligacao.end()) MontarBanda(detalhe, &it->second);
            ds.SetRecNo(registro);
        }
    };
    if (registros) {
        for (int r : *registros)
            linha(r);
    } else {
        // The rows are chosen before any is laid out, because linha repositions the same cursor
        // this walk depends on.
        std::vector<int> todos;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!def.Filtro || def.Filtro(ds)) todos.push_back(ds.RecNo());
        for (int r : todos)
            linha(r);
    }
    // No row passed: there is no group to close and no grand total to print.
    if (primeiro) return;
    rodapes(0);
    // A linked band prints no grand total: it is laid out in pieces, one per master row, and its
    // Total is still growing between them.
    if (!def.TotalGeral.empty() && !registros) {
        FTotais.push_back(b.Total);
        FLinhas.push_back({TipoLinha::TotalGeral, indice, 0, 0, int(FTotais.size()) - 1});
    }
}

bool TnPaginadorRelatorio::EhCabecalho(TipoLinha tipo) const {
    return tipo == TipoLinha::TituloBanda || tipo == TipoLinha::Cabecalho ||
           tipo == TipoLinha::CabecalhoGrupo;
}

// The space a line takes, used both to cut the pages and to advance while drawing. The factor for
// Cabecalho must stay equal to the 1.35 used for repeated column titles in Paginar, Pagina and
// DesenharCabecalhoColunas.
double TnPaginadorRelatorio::AlturaLinha(const Linha& linha) const {
    switch (linha.Tipo) {
    case TipoLinha::TituloBanda:
        return FAlturaLinha * 1.6;
    case TipoLinha::Cabecalho:
        return FAlturaLinha * 1.35;
    case TipoLinha::CabecalhoGrupo:
        return FAlturaLinha * 1.3;
    case TipoLinha::RodapeGrupo:
        return FAlturaLinha * 1.25;
    case TipoLinha::TotalGeral:
        return FAlturaLinha * 1.5;
    default:
        return FAlturaLinha;
    }
}

void TnPaginadorRelatorio::Paginar() {
    const double topo = FMargem + FAlturaTopo;
    const double fundo = FAltura - FMargem - FAlturaRodape;
    // The column titles in force: of the top band being printed, and of its linked rows.
    int cabecalhoMestre = -1, cabecalhoDetalhe = -1;
    double y = fundo + 1; // forces the first page
    // Bands whose column titles are repeated on the page that line i opens. A top band's own title
    // or column titles need no repeat above them. A linked band's titles repeat, below the
    // master's, only when the page opens on one of its rows.
    auto repetidos = [&](std::size_t i) {
        std::vector<int> bandas;
        const Linha& l = FLinhas[i];
        const bool propria = l.Tipo == TipoLinha::Cabecalho || l.Tipo == TipoLinha::TituloBanda;
        const bool detalhe =
            std::any_of(FBandas.begin(), FBandas.end(), [&](const auto& m) { return m->Detalhe == l.Banda; });
        if (cabecalhoMestre >= 0 && !(propria && !detalhe)) bandas.push_back(cabecalhoMestre);
        if (cabecalhoDetalhe >= 0 && detalhe && l.Banda == cabecalhoDetalhe && l.Tipo == TipoLinha::Registro)
            bandas.push_back(cabecalhoDetalhe);
        return bandas;
    };
    for (std::size_t i = 0; i < FLinhas.size(); ++i) {
        const Linha& l = FLinhas[i];
        // The check on Banda matters: the Vazio line has -1, which would match the Detalhe of
        // bands without a linked band.
        const bool detalhe = l.Banda >= 0 && std::any_of(FBandas.begin(), FBandas.end(), [&](const auto& m) {
                                 return m->Detalhe == l.Banda;
                             });
        // The titles in force are updated before the page test, so repetidos already sees the
        // state that belongs to this line.
        if (l.Tipo == TipoLinha::Cabecalho || l.Tipo == TipoLinha::TituloBanda) {
            if (detalhe)
                cabecalhoDetalhe = l.Banda;
            else {
                // A band title turns the repeat off until the band's own column titles come, so
                // the previous band's titles are not printed above it.
                cabecalhoMestre = l.Tipo == TipoLinha::Cabecalho ? l.Banda : -1;
                cabecalhoDetalhe = -1;
            }
        } else if (!detalhe && l.Tipo == TipoLinha::Registro) {
            // Back on a master row, the titles of the previous linked rows no longer apply.
            cabecalhoDetalhe = -1;
        }
        // The room required, not the room used. With lines of 12 points, a Cabecalho of 16.2
        // followed by a row needs 28.2; if only 20 are left, both go to the next page. Only the
        // immediately following line is counted.
        double h = AlturaLinha(l);
        // A header keeps the line after it on its page.
        if (EhCabecalho(l.Tipo) && i + 1 < FLinhas.size()) h += AlturaLinha(FLinhas[i + 1]);
        const bool quebra = l.Tipo == TipoLinha::CabecalhoGrupo && l.Totais == -2;
        // A group header marked -2 by MontarBanda opens a page even when there is room left.
        if (y + h > fundo || (quebra && y > topo + 0.5)) {
            InicioPagina p{i, repetidos(i)};
            y = topo;
            // Room for the repeated titles, which Pagina draws before the first line and which are
            // not entries of FLinhas.
            y += FAlturaLinha * 1.35 * double(p.Cabecalhos.size());
            FPaginas.push_back(std::move(p));
        }
        // Only the line's own height is used up; the following line adds its own in its turn.
        y += AlturaLinha(l);
    }
}

// Draws the page from the data each time; nothing is cached. Although const, it moves the bands'
// cursors, so two calls on one paginator must not overlap.
TnPaginaRelatorio TnPaginadorRelatorio::Pagina(int numero) const {
    if (numero < 1 || numero > Paginas())
        throw Exception(fmt::format("O relatório tem {} páginas; não há a página {}.", Paginas(), numero));
    TnPaginaRelatorio pagina;
    pagina.Numero = numero;
    pagina.Largura = FLargura;
    pagina.Altura = FAltura;
    double y = DesenharTopo(pagina);
    const InicioPagina& inicio = FPaginas[std::size_t(numero - 1)];
    for (int b : inicio.Cabecalhos) {
        DesenharCabecalhoColunas(pagina, *FBandas[std::size_t(b)], y);
        y += FAlturaLinha * 1.35;
    }
    // A page ends where the next one starts; the last runs to the end of the list.
    const std::size_t fim =
        std::size_t(numero) < FPaginas.size() ? FPaginas[std::size_t(numero)].Linha : FLinhas.size();
    for (std::size_t i = inicio.Linha; i < fim; ++i) {
        DesenharLinha(pagina, FLinhas[i], y);
        y += AlturaLinha(FLinhas[i]);
    }
    DesenharRodape(pagina);
    return pagina;
}

double TnPaginadorRelatorio::DesenharTopo(TnPaginaRelatorio& pagina) const {
    const TnRelatorio& r = FRelatorio;
    const double largura = FLargura - 2 * FMargem;
    // Each text gets the full width between the margins and its alignment places it, which lets
    // the company and the emission time share one line.
    auto texto = [&](double y, double altura, std::string t, double tamanho, bool negrito, TnAlinhamento a) {
        TnItemPagina item;
        item.X = FMargem;
        item.Y = y;
        item.Largura = largura;
        item.Altura = altura;
        item.Texto = std::move(t);
        item.TamanhoFonte = tamanho;
        item.Negrito = negrito;
        item.Alinhamento = a;
        pagina.Itens.push_back(std::move(item));
    };
    double y = FMargem;
    texto(y, 13, r.Empresa, 9, true, TnAlinhamento::Esquerda);
    texto(y, 13, "Emissão: " + r.Emissao.FormatBr().substr(0, 16), 7.5, false, TnAlinhamento::Direita);
    y += 13;
    texto(y, 17, r.Titulo, 12, true, TnAlinhamento::Centro);
    y += 17;
    if (!r.Subtitulo.empty()) {
        texto(y, 12, r.Subtitulo, 9, false, TnAlinhamento::Centro);
        y += 12;
    }
    for (const std::string& f : r.Filtros) {
        texto(y, 10.5, f, 7.5, false, TnAlinhamento::Esquerda);
        y += 10.5;
    }
    y += 3;
    TnItemPagina regra;
    regra.Kind = TnItemPagina::Tipo::Linha;
    regra.X = FMargem;
    regra.Y = y;
    regra.Largura = largura;
    regra.Cor = "#000000";
    pagina.Itens.push_back(regra);
    // Taken from FAlturaTopo and not from y, so that the body starts exactly where Paginar
    // assumed. The rule sits 3 points below the last text, which leaves 5 before the body.
    return FMargem + FAlturaTopo;
}

void TnPaginadorRelatorio::DesenharRodape(TnPaginaRelatorio& pagina) const {
    const double largura = FLargura - 2 * FMargem;
    // Four points below the limit that Paginar sets for the body, so the rule stays clear of the
    // last line.
    const double y = FAltura - FMargem - FAlturaRodape + 4;
    TnItemPagina regra;
    regra.Kind = TnItemPagina::Tipo::Linha;
    regra.X = FMargem;
    regra.Y = y;
    regra.Largura = largura;
    regra.Cor = CorRegra;
    pagina.Itens.push_back(regra);
    auto texto = [&](std::string t, TnAlinhamento a) {
        TnItemPagina item;
        item.X = FMargem;
        item.Y = y + 2;
        item.Largura = largura;
        item.Altura = FAlturaRodape - 4;
        item.Texto = std::move(t);
        item.TamanhoFonte = 7;
        item.Alinhamento = a;
        pagina.Itens.push_back(std::move(item));
    };
    const TnRelatorio& r = FRelatorio;
    // The separator appears only when there is a Sistema text before it; without a Usuario the
    // text stays as it is.
    std::string esquerda = r.Sistema;
    if (!r.Usuario.empty())
        esquerda += (esquerda.empty() ? "" : " - ") + std::string("Emitido por ") + r.Usuario;
    texto(esquerda, TnAlinhamento::Esquerda);
    texto(fmt::format("Página {} de {}", pagina.Numero, Paginas()), TnAlinhamento::Direita);
}

// Draws a band's column titles, both for a Cabecalho line and for titles repeated at the top of a
// page. The shading is one point shorter than the space taken, which leaves a thin gap above the
// first row.
void TnPaginadorRelatorio::DesenharCabecalhoColunas(TnPaginaRelatorio& pagina, const Banda& b,
                                                    double y) const {
    const double h = FAlturaLinha * 1.35;
    TnItemPagina fundo;
    fundo.Kind = TnItemPagina::Tipo::Retangulo;
    fundo.X = b.Esquerda;
    fundo.Y = y;
    fundo.Largura = b.Largura;
    fundo.Altura = h - 1;
    fundo.Fundo = CinzaCabecalho;
    fundo.Cor = {};
    pagina.Itens.push_back(fundo);
    for (std::size_t c = 0; c < b.Def->Colunas.size(); ++c) {
        TnItemPagina item;
        item.X = b.X[c] + Folga;
        item.Y = y;
        item.Largura = b.L[c] - 2 * Folga;
        item.Altura = h - 1;
        item.Texto = b.Def->Colunas[c].Titulo;
        item.TamanhoFonte = FRelatorio.TamanhoFonte;
        item.Negrito = true;
        item.Alinhamento = b.Alinhamentos[c];
        pagina.Itens.push_back(std::move(item));
    }
}

// Draws one line of cells. The fill and the rule are pushed before the texts, so that painting the
// items in order leaves the text on top. textos is indexed by column and may be shorter than the
// columns; an empty text produces no item.
void TnPaginadorRelatorio::Celulas(TnPaginaRelatorio& pagina, const Banda& b,
                                   const std::vector<std::string>& textos,
                                   const TnEstiloLinhaRelatorio& estilo, double y) const {
    const double h = FAlturaLinha;
    const std::size_t n = b.Def->Colunas.size();
    if (!estilo.CorFundo.empty()) {
        TnItemPagina fundo;
        fundo.Kind = TnItemPagina::Tipo::Retangulo;
        fundo.X = b.Esquerda;
        fundo.Y = y;
        fundo.Largura = b.Largura;
        fundo.Altura = h;
        fundo.Fundo = estilo.CorFundo;
        fundo.Cor = {};
        pagina.Itens.push_back(fundo);
    }
    if (estilo.LinhaAcima) {
        TnItemPagina regra;
        regra.Kind = TnItemPagina::Tipo::Linha;
        regra.X = b.Esquerda;
        regra.Y = y + 0.5;
        regra.Largura = b.Largura;
        regra.Cor = CorRegra;
        pagina.Itens.push_back(regra);
    }
    auto celula = [&](double x, double l, std::string t, TnAlinhamento a) {
        if (t.empty()) return;
        TnItemPagina item;
        item.X = x + Folga;
        item.Y = y;
        item.Largura = l - 2 * Folga;
        item.Altura = h;
        item.Texto = std::move(t);
        item.TamanhoFonte = FRelatorio.TamanhoFonte;
        item.Negrito = estilo.Negrito;
        item.Italico = estilo.Italico;
        if (!estilo.CorFonte.empty()) item.Cor = estilo.CorFonte;
        item.Alinhamento = a;
        pagina.Itens.push_back(std::move(item));
    };
    std::size_t c = 0;
    // The first Mesclar columns become one left-aligned cell holding estilo.Texto, and their
    // entries in textos are skipped. With columns of 50 points starting at 28 and 78, Mesclar 2
    // and Recuo 8, the cell starts at 36 and is 78 + 50 - 36 = 92 wide. A Mesclar above the column
    // count is cut to it.
    if (estilo.Mesclar > 0 && n > 0) {
        const std::size_t ate = std::min(n, std::size_t(estilo.Mesclar));
        const double x = b.X[0] + estilo.Recuo;
        const double l = b.X[ate - 1] + b.L[ate - 1] - x;
        celula(x, l, estilo.Texto, TnAlinhamento::Esquerda);
        c = ate;
    }
    for (; c < n && c < textos.size(); ++c) {
        // The indent moves the left edge of the first column only and narrows it by as much, so
        // its right edge stays in line with the other rows.
        const double recuo = c == 0 ? estilo.Recuo : 0;
        celula(b.X[c] + recuo, b.L[c] - recuo, textos[c], b.Alinhamentos[c]);
    }
}

// Draws one line at y, reading its texts from the data now, since FLinhas stores only row numbers
// and indexes.
void TnPaginadorRelatorio::DesenharLinha(TnPaginaRelatorio& pagina, const Linha& l, double y) const {
    if (l.Tipo == TipoLinha::Vazio) {
        TnItemPagina item;
        item.X = FMargem;
        item.Y = y;
        item.Largura = FLargura - 2 * FMargem;
        item.Altura = FAlturaLinha;
        item.Texto = FRelatorio.SemRegistros;
        item.TamanhoFonte = FRelatorio.TamanhoFonte + 1;
        item.Italico = true;
        pagina.Itens.push_back(std::move(item));
        return;
    }
    const Banda& b = *FBandas[std::size_t(l.Banda)];
    const TnBandaRelatorio& def = *b.Def;
    TnClientDataSet& ds = *b.Cursor;
    // The cursor must be on the line's row before the callbacks and fields below are read. Lines
    // with Registro 0 use no row.
    if (l.Registro > 0) ds.SetRecNo(l.Registro);
    switch (l.Tipo) {
    case TipoLinha::TituloBanda: {
        TnItemPagina item;
        item.X = b.Esquerda;
        // 0.3 above plus a height of 1.3 fills the 1.6 lines that AlturaLinha gives a band title.
        item.Y = y + FAlturaLinha * 0.3;
        item.Largura = b.Largura;
        item.Altura = FAlturaLinha * 1.3;
        item.Texto = def.Titulo;
        item.TamanhoFonte = FRelatorio.TamanhoFonte + 1.5;
        item.Negrito = true;
        pagina.Itens.push_back(std::move(item));
        return;
    }
    case TipoLinha::Cabecalho:
        DesenharCabecalhoColunas(pagina, b, y);
        return;
    case TipoLinha::CabecalhoGrupo: {
        TnEstiloLinhaRelatorio estilo;
        estilo.Negrito = true;
        // Merges the whole width, so the header text may run over all the columns and no cell
        // texts are needed.
        estilo.Mesclar = int(def.Colunas.size());
        estilo.Texto = def.Grupos[std::size_t(l.Nivel)].Cabecalho(ds);
        estilo.Recuo = 8.0 * l.Nivel;
        estilo.CorFundo = l.Nivel == 0 ? CinzaCabecalho : CinzaGrupo;
        // One line of cells centred in the 1.3 lines reserved, with 0.15 above and below.
        Celulas(pagina, b, {}, estilo, y + FAlturaLinha * 0.15);
        return;
    }
    case TipoLinha::RodapeGrupo:
    case TipoLinha::TotalGeral: {
        const std::vector<double>& totais = FTotais[std::size_t(l.Totais)];
        std::vector<std::string> textos(def.Colunas.size());
        // Ends as the first totalled column, or the column count if there is none. The label takes
        // the columns before it: if column 3 is the first totalled, the label covers 0 to 2.
        std::size_t primeiro = def.Colunas.size();
        for (std::size_t c = 0; c < def.Colunas.size(); ++c) {
            if (!def.Colunas[c].Totalizar) continue;
            primeiro = std::min(primeiro, c);
            const std::string& formato = def.Colunas[c].Formato;
            // Sums of doubles carry small errors, as 0.1 + 0.2 gives 0.30000000000000004; rounding
            // to 6 places removes them before the mask is applied.
            textos[c] = FormatarValorRelatorio(Value(RoundValor(totais[c], 6)),
                                               formato.empty() ? "#,##0.00" : formato);
        }
        TnEstiloLinhaRelatorio estilo;
        estilo.Negrito = true;
        estilo.LinhaAcima = true;
        // The group label is read from the last row of the closed group, where the cursor was
        // placed above.
        estilo.Texto =
            l.Tipo == TipoLinha::TotalGeral ? def.TotalGeral : def.Grupos[std::size_t(l.Nivel)].Rodape(ds);
        estilo.Mesclar = int(std::max<std::size_t>(primeiro, 1));
        if (l.Tipo == TipoLinha::RodapeGrupo)
            estilo.Recuo = 8.0 * l.Nivel;
        else
            estilo.CorFundo = CinzaCabecalho;
        Celulas(pagina, b, textos, estilo, y + FAlturaLinha * 0.1);
        return;
    }
    case TipoLinha::Registro: {
        std::vector<std::string> textos;
        textos.reserve(def.Colunas.size());
        for (std::size_t c = 0; c < def.Colunas.size(); ++c) {
            const TnColunaRelatorio& coluna = def.Colunas[c];
            // A Texto callback wins over the field, its legends and its mask.
            if (coluna.Texto) {
                textos.push_back(coluna.Texto(ds));
                continue;
            }
            const TnField* f = b.CamposColuna[c];
            if (!f) {
                // An empty entry keeps textos in step with the column indexes that Celulas uses.
                textos.emplace_back();
                continue;
            }
            const Value v = f->Value();
            if (!coluna.Legendas.empty()) {
                // Legends are looked up by the value's text; a value without a legend is printed
                // through the mask instead.
                auto it = coluna.Legendas.find(v.AsString());
                if (it != coluna.Legendas.end()) {
                    textos.push_back(it->second);
                    continue;
                }
            }
            textos.push_back(FormatarValorRelatorio(v, coluna.Formato));
        }
        const TnEstiloLinhaRelatorio estilo = def.Estilo ? def.Estilo(ds) : TnEstiloLinhaRelatorio{};
        Celulas(pagina, b, textos, estilo, y);
        return;
    }
    case TipoLinha::Vazio:
        return;
    }
}

// Builds the page and flattens its texts. Items whose Y differs by no more than one point count as
// one printed line, and rectangles and rules are left out.
std::string TnPaginadorRelatorio::TextoPagina(int numero) const {
    const TnPaginaRelatorio p = Pagina(numero);
    std::vector<const TnItemPagina*> textos;
    for (const TnItemPagina& i : p.Itens)
        if (i.Kind == TnItemPagina::Tipo::Texto && !i.Texto.empty()) textos.push_back(&i);
    std::stable_sort(textos.begin(), textos.end(), [](const TnItemPagina* a, const TnItemPagina* b) {
        if (std::fabs(a->Y - b->Y) > 1) return a->Y < b->Y;
        // Right-aligned items sort by their right edge. The company and the emission time both
        // start at X 28, so their left edges could not tell which one is read first.
        return a->X + (a->Alinhamento == TnAlinhamento::Direita ? a->Largura : 0) <
               b->X + (b->Alinhamento == TnAlinhamento::Direita ? b->Largura : 0);
    });
    std::string texto;
    // Far above any text on the page, so the first item always sets the line; no line break is
    // added while texto is still empty.
    double y = -100;
    for (const TnItemPagina* i : textos) {
        if (std::fabs(i->Y - y) > 1) {
            if (!texto.empty()) texto += '\n';
            y = i->Y;
        } else
            texto += ' ';
        texto += i->Texto;
    }
    return texto + '\n';
}

// The index counts top bands only, from 0. If the first band has a linked one, FBandas holds
// first, linked, second, and banda 1 gives the entry at index 2. An index past the last top band
// throws.
std::vector<double> TnPaginadorRelatorio::TotaisBanda(std::size_t banda) const {
    std::size_t topo = 0;
    for (std::size_t i = 0; i < FBandas.size(); ++i) {
        const bool detalhe =
            std::any_of(FBandas.begin(), FBandas.end(), [&](const auto& m) { return m->Detalhe == int(i); });
        if (detalhe) continue;
        if (topo++ == banda) return FBandas[i]->Total;
    }
    throw Exception(fmt::format("O relatório não tem a parte {}.", banda + 1));
}

} // namespace kestro
