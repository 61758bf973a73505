// The banded grid as the front end and the files get it: formats of cells, groups with their
// totals in cents, and what is shown written to CSV byte for byte and to XLSX the same twice over.
#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"
#include "kestro/data/AgrupamentoGrade.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/data/LayoutGrade.h"
#include "kestro/process/ExportacaoGrade.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace kestro::test {
namespace {

// Binary mode keeps the "\r\n" line ends and the bytes of a spreadsheet exactly as they were
// written. A file that cannot be opened gives an empty string rather than a failure, so a
// comparison of two files needs a second check that something was read.
std::string Ler(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three rows under two levels of bands, built anew for each test because the framework makes a
// fresh fixture object every time. Expected row numbers in the tests are positions in the order of
// insertion, counted from zero.
class GradeBandas : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs going on side by side out of each other's folder. Tests of one
        // process share the name, which works because TearDown removes the folder before the next
        // SetUp.
        FPasta = std::filesystem::temp_directory_path() / ("grade_bandas_" + std::to_string(::getpid()));
        std::filesystem::create_directories(FPasta);
        // FISCAL and JUSTO share the caption "Valor", so only the band above tells them apart.
        // CHAVE is hidden and in no band: it must be missing from the columns while still being a
        // field of the rows.
        ds.CreateDataSet({{.Name = "CONTA", .Type = TnFieldType::Integer, .DisplayLabel = "Conta"},
                          {.Name = "DESCR", .Type = TnFieldType::Text, .DisplayLabel = "Descrição"},
                          {.Name = "CST", .Type = TnFieldType::Integer, .DisplayLabel = "CST", .DisplayFormat = "00"},
                          {.Name = "FISCAL", .Type = TnFieldType::Float, .DisplayLabel = "Valor", .DisplayFormat = "###,###,##0.00"},
                          {.Name = "JUSTO", .Type = TnFieldType::Float, .DisplayLabel = "Valor", .DisplayFormat = "###,###,##0.00"},
                          {.Name = "DATA", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
                          {.Name = "CHAVE", .Type = TnFieldType::Integer, .Visible = false}});
        // Account 1020 comes first and last with 1010 between, so grouping has to gather rows that
        // are not neighbours. The first description holds both a semicolon and quotes to force CSV
        // quoting, and 0.1 with 1234.56 gives a sum that binary fractions cannot hold exactly.
        const std::tuple<int, const char*, int, double, double> linhas[] = {
            {1020, "Veículo; \"placa\"", 5, 0.1, -1}, {1010, "Torno", 50, 0.2, 2.5}, {1020, "Moto", 1, 1234.56, 0}};
        int chave = 0;
        for (const auto& [conta, descr, cst, fiscal, justo] : linhas) {
            ds.Append();
            ds.FieldByName("CONTA").SetAsInteger(conta);
            ds.FieldByName("DESCR").SetAsString(descr);
            ds.FieldByName("CST").SetAsInteger(cst);
            ds.FieldByName("FISCAL").SetAsFloat(fiscal);
            ds.FieldByName("JUSTO").SetAsFloat(justo);
            ds.FieldByName("DATA").SetAsDate(Date::FromYMD(2024, 3, 31));
            ds.FieldByName("CHAVE").SetAsInteger(++chave);
            ds.Post();
        }
        // bandId has no caption, so its columns get empty header cells. bandLivros lists no fields
        // and exists as the parent of the next two, which makes the header two levels deep.
        ds.GridSettings().Bandas = {{.Nome = "bandId", .Campos = {"CONTA", "DESCR", "CST"}},
                                    {.Nome = "bandLivros", .Caption = "Livros", .Centralizada = true},
                                    {.Nome = "bandFiscal", .Caption = "Fiscal", .Pai = "bandLivros", .Campos = {"FISCAL"}},
                                    {.Nome = "bandJusto", .Caption = "Valor Justo", .Pai = "bandLivros", .Campos = {"JUSTO", "DATA"}}};
        // This order is also the order of a group's totals: position 0 is FISCAL and position 1 is
        // JUSTO.
        ds.GridSettings().Totais = {"FISCAL", "JUSTO"};
        ConfigurarGridFields(grade);
    }
    void TearDown() override { std::filesystem::remove_all(FPasta); }

    // Declared before the grid, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    TnClientDataSet ds{"cdsTeste"};
    TnGerenteDBGrid grade{ds};
    std::filesystem::path FPasta;
};

TEST(FormatarCelula, FormatosDosCampos) {
    // The format's commas and points are a pattern, while the output uses a comma for decimals and
    // points for thousands, the latter only when the pattern groups. Half a cent rounds away from
    // zero (-0.005 gives -0,01), "00" is a minimum width that leaves 123 whole, a float without
    // format gets two decimals, null gives an empty text, and text ignores a numeric format.
    const std::tuple<Value, const char*, const char*> casos[] = {
        {Value(1234567.891), "###,###,##0.00", "1.234.567,89"},
        {Value(-0.005), "#,##0.00", "-0,01"},
        {Value(1234.5), "0.00", "1234,50"},
        {Value(7LL), "00", "07"},
        {Value(123LL), "00", "123"},
        {Value(2.5), "", "2,50"},
        {Value(), "00", ""},
        {Value("texto"), "#,##0.00", "texto"},
    };
    for (const auto& [valor, formato, esperado] : casos) EXPECT_EQ(FormatarCelula(valor, formato), esperado) << formato;
    // Accented letters become plain ones and blanks disappear, but the case of each word stays:
    // "no Bem" ends as "noBem", not "NoBem".
    EXPECT_EQ(NomeDeCaption("Alocação Por Centro de Custo"), "AlocacaoPorCentrodeCusto");
    EXPECT_EQ(NomeDeCaption("Contas Contábeis Débito Encargo no Bem"), "ContasContabeisDebitoEncargonoBem");
}

TEST_F(GradeBandas, ColunasSeguemAsBandasEAsLinhasDeGrupoSomamEmCentavos) {
    std::vector<std::string> campos;
    for (const TnColunaGrid& c : grade.Colunas()) campos.push_back(c.Campo);
    EXPECT_EQ(campos, (std::vector<std::string>{"CONTA", "DESCR", "CST", "FISCAL", "JUSTO", "DATA"}));
    EXPECT_EQ(grade.NiveisBandas(), 2);
    // A fatal check, because front() on an empty path would be undefined. The path runs from the
    // outermost band inwards, so Livros comes before Valor Justo.
    ASSERT_EQ(grade.CaminhoBandas("JUSTO").size(), 2u);
    EXPECT_EQ(grade.CaminhoBandas("JUSTO").front()->Caption, "Livros");
    EXPECT_EQ(grade.TextoCelula("CST", Value(5LL)), "05");

    std::vector<std::string> nomes;
    std::vector<Values> linhas;
    // Names and values are collected by the same field index, hidden CHAVE included, so position i
    // means the same field in both.
    for (int i = 0; i < ds.FieldCount(); ++i) nomes.push_back(ds.Fields(i).FieldName());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Values v;
        for (int i = 0; i < ds.FieldCount(); ++i) v.push_back(ds.Fields(i).Value());
        linhas.push_back(v);
    }
    // The result is one flat list with each header ahead of its rows: two headers and three rows
    // make five entries. Accounts come out ascending although 1020 was inserted first, and within
    // 1020 the rows keep their order, 0 and then 2.
    const auto grupos = AgruparLinhas(grade, nomes, linhas, {"CONTA"});
    ASSERT_EQ(grupos.size(), 5u);
    EXPECT_EQ(grupos[0].Texto, "Conta: 1010 (1)");
    EXPECT_EQ(grupos[1].Linha, 1);
    EXPECT_EQ(grupos[2].Texto, "Conta: 1020 (2)");
    // 0,10 + 1.234,56 in cents: no binary residue in the group's total.
    EXPECT_EQ(grupos[2].Totais.at(0).second, 1234.66);
    EXPECT_EQ(grupos[2].Totais.at(1).second, -1.0);
    EXPECT_EQ(grupos[3].Linha, 0);
    EXPECT_EQ(grupos[4].Linha, 2);
}

