// The months of a range and the companies and branches of two selection texts.
#include "ProcessFixture.h"

#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/process/Periodos.h"

namespace kestro::test {
namespace {

// Reads the fields by position: the month's caption, its first day and its last day. A row becomes
// "11/2023 01/11/2023-30/11/2023", which puts the whole month into one comparison.
std::vector<std::string> Meses(TnClientDataSet& ds) {
    std::vector<std::string> rows;
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.push_back(ds.Fields(0).AsString() + " " + ds.Fields(1).AsDate().FormatBr() + "-" +
                       ds.Fields(2).AsDate().FormatBr());
    return rows;
}

TEST(GerarDataPeriodo, WholeCalendarMonthsBetweenTheDates) {
    auto d = [](int y, int m, int day) { return Date::FromYMD(y, m, day); };
    // Across a year end and a leap February; the ends are never cut to the dates given.
    auto ds = GerarDataPeriodo(d(2023, 11, 15), d(2024, 2, 10), 3);
    // The range starts on 15 November and ends on 10 February, yet the first row begins on the 1st
    // and the last one runs to the 29th.
    EXPECT_EQ(Meses(*ds), (std::vector<std::string>{"11/2023 01/11/2023-30/11/2023", "12/2023 01/12/2023-31/12/2023",
                                                    "01/2024 01/01/2024-31/01/2024", "02/2024 01/02/2024-29/02/2024"}));
    EXPECT_EQ(ds->Fields(1).FieldName(), "DataInicial");
    EXPECT_EQ(ds->Fields(2).FieldName(), "DataFinal");

    // Leaving out the third argument gives rows of the same form as passing 3. Two dates within
    // one month give a single row.
    EXPECT_EQ(Meses(*GerarDataPeriodo(d(2024, 5, 3), d(2024, 5, 20))),
              (std::vector<std::string>{"05/2024 01/05/2024-31/05/2024"}));
    // An end before the start yields an empty list without an exception, even when the two are a
    // single day apart.
    EXPECT_EQ(GerarDataPeriodo(d(2024, 6, 1), d(2024, 5, 31))->RecordCount(), 0);
    // The dates are good here; it is the third argument, 2, that is refused.
    EXPECT_THROW(GerarDataPeriodo(d(2024, 1, 1), d(2024, 2, 1), 2), Exception);
    EXPECT_THROW(GerarDataPeriodo(Date(), d(2024, 2, 1)), Exception); // an unfilled month parameter
}

// Branch 1 exists in two companies and company 3 has only branch 5, so a wrong join or a filter
// applied to one side alone changes the pairs.
class ListaEmpresaEstabTest : public ProcessoTest {
protected:
    void SetUp() override {
        ProcessoTest::SetUp();
        for (int empresa : {1, 2, 3})
            InserirEmpresa(empresa);
        for (auto [empresa, estab] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {3, 5}})
            Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (:E, :F, :A)",
                                   {{"E", empresa}, {"F", estab}, {"A", "LOJA" + std::to_string(estab)}});
    }

    // Either text may be refused while the list is being created; the exception passes straight
    // through to the test.
    std::vector<std::string> Pares(std::string_view empresas, std::string_view estabs) {
        auto ds = CriarListaEmpresaEstab(Db(), empresas, estabs);
        std::vector<std::string> rows;
        for (ds->First(); !ds->Eof(); ds->Next())
            rows.push_back(ds->FieldByName("CodigoEmpresa").AsString() + "/" +
                           ds->FieldByName("Codigoestab").AsString());
        return rows;
    }
};

TEST_F(ListaEmpresaEstabTest, RowsOfTheChosenCompaniesAndBranches) {
    // Both selections apply together: companies 1 and 2 with branch 1 leave out 1/2.
    EXPECT_EQ(Pares("1-2", "1"), (std::vector<std::string>{"1/1", "2/1"}));
    // The companies are given as 3 and then 1, but the rows come out by code, not in the order of
    // the text.
    EXPECT_EQ(Pares("3;1", " "), (std::vector<std::string>{"1/1", "1/2", "3/5"})); // a blank Param: no restriction
    EXPECT_EQ(Pares("", ""), (std::vector<std::string>{"1/1", "1/2", "2/1", "3/5"}));
    EXPECT_EQ(Pares("9", ""), (std::vector<std::string>{}));
    EXPECT_THROW(Pares("1) or (1=1", ""), Exception);
    // The text of the branches is checked as strictly as that of the companies.
    EXPECT_THROW(Pares("1", "x"), Exception);
}

TEST_F(ListaEmpresaEstabTest, CaptionsOfTheMessageLines) {
    auto ds = CriarListaEmpresaEstab(Db(), "1", "2");
    // Fatal, because the captions below are read from the current row and need one to exist.
    ASSERT_EQ(ds->RecordCount(), 1);
    // The flag decides whether the branch's short name follows its code.
    EXPECT_EQ(CriarTextoItemEstab(*ds, true), "Estabelecimento 2 - LOJA2");
    EXPECT_EQ(CriarTextoItemEstab(*ds, false), "Estabelecimento 2");
    // The name looks doubled because the company inserted under code 1 is itself called "Empresa
    // 1".
    EXPECT_EQ(CriarTextoItemEmpresa(*ds), "Empresa 1 - Empresa 1");
    auto empresas = CriarListaEmpresa(Db(), "2-3");
    EXPECT_EQ(empresas->RecordCount(), 2);
    // A list just created stands on its first row, so the caption is that of company 2 without a
    // call to First.
    EXPECT_EQ(CriarTextoItemEmpresa(*empresas), "Empresa 2 - Empresa 2");
    // A name made of blanks counts as none: the dash is dropped along with it.
    EXPECT_EQ(CriarTextoItemEstab(4, "  "), "Estabelecimento 4");
}

} // namespace
} // namespace kestro::test
