// The company configuration as the package's controls answer it: ControlePat,
// ChecarConfiguracaoPat and the depreciation page's own control.
#include "pack/PackFixture.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/config/UtilControleConfiguracaoPat.h"

#include "kestro/db/Database.h"

#include <gtest/gtest.h>

using kestro::Date;
using kestro::Value;
using namespace pack;

namespace {

// Checks how the package answers configuration questions from the company's row: through the
// shared control of the context, through a plain existence check, and through the depreciation
// page's control. The controls work in two steps, first the company is set, which loads its row,
// and then the answers are read from what was loaded. The tests therefore switch companies, edit
// rows behind the control's back and set companies without a row, to show that an answer never
// outlives the company or the row it came from.
class ConfigControls : public ovex::test::PackFixture {};

TEST_F(ConfigControls, ControlePatLoadsTheCompanyRowAndReadsItAgainOnEveryCall) {
    // The values are chosen to differ from what an unconfigured company answers: 0 for
    // TIPOCONTABILIZACAODACON against 2, and 2 for CONTROLEENCARGO against 1. A control that
    // ignored the row would be caught.
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"},
                             {"INICIOUTILCENTROCUSTO", Date::FromYMD(2024, 3, 1)},
                             {"UTILIZARATEIOGERENCIAL", "1"},
                             {"USACONTROLEGRUPO", "1"},
                             {"USACONTROLEGARANTIA", "1"},
                             {"USACONTROLECHAPEIRA", "1"},
                             {"DEPRECIACAORETROATIVA", "1"},
                             {"TIPOCONTABILIZACAO", 2},
                             {"TIPOCONTABILIZACAODACON", 0},
                             {"CONTROLEENCARGO", "2"},
                             {"DATAINICIALEXERC", Date::FromYMD(2024, 3, 1)},
                             {"DATAFINALEXERC", Date::FromYMD(2025, 2, 28)}});
    InserirCfgEmpresaPat(2);

    TnUtilCFGPat& cfg = ControlePat(Ctx());
    EXPECT_EQ(&cfg, &ControlePat(Ctx())); // one per context
    cfg.SetCodigoEmpresa(1);
    EXPECT_EQ(cfg.GetCodigoEmpresa(), 1);
    EXPECT_TRUE(cfg.PossuiConfiguracao());
    EXPECT_TRUE(cfg.UtilizaCentroCusto());
    EXPECT_FALSE(cfg.UtilizaLocalFisico());
    EXPECT_TRUE(cfg.UtilizaRateioGerencial());
    EXPECT_TRUE(cfg.UsaControleGrupo());
    EXPECT_TRUE(cfg.UsaControleGarantia());
    EXPECT_TRUE(cfg.UsaControleChapeira());
    EXPECT_FALSE(cfg.UsaNumeracaoAuto());
    EXPECT_TRUE(cfg.DepreciacaoRetroativa());
    // TIPOCONTABILIZACAO 2 is what makes this true; company 2, whose row is inserted without that
    // value, answers false below.
    EXPECT_TRUE(cfg.ContabilizaPorItem());
    EXPECT_EQ(cfg.TipoContabilizacaoDacon(), 0);
    EXPECT_EQ(cfg.ControleEncargo(), 2);
    EXPECT_EQ(cfg.DataInicialExerc(), Date::FromYMD(2024, 3, 1));
    EXPECT_EQ(cfg.DataFinalExerc(), Date::FromYMD(2025, 2, 28));
    EXPECT_EQ(cfg.InicioUtilCentroCusto(), Date::FromYMD(2024, 3, 1));
    EXPECT_EQ(cfg.InicioUtilLocalFisico(), Date());

    // Another company replaces every answer, none of company 1's is left behind.
    cfg.SetCodigoEmpresa(2);
    EXPECT_TRUE(cfg.PossuiConfiguracao());
    EXPECT_FALSE(cfg.UtilizaCentroCusto());
    EXPECT_FALSE(cfg.UsaControleGrupo());
    EXPECT_FALSE(cfg.ContabilizaPorItem());
    EXPECT_EQ(cfg.InicioUtilCentroCusto(), Date());

    // The menu reloads the same company after its configuration was edited.
    cfg.SetCodigoEmpresa(1);
    // The update goes straight to the table, so the control learns nothing of it until it is told
    // to load. If setting the same code again were skipped as "no change", the two answers below
    // would still be the old ones.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '1', USACONTROLEGRUPO = '0'"
                           " where CODIGOEMPRESA = 1");
    cfg.SetCodigoEmpresa(1);
    EXPECT_TRUE(cfg.UtilizaLocalFisico());
    EXPECT_FALSE(cfg.UsaControleGrupo());
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '0' where CODIGOEMPRESA = 1");
    // Reloads the current company without naming it, for callers that know only that the row has
    // changed.
    cfg.Atualizar();
    EXPECT_FALSE(cfg.UtilizaCentroCusto());
}

