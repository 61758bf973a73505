// The fully-depreciated marks the clearing sets again, on a table of assets and dates: states
// set by an earlier call go back when the date moves back, and assets still charging stay 0.
#include "pack/encargos/EncargosFixture.h"

#include "pack/encargos/OvexServicos.h"

#include "kestro/db/Database.h"

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

class TotalmenteDepreciados : public EncargosFixture {
protected:
    // Packs the state and the three dates into one string so that a single comparison covers all
    // four columns. An empty date prints as "-", and an empty state prints as "null", which keeps
    // it distinct from 0. The asset row must exist, since v[0] is read unchecked.
    std::string Estado(std::int64_t bem) {
        const auto v = Db().PegarValoresCampo("PATBEM", "SITUACAO, DATASITUACAO, DATAFINALDEPRFISCAL, DATAFINALDEPRSOCIETARIA",
                                              "CODIGOBEM = :B", {{"B", bem}});
        std::string s = v[0].IsNull() ? "null" : std::to_string(v[0].AsInteger());
        for (int i = 1; i < 4; ++i) s += " " + (v[std::size_t(i)].IsNull() ? std::string("-") : v[std::size_t(i)].AsDate().FormatBr());
        return s;
    }
};

TEST_F(TotalmenteDepreciados, EstadosPorLivroEDataEVoltaQuandoADataRecua) {
    // 1,200.00 at 10 % a year: fiscal ends 31/12/2033. Corporate 36 months: ends 31/12/2026.
    const auto fiscal = NovoBem(1200, D(5, 1, 2024));
    Alocar(fiscal, 1, 1200, D(5, 1, 2024));
    Configurar(fiscal, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    const auto doisLivros = NovoBem(1200, D(5, 1, 2024));
    Alocar(doisLivros, 1, 1200, D(5, 1, 2024));
    Configurar(doisLivros, 1, D(5, 1, 2024), {{"PERCENTUALENCARGO", 10}});
    Configurar(doisLivros, 2, D(5, 1, 2024), {{"VALORSOCIETARIO", 1200}, {"VALORRESIDUAL", 0}, {"VIDAUTIL", 36}});
    const auto semConfiguracao = NovoBem(500, D(5, 1, 2024));
    Alocar(semConfiguracao, 1, 500, D(5, 1, 2024));
    const auto vendido = NovoBem(1200, D(5, 1, 2024));
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = 2, DATASITUACAO = '2024-06-30' where CODIGOBEM = :C",
                           {{"C", vendido}});
    // The state starts out empty rather than 0, so the "0 - - -" expected below shows that the
    // update writes 0 even on an asset with no configuration and no charges.
    Db().ExecutarSQLDireto("update PATBEM set SITUACAO = null where CODIGOBEM = :C", {{"C", semConfiguracao}});
    for (auto bem : {fiscal, doisLivros}) Regerar(bem);

    // The rows run in order on the same assets, so each call starts from the marks left by the one
    // before. After 2033 sets state 6, the 31/12/2026 row must bring the fiscal-only asset back to
    // 0 and the two-book asset to 5, because only its corporate book has ended. In state 6 the
    // state date is the later of the two ends, here 31/12/2033.
    const struct {
        kestro::Date Data;
        const char* Fiscal;
        const char* DoisLivros;
    } casos[] = {
        {D(31, 12, 2033), "6 31/12/2033 31/12/2033 -", "6 31/12/2033 31/12/2033 31/12/2026"},
        {D(31, 12, 2026), "0 - - -", "5 31/12/2026 - 31/12/2026"},
        {D(30, 11, 2026), "0 - - -", "0 - - -"},
        {D(31, 12, 2033), "6 31/12/2033 31/12/2033 -", "6 31/12/2033 31/12/2033 31/12/2026"},
        {D(1, 1, 2024), "0 - - -", "0 - - -"},
    };
    for (const auto& c : casos) {
        pack::TOvexServicos::AtualizarTotalmenteDepreciados(Ctx(), 1, c.Data);
        EXPECT_EQ(Estado(fiscal), c.Fiscal) << c.Data.FormatBr();
        EXPECT_EQ(Estado(doisLivros), c.DoisLivros) << c.Data.FormatBr();
        EXPECT_EQ(Estado(semConfiguracao), "0 - - -");
        // State 2 and its own date must come through every call unchanged, whatever the reference
        // date.
        EXPECT_EQ(Estado(vendido), "2 30/06/2024 - -");
    }
}

} // namespace
} // namespace ovex::test
