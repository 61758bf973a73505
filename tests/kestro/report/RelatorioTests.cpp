// The report model laid out on pages: control breaks with their totals, the grand total, a linked
// band, headers repeated on every page, page numbers, the Brazilian formats, and an empty report.
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/report/FormatoRelatorio.h"
#include "kestro/report/PaginadorRelatorio.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace kestro {
namespace {

using testing::HasSubstr;
using testing::Not;

// Holds the main data set and a ready-made band with one control break, so a test adds rows and
// then varies the model.
class Relatorio : public ::testing::Test {
protected:
    void SetUp() override {
        FDados.CreateDataSet({{.Name = "GRUPO", .Type = TnFieldType::Integer},
                              {.Name = "NOME", .Type = TnFieldType::Text, .Size = 40},
                              {.Name = "VALOR", .Type = TnFieldType::Float}});
        // A control break needs the rows of a group to stand together. The index brings them
        // together whatever the order of insertion; without it a group could be printed in pieces.
        FDados.SetIndexFieldNames("GRUPO");
    }
    void Linha(int grupo, const std::string& nome, double valor) {
        FDados.Append();
        FDados.FieldByName("GRUPO").SetAsInteger(grupo);
        FDados.FieldByName("NOME").SetAsString(nome);
        FDados.FieldByName("VALOR").SetAsFloat(valor);
        FDados.Post();
    }
    // Returns a reference to the band inside the report, whose rows come from FDados. The data set
    // must therefore outlive the report and be filled before the paginator is built.
    TnBandaRelatorio& Banda(TnRelatorio& r) {
        TnBandaRelatorio& b = r.AddBanda(FDados);
        // Only VALOR is marked for totals, so its sums appear in the group footer and the grand
        // total, while NOME has none.
        b.Colunas = {{.Campo = "NOME", .Titulo = "Nome", .Largura = 30},
                     {.Campo = "VALOR", .Titulo = "Valor", .Largura = 12, .Totalizar = true}};
        // Both texts are computed from the data set's current record. The footer must be asked
        // while that record still belongs to the group that ended, or "Total do grupo 1" would
        // carry the next group's number.
        b.Grupos = {
            {.Campos = "GRUPO",
             .Cabecalho =
                 [](const TnClientDataSet& ds) { return "Grupo " + ds.FieldByName("GRUPO").AsString(); },
             .Rodape =
                 [](const TnClientDataSet& ds) {
                     return "Total do grupo " + ds.FieldByName("GRUPO").AsString();
                 }}};
        b.TotalGeral = "Total Geral";
        return b;
    }
    std::string Texto(const TnPaginadorRelatorio& p) {
        std::string t;
        for (int i = 1; i <= p.Paginas(); ++i)
            t += p.TextoPagina(i);
        return t;
    }
    TnClientDataSet FDados;
};

TEST_F(Relatorio, QuebrasComTotaisETotalGeral) {
    // Group 2 goes in first but is printed second, and within group 1 Torno stays ahead of Fresa,
    // as inserted.
    Linha(2, "Prensa", 5);
    Linha(1, "Torno", 1234.5);
    Linha(1, "Fresa", 20.25);
    TnRelatorio r("Teste", "Bens por Grupo");
    r.Empresa = "1 - Kalvara Indústria";
    r.Subtitulo = "Período: 01/01/2024 a 31/12/2024";
    // The issue time is set by hand, so the expected page does not depend on the clock.
    r.Emissao = DateTime(Date::FromYMD(2024, 12, 15), 10, 30);
    r.Usuario = "ana";
    Banda(r);
    const TnPaginadorRelatorio p(r);
    ASSERT_EQ(p.Paginas(), 1);
    // Group 1 adds 1234.5 + 20.25 = 1254.75, and with the 5 of group 2 the grand total is 1259.75.
    // The runs of blanks between columns do not appear in this text, so widths are not tested
    // here.
    EXPECT_EQ(p.TextoPagina(1), "1 - Kalvara Indústria Emissão: 15/12/2024 10:30\n"
                                "Bens por Grupo\n"
                                "Período: 01/01/2024 a 31/12/2024\n"
                                "Nome Valor\n"
                                "Grupo 1\n"
                                "Torno 1.234,50\n"
                                "Fresa 20,25\n"
                                "Total do grupo 1 1.254,75\n"
                                "Grupo 2\n"
                                "Prensa 5,00\n"
                                "Total do grupo 2 5,00\n"
                                "Total Geral 1.259,75\n"
                                "Emitido por ana Página 1 de 1\n");
    // One entry per column of the band, in column order; NOME is not totalled and stays at 0.
    EXPECT_THAT(p.TotaisBanda(0), testing::ElementsAre(0, 1259.75));

    // A synthetic model: the footers without the rows.
    r.Bandas().front()->SomenteTotais = true;
    // The model was changed after the first layout, so a new paginator is built from it.
    const TnPaginadorRelatorio s(r);
    EXPECT_THAT(s.TextoPagina(1), Not(HasSubstr("Torno")));
    // Hidden rows still count: the footers show the same sums as before.
    EXPECT_THAT(s.TextoPagina(1),
                HasSubstr("Total do grupo 1 1.254,75\nGrupo 2\nTotal do grupo 2 5,00\nTotal Geral 1.259,75"));
}

TEST_F(Relatorio, PaginasRepetemOCabecalhoENaoPerdemLinhas) {
    // Rows 1 to 120 form group 1 and the other 130 form group 2. Each is worth 1, so the grand
    // total equals the number of rows.
    for (int i = 1; i <= 250; ++i)
        Linha(i <= 120 ? 1 : 2, fmt::format("Linha {:03}", i), 1);
    TnRelatorio r("Teste", "Muitas linhas");
    Banda(r);
    const TnPaginadorRelatorio p(r);
    // At least four pages are needed, so that the loop below also covers pages that neither begin
    // nor end the report.
    ASSERT_GT(p.Paginas(), 3);
    std::vector<std::string> vistas;
    for (int n = 1; n <= p.Paginas(); ++n) {
        const std::string t = p.TextoPagina(n);
        EXPECT_THAT(t, HasSubstr(fmt::format("Página {} de {}", n, p.Paginas())));
        EXPECT_THAT(t, HasSubstr("Nome Valor\n")) << "página " << n;
        // Collects the printed rows in page order. "Linha " and three digits make nine characters,
        // so the cut drops the value; headings and totals begin differently and are passed over.
        std::istringstream linhas(t);
        for (std::string l; std::getline(linhas, l);)
            if (l.rfind("Linha ", 0) == 0) vistas.push_back(l.substr(0, 9));
    }
    // The count comes first, as an assertion, because the loop after it indexes up to 250.
    // Together they show that page breaks neither lose, repeat nor reorder a row.
    ASSERT_EQ(vistas.size(), 250u);
    for (int i = 1; i <= 250; ++i)
        EXPECT_EQ(vistas[std::size_t(i - 1)], fmt::format("Linha {:03}", i));
    EXPECT_THAT(p.TextoPagina(p.Paginas()), HasSubstr("Total Geral 250,00"));
    // A group asking for its own page starts one.
    r.Bandas().front()->Grupos.front().NovaPagina = true;
    const TnPaginadorRelatorio q(r);
    // Guards the loop below, which would otherwise pass without checking anything if the heading
    // of group 2 were never found.
    bool achou = false;
    for (int n = 1; n <= q.Paginas(); ++n)
        if (q.TextoPagina(n).find("Grupo 2") != std::string::npos) {
            achou = true;
            // The footer of group 1 must end on an earlier page than the one where group 2 begins.
            // The search for "Grupo 2" has a capital letter, so it matches the heading and not
            // "Total do grupo 2".
            EXPECT_THAT(q.TextoPagina(n), Not(HasSubstr("Total do grupo 1")));
        }
    EXPECT_TRUE(achou);
}

TEST_F(Relatorio, BandaLigadaPelaChaveEFiltro) {
    Linha(1, "Torno", 100);
    Linha(2, "Prensa", 50);
    TnClientDataSet itens;
    itens.CreateDataSet({{.Name = "GRUPO", .Type = TnFieldType::Integer},
                         {.Name = "DATA", .Type = TnFieldType::Date},
                         {.Name = "QTDE", .Type = TnFieldType::Integer},
                         {.Name = "TIPO", .Type = TnFieldType::Integer}});
    auto item = [&](int grupo, int dia, int qtde, int tipo) {
        itens.Append();
        itens.FieldByName("GRUPO").SetAsInteger(grupo);
        itens.FieldByName("DATA").SetAsDate(Date::FromYMD(2024, 7, dia));
        itens.FieldByName("QTDE").SetAsInteger(qtde);
        itens.FieldByName("TIPO").SetAsInteger(tipo);
        itens.Post();
    };
    // The items go in with group 2 first, so it is the key, not the order of insertion, that puts
    // them under the right asset.
    item(2, 3, 7, 0);
    item(1, 1, 2, 0);
    item(1, 9, 3, 0);
    item(1, 9, 99, 1); // filtered out
    TnRelatorio r("Teste", "Ligados");
    TnBandaRelatorio& b = r.AddBanda(FDados);
    b.Colunas = {{.Campo = "NOME", .Titulo = "Bem", .Largura = 20}};
    // The linked band is laid out anew for each row of the upper band, limited to the items whose
    // GRUPO equals that row's.
    TnBandaRelatorio& d = b.Ligar(itens, "GRUPO", "GRUPO");
    d.Colunas = {{.Campo = "DATA", .Titulo = "Data", .Largura = 10, .Formato = "dd/mm/yyyy"},
                 {.Campo = "QTDE", .Titulo = "Qtde", .Largura = 6, .Formato = "0000", .Totalizar = true}};
    // Works on top of the link: an item must match both the key and the filter. The one with
    // quantity 99 shares group 1 but has type 1, so it never reaches the page.
    d.Filtro = [](const TnClientDataSet& ds) { return ds.FieldByName("TIPO").AsInteger() == 0; };
    const TnPaginadorRelatorio p(r);
    // Torno gets the items of days 1 and 9, Prensa the one of day 3, and the detail's column
    // titles are repeated under each. The mask "0000" pads 2 to "0002".
    EXPECT_THAT(p.TextoPagina(1), HasSubstr("Bem\nTorno\nData Qtde\n01/07/2024 0002\n09/07/2024 0003\n"
                                            "Prensa\nData Qtde\n03/07/2024 0007\n"));
    EXPECT_THAT(p.TextoPagina(1), Not(HasSubstr("0099")));
}

TEST_F(Relatorio, SemLinhasUmaPaginaQueDizIsso) {
    TnRelatorio r("Teste", "Vazio");
    Banda(r);
    const TnPaginadorRelatorio p(r);
    // An empty data set still gives one page, so a viewer has something to show and the person
    // reads why it is blank.
    ASSERT_EQ(p.Paginas(), 1);
    EXPECT_THAT(p.TextoPagina(1), HasSubstr("Nenhum registro encontrado para os parâmetros informados."));
    // Pages are numbered from 1, so with a single page number 2 is already out of range and must
    // throw with the number in the message.
    EXPECT_THAT([&] { p.Pagina(2); }, testing::ThrowsMessage<std::exception>(HasSubstr("não há a página 2")));
}

TEST(FormatoRelatorio, ValoresNaFormaBrasileira) {
    // Masks are written with a decimal point and grouping comma, and the output swaps them. The
    // nearest double to 2.675 lies slightly below it, so "-2,68" requires rounding the decimal
    // value, not the binary one. A null gives an empty text whatever the mask, a number without a
    // mask gets grouping and two decimals, and a text passes through a numeric mask unchanged.
    const struct {
        Value V;
        const char* Mascara;
        const char* Texto;
    } casos[] = {{1234567.891, "#,##0.00", "1.234.567,89"},
                 {-2.675, "#,##0.00", "-2,68"},
                 {12.5, "0.00 %", "12,50 %"},
                 {7, "0000", "0007"},
                 {12345678.0, "0", "12345678"},
                 {1500.0, "#,##0", "1.500"},
                 {Value(), "#,##0.00", ""},
                 {1234.5, "", "1.234,50"},
                 {Value("texto"), "0", "texto"},
                 {Value(Date::FromYMD(2024, 2, 29)), "dd/mm/yyyy", "29/02/2024"},
                 {true, "", "Sim"}};
    for (const auto& c : casos)
        EXPECT_EQ(FormatarValorRelatorio(c.V, c.Mascara), c.Texto) << c.Mascara;
}

} // namespace
} // namespace kestro
