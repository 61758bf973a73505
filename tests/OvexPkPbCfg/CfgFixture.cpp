/*
 * Builds the session each configuration test runs in and takes it down again. The scripted person,
 * the function registry and the fixed clock are handed to the context first, then the plug-ins are
 * loaded, and last company 1 becomes the current one. Registers are created by class name through
 * the context, and the row writers put ready-made legacy rows into the tables by table name,
 * without going through a register.
 */
#include "OvexPkPbCfg/CfgFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"

namespace ovex::test {

// The base fixture goes first, as the rest works on its context. A plug-in that does not load ends
// SetUp with the loader's own list of failures; the test body is then skipped, but TearDown still
// runs.
void CfgFixture::SetUp() {
    PackFixture::SetUp();
    Ctx().SetUI(&Ui);
    Ctx().SetExpressoes(&Funcoes);
    Ctx().SetClock(Relogio);
    for (const char* plugin : {OVEX_PK_PLUGIN, OVEX_SUITE_PLUGIN, OVEX_PKPBCFG_PLUGIN})
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin))
            << testing::PrintToString(Ctx().Plugins().Falhas());
    SetEmpresa(1);
}

void CfgFixture::TearDown() {
    // What the class registry owns is destroyed while the plug-ins are still loaded, since an
    // object cannot outlive the library that holds its code.
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos(); // before the function registry goes
    // The clock is a member of this fixture, so the context has to let go of it before the fixture
    // is destroyed.
    Ctx().ResetClock();
    PackFixture::TearDown();
}

// Both variables get the same number, as text. A test that needs another company calls this before
// creating its register.
void CfgFixture::SetEmpresa(int empresa) {
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", std::to_string(empresa));
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresaAtiva", std::to_string(empresa));
}

kestro::TnPtr<kestro::TnDMClientDataSet> CfgFixture::Cfg() {
    kestro::TnDataModulePtr dm = Ctx().CriarDMNovo("TOvexDMCfgEmpresaPat");
    auto* cfg = dynamic_cast<kestro::TnDMClientDataSet*>(dm.get());
    if (!cfg) throw std::logic_error("TOvexDMCfgEmpresaPat is no register");
    // Ownership is given up only after the cast has succeeded. Until then dm still owns the module
    // and frees it if the throw above is taken.
    dm.release();
    return kestro::TnPtr<kestro::TnDMClientDataSet>(cfg);
}

// The company is part of the condition, so the answer stays exact when several companies have
// rows.
kestro::Value CfgFixture::Coluna(int empresa, const char* coluna) {
    return Db().PegarValorCampo("CFGEMPRESAPAT", coluna, "CODIGOEMPRESA = :E", {{"E", empresa}});
}

// One charge of 12.50 for January 2024 on item 1 and cost centre 10. The values are fixed, so a
// second call for the same company would repeat the same row.
void CfgFixture::InserirEncargoCentroCusto(int empresa) {
    Inserir("PATRIMONIOENCCCUSTO", {{"CODIGOEMPRESA", empresa},
                                    {"CODIGOPATRIMONIOOBJCTB", 1},
                                    {"CODIGOCENTROCUSTO", 10},
                                    {"DATAINICIAL", D(2024, 1, 1)},
                                    {"DATAFINAL", D(2024, 1, 31)},
                                    {"CONTACTB", 1231},
                                    {"VALORENCARGO", 12.5}});
}

void CfgFixture::InserirEncargoLocalFisico(int empresa) {
    Inserir("PATRIMONIOENCLFISICO", {{"CODIGOEMPRESA", empresa},
                                     {"CODIGOPATRIMONIOOBJCTB", 1},
                                     {"CODIGOLOCALFISICO", 7},
                                     {"DATAINICIAL", D(2024, 1, 1)},
                                     {"DATAFINAL", D(2024, 1, 31)},
                                     {"CONTACTB", 1231},
                                     {"VALORENCARGO", 12.5}});
}

// January 2024 as a calculated period, stamped on the first day after it ends.
void CfgFixture::InserirPeriodoApurado(int empresa) {
    Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", empresa},
                                  {"DATAINICIAL", D(2024, 1, 1)},
                                  {"DATAFINAL", D(2024, 1, 31)},
                                  {"CODIGOUSUARIO", 1},
                                  {"DATAHORAUSUARIO", kestro::DateTime(D(2024, 2, 1))}});
}

void CfgFixture::InserirItemAntigo(int empresa) {
    Inserir("PATRIMONIOOBJCTB", {{"CODIGOEMPRESA", empresa},
                                 {"CODIGOPATRIMONIOOBJCTB", 1},
                                 {"CODIGOPATRIMONIOOBJ", 1},
                                 {"CODIGOESTAB", 1},
                                 {"CONTACTB", 1231},
                                 {"NUMEROITEM", 1},
                                 {"NUMEROADICAO", 0},
                                 {"DATALCTOPAT", D(2020, 1, 1)},
                                 {"QUANTIDADE", 1},
                                 {"VALORPATRIMONIO", 10.0},
                                 {"PERCENTENCARGO", 10.0},
                                 {"VALORENCARGOACUM", 0.0},
                                 {"CODIGOUSUARIO", 1},
                                 {"DATAHORAUSUARIO", kestro::DateTime(D(2020, 1, 1))},
                                 {"ORIGEMDADO", 2}});
}

} // namespace ovex::test