TEST_F(GradeBandas, CsvDoQueEstaNaGradeByteAByte) {
    const std::filesystem::path arquivo = FPasta / "grade.csv";
    // The person moved the date before the values, hid the code and sorted by the description.
    const std::vector<int> ordem{2, 1, 0};
    // The order holds row positions, so 2, 1, 0 gives Moto, Torno, Veículo. The column list
    // replaces the order of the bands and leaves out CST.
    TnGradeExportada g = MontarGradeExportada(grade, {"CONTA", "DESCR", "DATA", "FISCAL", "JUSTO"}, &ordem, false);
    GravarGradeCSV(g, arquivo.string());
    // With DATA moved ahead of FISCAL, the band Valor Justo is split in two and its caption is
    // written over both pieces. Livros still covers three neighbouring columns and appears once,
    // over the first. Values drop the thousands point (1234,56), and the text with a semicolon is
    // quoted with its inner quotes doubled.
    EXPECT_EQ(Ler(arquivo), ";;Livros;;\r\n"
                            ";;Valor Justo;Fiscal;Valor Justo\r\n"
                            "Conta;Descrição;Data;Valor;Valor\r\n"
                            "1020;Moto;31/03/2024;1234,56;0,00\r\n"
                            "1010;Torno;31/03/2024;0,20;2,50\r\n"
                            "1020;\"Veículo; \"\"placa\"\"\";31/03/2024;0,10;-1,00\r\n");
    // Grouped by account, each group's line carries its totals.
    const std::vector<std::string> grupos{"CONTA"};
    g = MontarGradeExportada(grade, {"CONTA", "DESCR", "CST", "FISCAL"}, nullptr, true, &grupos);
    GravarGradeCSV(g, arquivo.string());
    // A group's line puts its text in the first column and its total under FISCAL; JUSTO is not
    // among the chosen columns, so its total has no place here. Without an explicit order, the
    // rows of 1020 stay as inserted.
    EXPECT_EQ(Ler(arquivo), ";;;Livros\r\n"
                            ";;;Fiscal\r\n"
                            "Conta;Descrição;CST;Valor\r\n"
                            "Conta: 1010 (1);;;0,20\r\n"
                            "1010;Torno;50;0,20\r\n"
                            "Conta: 1020 (2);;;1234,66\r\n"
                            "1020;\"Veículo; \"\"placa\"\"\";05;0,10\r\n"
                            "1020;Moto;01;1234,56\r\n");
    // Counts the three rows of data; the two group lines are left out.
    EXPECT_EQ(g.LinhasDados(), 3);
}

