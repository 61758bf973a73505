// Posted periods of the current structure: one row per branch and month, queried by branch
// (0: every branch) at the edges of the months.
#include "pack/PackFixture.h"

#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

using kestro::Date;
using kestro::DateTime;
using namespace pack;

namespace {

Date D(int y, int m, int d) {
    return Date::FromYMD(y, m, d);
}

class ControleContabilizacaoPatTest : public ovex::test::PackFixture {
protected:
    int Meses(int empresa, int estab) {
        return int(Db().PegarValorCampo("PATPERIODOCONTABILIZADO", "count(*)",
                                        "CODIGOEMPRESA = :E and CODIGOESTAB = :B",
                                        {{"E", empresa}, {"B", estab}})
                       .AsInteger());
    }
};

TEST_F(ControleContabilizacaoPatTest, QueriesAtTheEdgesOfThePostedMonths) {
    TnControleContabilizacaoPat& ctl = ControleContabilizacaoPat(Ctx());
    ctl.SetCodigoEmpresa(1);
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 1, 1), D(2024, 3, 31));
    ctl.InserirContabilizacaoPeriodo(2, 1, D(2024, 1, 1), D(2024, 1, 31)); // company 2, branch 1
    EXPECT_EQ(Meses(1, 1), 3);

    struct Case {
        int estab;
        Date data;
        bool apos;
        bool periodo;
    } cases[] = {
        {1, D(2023, 12, 31), true, false}, {1, D(2024, 1, 1), true, true},  {1, D(2024, 2, 15), true, true},
        {1, D(2024, 2, 29), true, true},   {1, D(2024, 3, 31), true, true}, {1, D(2024, 4, 1), false, false},
        {2, D(2024, 2, 15), false, false}, // another branch
        {0, D(2024, 3, 31), true, true},   // every branch
        {0, D(2024, 4, 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctl.PossuiContabilizacaoAposData(c.estab, c.data), c.apos)
            << c.estab << " " << c.data.FormatBr();
        EXPECT_EQ(ctl.PeriodoContabilizado(c.estab, c.data), c.periodo)
            << c.estab << " " << c.data.FormatBr();
    }
    EXPECT_EQ(ctl.DataUltimaContabilizacao(1), D(2024, 3, 31));
    EXPECT_EQ(ctl.DataUltimaContabilizacao(0), D(2024, 3, 31));
    EXPECT_EQ(ctl.DataUltimaContabilizacao(2), Date()); // nothing posted

    // The selected company decides, the other's month is not seen.
    ctl.SetCodigoEmpresa(2);
    EXPECT_EQ(ctl.DataUltimaContabilizacao(0), D(2024, 1, 31));
    EXPECT_FALSE(ctl.PeriodoContabilizado(1, D(2024, 2, 15)));
    EXPECT_TRUE(ctl.PossuiContabilizacaoAposData(1, 1, D(2024, 3, 31))); // company explicit
}

TEST_F(ControleContabilizacaoPatTest, RecordingAndClearingWorkInWholeMonths) {
    kestro::FixedClock clock(DateTime(D(2024, 5, 2), 10, 30));
    Ctx().SetClock(clock);
    Ctx().GetGlobals().SetUsuario(7, "ANA");
    TnControleContabilizacaoPat& ctl = ControleContabilizacaoPat(Ctx());
    ctl.SetCodigoEmpresa(1);

    // Dates inside the months post the whole months.
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 1, 15), D(2024, 3, 10));
    EXPECT_EQ(Meses(1, 1), 3);
    EXPECT_TRUE(ctl.PeriodoContabilizado(1, D(2024, 1, 1)));
    EXPECT_EQ(ctl.DataUltimaContabilizacao(1), D(2024, 3, 31));

    // Clearing March leaves February as the last posted month.
    ctl.ExcluirContabilizacoesPeriodo(1, D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(ctl.DataUltimaContabilizacao(1), D(2024, 2, 29));

    // Posting February to April again: February is updated with the new user and time, March
    // and April are added, no month twice.
    clock.Set(DateTime(D(2024, 5, 3), 8, 0));
    Ctx().GetGlobals().SetUsuario(9, "BIA");
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 2, 1), D(2024, 4, 30));
    EXPECT_EQ(Meses(1, 1), 4);
    const auto fev = Db().PegarValoresCampo(
        "PATPERIODOCONTABILIZADO", "DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO",
        "CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and DATAINICIAL = :D", {{"D", D(2024, 2, 1)}});
    EXPECT_EQ(fev[0].AsDate(), D(2024, 2, 29));
    EXPECT_EQ(fev[1].AsInteger(), 9);
    EXPECT_EQ(fev[2].AsDateTime(), DateTime(D(2024, 5, 3), 8, 0));

    // An end before the start records nothing; a period always belongs to a branch.
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 8, 1), D(2024, 7, 31));
    EXPECT_EQ(Meses(1, 1), 4);
    EXPECT_THROW(ctl.InserirContabilizacaoPeriodo(0, D(2024, 6, 1), D(2024, 6, 30)), kestro::Exception);

    // Clearing with branch 0 takes every branch's months of the range, from the month of the start.
    ctl.InserirContabilizacaoPeriodo(2, D(2024, 3, 1), D(2024, 4, 30));
    ctl.ExcluirContabilizacoesPeriodo(0, D(2024, 3, 20), D(2024, 4, 30));
    EXPECT_EQ(Meses(1, 1), 2);
    EXPECT_EQ(Meses(1, 2), 0);
    Ctx().ResetClock();
}

TEST_F(ControleContabilizacaoPatTest, WritesFollowTheCallersTransaction) {
    TnControleContabilizacaoPat& ctl = ControleContabilizacaoPat(Ctx());
    ctl.SetCodigoEmpresa(1);
    Db().StartTransaction(1);
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 1, 1), D(2024, 1, 31));
    EXPECT_TRUE(ctl.PeriodoContabilizado(1, D(2024, 1, 10)));
    Db().RollBack(1);
    EXPECT_FALSE(ctl.PeriodoContabilizado(1, D(2024, 1, 10)));

    // Outside a transaction each call commits on its own: another workstation sees it.
    ctl.InserirContabilizacaoPeriodo(1, D(2024, 1, 1), D(2024, 1, 31));
    auto other = OpenSecondConnection();
    EXPECT_TRUE(
        other->PegarTemRegistro("PATPERIODOCONTABILIZADO", "", "CODIGOEMPRESA = 1 and CODIGOESTAB = 1"));
}

} // namespace