TEST_F(ConfigControls, ACompanyWithoutConfigurationAnswersNotConfigured) {
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"USACONTROLEGRUPO", "1"}, {"TIPOCONTABILIZACAO", 2}});
    TnUtilCFGPat& cfg = ControlePat(Ctx());
    EXPECT_FALSE(cfg.PossuiConfiguracao()); // nothing loaded yet
    cfg.SetCodigoEmpresa(1);
    // Fatal on purpose: if company 1 had not been loaded, the false answers for company 7 would
    // prove nothing about clearing.
    ASSERT_TRUE(cfg.UtilizaCentroCusto());

    cfg.SetCodigoEmpresa(7);
    // The code is kept even though no row was found, so the company number alone does not tell
    // whether there is a configuration; PossuiConfiguracao does.
    EXPECT_EQ(cfg.GetCodigoEmpresa(), 7);
    EXPECT_FALSE(cfg.PossuiConfiguracao());
    EXPECT_FALSE(cfg.UtilizaCentroCusto());
    EXPECT_FALSE(cfg.UtilizaLocalFisico());
    EXPECT_FALSE(cfg.UsaControleGrupo());
    // The numeric answers fall back to 1, 2 and 1, not to zero, so callers get a usable kind even
    // without a row.
    EXPECT_EQ(cfg.TipoContabilizacao(), 1);
    EXPECT_FALSE(cfg.ContabilizaPorItem());
    EXPECT_EQ(cfg.TipoContabilizacaoDacon(), 2);
    EXPECT_EQ(cfg.ControleEncargo(), 1);
    EXPECT_EQ(cfg.DataInicialExerc(), Date());
    EXPECT_EQ(cfg.DataFinalExerc(), Date());
}

TEST_F(ConfigControls, ChecarConfiguracaoPatAsksForTheCompanyRow) {
    InserirCfgEmpresaPat(1);
    EXPECT_TRUE(ChecarConfiguracaoPat(Ctx(), 1));
    EXPECT_FALSE(ChecarConfiguracaoPat(Ctx(), 2));
    // "gCodigoEmpresaAtiva" empty or not a number reaches here as company 0
    EXPECT_FALSE(ChecarConfiguracaoPat(Ctx(), 0));
    // With a row for company 0 the same question turns true: the answer depends on the row being
    // there, not on zero being refused as a code.
    InserirCfgEmpresaPat(0);
    EXPECT_TRUE(ChecarConfiguracaoPat(Ctx(), 0));
    EXPECT_FALSE(ChecarConfiguracaoPat(Ctx(), 40000)); // beyond any company code
}

TEST_F(ConfigControls, TheDepreciationPageControlReadsTheEarlyDepreciationFlag) {
    InserirCfgEmpresaPat(1, {{"DEPRECIACAORETROATIVA", "1"}});
    InserirCfgEmpresaPat(2, {{"DEPRECIACAORETROATIVA", "0"}});
    // A null flag must read as off, just like "0" and like company 9, which has no row.
    InserirCfgEmpresaPat(3, {{"DEPRECIACAORETROATIVA", Value()}});
    struct Case {
        int empresa;
        bool permite;
    } cases[] = {{1, true}, {2, false}, {3, false}, {9, false}};
    TnUtilControleConfiguracaoPat control(Ctx());
    for (const Case& c : cases) {
        // Company 1 permits it, so loading it first leaves the flag on before every case. A
        // company that failed to overwrite the flag, such as 9, would then wrongly answer true.
        control.SetCodigoEmpresa(1);
        control.SetCodigoEmpresa(c.empresa);
        EXPECT_EQ(control.PermiteDepreciacaoRetroativa(), c.permite) << "empresa " << c.empresa;
    }
    control.SetCodigoEmpresa(1);
    // Clears both the loaded flag and the company code; the control must be given a company again
    // before its answers mean anything.
    control.IniciarVariaveis();
    EXPECT_FALSE(control.PermiteDepreciacaoRetroativa());
    EXPECT_EQ(control.GetCodigoEmpresa(), 0);
}

} // namespace
