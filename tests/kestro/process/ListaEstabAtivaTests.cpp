// The branches of a company taking part in a run.
#include "kestro/core/Exception.h"
#include "kestro/process/ListaEstabAtiva.h"
#include "support/DatabaseFixture.h"

namespace kestro::test {
namespace {

// Two companies that both have a branch 1, so a list that ignored the company would show up as
// extra rows.
class ListaEstabAtivaTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        for (int empresa : {1, 2})
            Db().ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (:C, 'E')", {{"C", empresa}});
        struct Estab { int empresa, estab; const char* apelido; };
        // Inserted as 3, 1, 2, so the ascending order expected later has to come from the list
        // itself.
        for (const Estab& e : std::vector<Estab>{{1, 3, "LOJA 3"}, {1, 1, "MATRIZ"}, {1, 2, "LOJA 2"}, {2, 1, "OUTRA"}})
            Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (:E, :S, :A)",
                                   {{"E", e.empresa}, {"S", e.estab}, {"A", e.apelido}});
    }
    // Joins the rows into one text, so a single comparison checks content, order and number of
    // branches.
    std::string Lista(std::int64_t empresa, std::string_view estabs) {
        auto ds = CriarListaEstabAtiva(Db(), empresa, estabs, Date::FromYMD(2024, 1, 1), Date::FromYMD(2024, 12, 31));
        std::string out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out += ds->FieldByName("CODIGOESTAB").AsString() + ":" + ds->FieldByName("APELIDOESTAB").AsString() + " ";
        return out;
    }
};

TEST_F(ListaEstabAtivaTest, BranchesOfTheCompanyInTheSelection) {
    // An empty selection means every branch, "2-3" is a range and ";" separates single codes.
    // Branch 2 is not in company 2 and is simply left out; an unknown branch or company gives an
    // empty list, not an error.
    EXPECT_EQ(Lista(1, ""), "1:MATRIZ 2:LOJA 2 3:LOJA 3 ");
    EXPECT_EQ(Lista(1, "2-3"), "2:LOJA 2 3:LOJA 3 ");
    EXPECT_EQ(Lista(2, "1;2"), "1:OUTRA ");
    EXPECT_EQ(Lista(1, "9"), "");
    EXPECT_EQ(Lista(3, ""), "");
    EXPECT_THROW(Lista(1, "1 or 1=1"), Exception);
    // Dates in reverse order are refused, unlike in GerarDataPeriodo, which returns no rows for
    // them.
    EXPECT_THROW(CriarListaEstabAtiva(Db(), 1, "", Date::FromYMD(2024, 2, 1), Date::FromYMD(2024, 1, 31)), Exception);
}

} // namespace
} // namespace kestro::test