TEST_F(GradeBandas, XlsxIgualParaOMesmoMomentoEComOsValoresDaGrade) {
    // The moment is passed in, so both files carry the same one and can be compared byte for byte
    // whatever the clock says.
    const DateTime quando(Date::FromYMD(2024, 4, 2), 10, 30);
    const TnGradeExportada g = MontarGradeExportada(grade);
    const std::filesystem::path a = FPasta / "a.xlsx", b = FPasta / "b.xlsx";
    GravarGrade(g, a.string(), quando);
    GravarGrade(g, b.string(), quando);
    EXPECT_EQ(Ler(a), Ler(b));
    // The signature of a ZIP container. It also shows that the comparison above was not between
    // two empty reads.
    EXPECT_EQ(Ler(a).substr(0, 2), "PK");
    EXPECT_FALSE(std::filesystem::exists(a.string() + ".parcial"));
    // The checks on the raw bytes have already run at this point; only the look inside the package
    // depends on the tool.
    if (std::system("command -v unzip > /dev/null") != 0) GTEST_SKIP() << "sem unzip para ler a planilha";
    const std::string folha = (FPasta / "folha.xml").string();
    ASSERT_EQ(std::system(("unzip -p " + a.string() + " xl/worksheets/sheet1.xml > " + folha).c_str()), 0);
    // Columns A to C belong to the band without caption and D to F are FISCAL, JUSTO and DATA, so
    // Livros has to be merged over D1:F1.
    const std::string xml = Ler(folha);
    // The bands merged over their columns, the figures as numbers.
    EXPECT_NE(xml.find("<mergeCell ref=\"D1:F1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<v>1234.56</v>"), std::string::npos);
    // Texts are kept in a part of their own, apart from the sheet's cells, so the caption is
    // looked for there. The redirection overwrites the sheet extracted before.
    ASSERT_EQ(std::system(("unzip -p " + a.string() + " xl/sharedStrings.xml > " + folha).c_str()), 0);
    EXPECT_NE(Ler(folha).find("Valor Justo"), std::string::npos);
}

TEST_F(GradeBandas, ArquivoQueNaoPodeSerGravadoNaoDeixaNada) {
    const TnGradeExportada g = MontarGradeExportada(grade);
    // The folder "nao" is not created, so the file cannot be opened for writing. The caller must
    // get an exception and find nothing under the final name.
    const std::string arquivo = (FPasta / "nao" / "x.xlsx").string();
    EXPECT_THROW(GravarGrade(g, arquivo, DateTime()), Exception);
    EXPECT_FALSE(std::filesystem::exists(arquivo));
}

TEST(LayoutGrade, TextoLidoDeVolta) {
    TnLayoutGrade l;
    // The second column is hidden with width 0, so the round trip covers the flag as well as the
    // width. Both are checked by position, which means the order has to survive too.
    l.Colunas = {{"CONTA", 120, true}, {"DESCR", 0, false}};
    l.Agrupamento = {"CONTA"};
    const TnLayoutGrade r = TnLayoutGrade::DeTexto(l.Texto());
    ASSERT_EQ(r.Colunas.size(), 2u);
    EXPECT_EQ(r.Colunas[0].Largura, 120);
    EXPECT_FALSE(r.Colunas[1].Visivel);
    EXPECT_EQ(r.Agrupamento, l.Agrupamento);
    // A name that is no identifier is dropped, never taken as a field.
    EXPECT_TRUE(TnLayoutGrade::DeTexto("colunas=CONTA;drop:1:1,X Y:2:1\ngrupos=1=1").Colunas.empty());
}

} // namespace
} // namespace kestro::test
