// The company configuration register as the menu and a person use it: its definition, the form
// with insertion and deletion disabled, the way in for a company without configuration, the
// suggestions on entry, the fiscal-year start locked by legacy items, the refused deletion, the
// key violation and the two menu actions.
#include "OvexPkPbCfg/CfgFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/DatabaseError.h"
#include "pack/config/UtilCFGPat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::TnAcaoCadastro;
using kestro::TnDataSetState;
using kestro::Value;
using testing::HasSubstr;

namespace ovex::test {
namespace {

// Adds to the fixture the filling of a valid row. The tests work on the register through its
// dataset or form and then check the stored row apart from it, so a value that stayed on screen
// but was not saved is caught.
class CfgEmpresaPat : public CfgFixture {
protected:
    // The required columns of a new row, as a person fills them.
    static void Preencher(kestro::TnClientDataSet& ds) {
        // D takes year, month and day in this fixture. The dataset must already be inserting or
        // editing, and the company's code is left out because the form supplies it on insertion
        // while the other callers set it themselves.
        ds.FieldByName("DATAINICIALEXERC").SetValue(D(2026, 1, 1));
        ds.FieldByName("DATAFINALEXERC").SetValue(D(2026, 12, 31));
        ds.FieldByName("USACONTROLEGRUPO").SetValue("0");
        ds.FieldByName("TIPOCONTABILIZACAO").SetValue(1);
    }
};

TEST_F(CfgEmpresaPat, DefinitionAsTheRegisterDeclaresIt) {
    auto cfg = Cfg();
    EXPECT_EQ(cfg->PegarTipoObjeto(), 1);
    EXPECT_EQ(cfg->PegarVerificaSelecao(), "");
    EXPECT_EQ(cfg->ChavePrimaria(), "CODIGOEMPRESA");
    const kestro::TnFormDefinition& def = cfg->Definicao();
    EXPECT_EQ(def.Caption, "Configurações do Kalvara");
    EXPECT_EQ(def.LibrarySuffix, "PbCfg");
    EXPECT_EQ(def.Attributes, "*");
    EXPECT_EQ(def.RecordOrder, "CodigoEmpresa");
    EXPECT_FALSE(def.PodeAlterarChave);

    // The company's label comes from the suite's dictionary entry; its lookup is the company lookup.
    EXPECT_EQ(cfg->DefinicaoCampo("CODIGOEMPRESA").Caption, "Empresa");
    EXPECT_EQ(cfg->DefinicaoCampo("CODIGOEMPRESA").LookupClass, "nGornDCEmpresa");
    // The users' posting window belongs to another screen.
    for (const char* campo : {"DATAINICIALLCTOUSU", "DATAFINALLCTOUSU"}) {
        // Hiding the fields is not enough: they must also stay out of imports, or a file could
        // still change them.
        EXPECT_FALSE(cfg->DefinicaoCampo(campo).Visible) << campo;
        EXPECT_FALSE(cfg->DefinicaoCampo(campo).Importar) << campo;
    }
    EXPECT_EQ(cfg->DefinicaoCampo("DEPRECIACAORETROATIVA").Hint,
              "Informe sim para permitir depreciar os bens com  data inicial da depreciação antes de sua "
              "aquisição");
    EXPECT_EQ(cfg->DefinicaoCampo("USACONTROLEGRUPO").ComboItems, "Sim=1;Não=0"); // from DICSIMNAO

    // Defaults of a new row, read back as written.
    cfg->Open();
    auto& ds = Ds(*cfg);
    // The register is opened without its form, so nothing proposes the company and the code is set
    // by hand.
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(2);
    Preencher(ds);
    ds.Post();
    // None of these columns is filled by Preencher, so what is found in them after the post can
    // come from the defaults alone.
    struct Padrao {
        const char* coluna;
        Value valor;
    } padroes[] = {
        {"USANUMERACAOAUTO", "0"},       {"USACONTROLECHAPEIRA", "0"}, {"USACONTROLEGARANTIA", "0"},
        {"DEPRECIACAORETROATIVA", "0"},  {"UTILCENTROCUSTO", "0"},     {"UTILLOCALFISICO", "0"},
        {"UTILIZARATEIOGERENCIAL", "0"}, {"CONTROLEENCARGO", "1"},     {"TIPOCONTABILIZACAODACON", 2}};
    // Compares with the stored row of company 2, not with the dataset, and names the column that
    // differs.
    for (const Padrao& p : padroes)
        EXPECT_TRUE(kestro::SameFieldValue(Coluna(2, p.coluna), p.valor))
            << p.coluna << " " << Coluna(2, p.coluna).AsString();
}

TEST_F(CfgEmpresaPat, FormOpensOnTheCurrentCompanyWithInsertAndDeleteDisabled) {
    // Three rows with the current company in the middle: landing on company 2 cannot be mistaken
    // for merely opening on the first or the last row.
    for (int e : {1, 2, 3})
        InserirCfgEmpresaPat(e);
    SetEmpresa(2);
    auto cfg = Cfg();
    kestro::TnFrmCadastro& form = cfg->CriarForm();
    auto& ds = Ds(*cfg);
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 2);
    EXPECT_TRUE(cfg->PodeRefresh());
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Inserir).Enabled);
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Excluir).Enabled);
    EXPECT_TRUE(form.Acao(TnAcaoCadastro::Editar).Enabled);
    // Disabling the action is more than a matter of looks: running it directly throws as well.
    EXPECT_THROW(form.Executar(TnAcaoCadastro::Excluir), kestro::Exception);
    EXPECT_TRUE(form.Campo("CODIGOEMPRESA").Visible);

    // A current company without a row leaves the register on its first row.
    SetEmpresa(0);
    // Company 0 has no row either, but unlike company 5 in the tests below it starts no insertion.
    // The register just stays on the first row, that of company 1.
    auto outro = Cfg();
    outro->CriarForm();
    EXPECT_EQ(Ds(*outro).State(), TnDataSetState::Browse);
    EXPECT_EQ(Ds(*outro).FieldByName("CODIGOEMPRESA").AsInteger(), 1);
}

TEST_F(CfgEmpresaPat, ThePeopleModuleDoesNotShowTheCompany) {
    InserirCfgEmpresaPat(1);
    // The module is set before the register and its form are created, since the field's visibility
    // is read as soon as the form is built.
    Ctx().GetGlobals().SetModuloAtual(kestro::app::ModuloPessoas);
    auto cfg = Cfg();
    EXPECT_FALSE(cfg->CriarForm().Campo("CODIGOEMPRESA").Visible);
}

TEST_F(CfgEmpresaPat, ACompanyWithoutConfigurationGetsItsRowThroughTheInsertionForm) {
    InserirCfgEmpresaPat(1);
    // Company 5 has no row while company 1 does, so the insertion is started by the current
    // company's missing row and not by an empty table.
    SetEmpresa(5);
    auto cfg = Cfg();
    kestro::TnFrmCadastro& form = cfg->CriarForm();
    auto& ds = Ds(*cfg);
    // Building the form is enough to start the insertion, with the company's code already filled
    // in.
    ASSERT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_TRUE(cfg->GetFormInsercao());
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 5);
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Inserir).Enabled); // the form itself still inserts nothing
    EXPECT_TRUE(form.Acao(TnAcaoCadastro::Gravar).Enabled);

    // Saved as typed; the menu's check then finds the configuration.
    EXPECT_FALSE(pack::ChecarConfiguracaoPat(Ctx(), 5));
    Preencher(ds);
    // Saved through the form's own action, which also ends the insertion mode checked below.
    form.Executar(TnAcaoCadastro::Gravar);
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_FALSE(cfg->GetFormInsercao());
    EXPECT_TRUE(pack::ChecarConfiguracaoPat(Ctx(), 5));
    EXPECT_EQ(Coluna(5, "DATAFINALEXERC").AsDate(), D(2026, 12, 31));
    // The whole path, from opening to saving, must not show the person any message.
    EXPECT_TRUE(Ui.Interactions().empty());

    // Once it has its row the form opens on it, ready for editing only.
    auto denovo = Cfg();
    // A new instance for the same company now finds the row and opens on it without inserting.
    denovo->CriarForm();
    EXPECT_EQ(Ds(*denovo).State(), TnDataSetState::Browse);
    EXPECT_EQ(Ds(*denovo).FieldByName("CODIGOEMPRESA").AsInteger(), 5);
    EXPECT_FALSE(denovo->GetFormInsercao());
}

TEST_F(CfgEmpresaPat, CancellingTheInsertionLeavesNothingAndTheNextOpeningOffersItAgain) {
    SetEmpresa(5);
    {
        auto cfg = Cfg();
        kestro::TnFrmCadastro& form = cfg->CriarForm();
        ASSERT_EQ(Ds(*cfg).State(), TnDataSetState::Insert);
        // The table had no rows, so once the insertion is cancelled the dataset must be empty: no
        // blank row may be left behind.
        form.Executar(TnAcaoCadastro::Cancelar);
        EXPECT_FALSE(cfg->GetFormInsercao());
        EXPECT_TRUE(Ds(*cfg).IsEmpty());
    }
    EXPECT_FALSE(pack::ChecarConfiguracaoPat(Ctx(), 5));
    // The first instance is gone by now. The new one offers the insertion again because the
    // decision rests on what is stored, not on the earlier refusal.
    auto cfg = Cfg();
    cfg->CriarForm();
    EXPECT_EQ(Ds(*cfg).State(), TnDataSetState::Insert);
}

TEST_F(CfgEmpresaPat, TheMenusSharedInstanceOffersTheRowAgainThroughPrepararDM) {
    InserirCfgEmpresaPat(1);
    SetEmpresa(5);
    // The menu shows the framework's shared instance; its form is built once.
    auto& cfg = dynamic_cast<kestro::TnDMClientDataSet&>(Ctx().CriarDM("TOvexDMCfgEmpresaPat"));
    kestro::TnFrmCadastro& form = cfg.CriarForm();
    auto& ds = Ds(cfg);
    // Drops the insertion that the form opened with, leaving the shared instance on the existing
    // row of company 1.
    form.Executar(TnAcaoCadastro::Cancelar);
    // A second call returns the same form and does not repeat the opening step, so the dataset
    // stays in Browse. That is why the way back to the insertion has to be PrepararDM.
    ASSERT_EQ(&cfg.CriarForm(), &form);
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);

    // The company is passed as text here and as a number further down; both forms must be
    // understood.
    ASSERT_EQ(Ctx().PrepararDM("TOvexDMCfgEmpresaPat", {{"CODIGOEMPRESA", "5"}}), &cfg);
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 5);
    EXPECT_TRUE(cfg.GetFormInsercao());

    // What is being typed is never saved nor dropped by it.
    ds.FieldByName("DATAFINALEXERC").SetValue(D(2026, 12, 31));
    // Company 1 has a row, yet the request must not move the dataset while company 5's insertion
    // is pending: the typed date stays and nothing is stored.
    Ctx().PrepararDM("TOvexDMCfgEmpresaPat", {{"CODIGOEMPRESA", 1}});
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("DATAFINALEXERC").AsDate(), D(2026, 12, 31));
    EXPECT_FALSE(pack::ChecarConfiguracaoPat(Ctx(), 5));

    // A company that has its row is only positioned on.
    form.Executar(TnAcaoCadastro::Cancelar);
    Ctx().PrepararDM("TOvexDMCfgEmpresaPat", {{"CODIGOEMPRESA", 1}});
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
}

TEST_F(CfgEmpresaPat, SuggestionsOnEntryComeFromTheClockAndTheFiscalYear) {
    SetEmpresa(5);
    auto cfg = Cfg();
    kestro::TnFrmCadastro& form = cfg->CriarForm();
    auto& ds = Ds(*cfg);
    // Entering a field stands for the focus arriving there, which is when an empty date gets its
    // suggestion.
    form.EntrarCampo("DATAINICIALEXERC");
    form.EntrarCampo("DATAFINALEXERC");
    // The expected year is written as 2026, so the clock that the register reads must stand in
    // that year.
    EXPECT_EQ(ds.FieldByName("DATAINICIALEXERC").AsDate(), D(2026, 1, 1));
    EXPECT_EQ(ds.FieldByName("DATAFINALEXERC").AsDate(), D(2026, 12, 31));

    // A filled field keeps what was typed.
    ds.FieldByName("DATAINICIALEXERC").SetValue(D(2026, 3, 1));
    form.EntrarCampo("DATAINICIALEXERC");
    EXPECT_EQ(ds.FieldByName("DATAINICIALEXERC").AsDate(), D(2026, 3, 1));

    // Both controls are switched on before their start dates are entered.
    ds.FieldByName("UTILCENTROCUSTO").SetValue("1");
    ds.FieldByName("UTILLOCALFISICO").SetValue("1");
    form.EntrarCampo("INICIOUTILCENTROCUSTO");
    form.EntrarCampo("INICIOUTILLOCALFISICO");
    // The suggestion follows the fiscal-year start typed above, 2026-03-01, and not the 2026-01-01
    // first proposed.
    EXPECT_EQ(ds.FieldByName("INICIOUTILCENTROCUSTO").AsDate(), D(2026, 3, 1));
    EXPECT_EQ(ds.FieldByName("INICIOUTILLOCALFISICO").AsDate(), D(2026, 3, 1));

    // Nothing is suggested on a row that is only being looked at.
    ds.FieldByName("USACONTROLEGRUPO").SetValue("0");
    ds.FieldByName("TIPOCONTABILIZACAO").SetValue(1);
    ds.FieldByName("UTILIZARATEIOGERENCIAL").SetValue("0");
    // The required fields were completed just before so that the row can be posted, which takes
    // the dataset out of insertion.
    ds.Post();
    // The date is emptied directly in the database and then reloaded, giving a blank field on a
    // row that is not being edited. Entering it must neither fill it nor start an edit.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set INICIOUTILCENTROCUSTO = null");
    cfg->Recarregar();
    form.EntrarCampo("INICIOUTILCENTROCUSTO");
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_TRUE(ds.FieldByName("INICIOUTILCENTROCUSTO").IsNull());
}

TEST_F(CfgEmpresaPat, FiscalYearStartIsLockedOnceTheCompanyHasLegacyItems) {
    InserirCfgEmpresaPat(1);
    InserirCfgEmpresaPat(2);
    // Company 1 alone gets a legacy item, so company 2 serves as the comparison.
    InserirItemAntigo(1);
    auto cfg = Cfg();
    kestro::TnFrmCadastro& form = cfg->CriarForm();
    auto& ds = Ds(*cfg);
    ASSERT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    // Locked as soon as the form opens, before any edit.
    EXPECT_FALSE(form.Campo("DATAINICIALEXERC").Enabled);
    ds.Edit();
    ds.FieldByName("DATAINICIALEXERC").Clear(); // an empty start may be filled
    EXPECT_TRUE(form.Campo("DATAINICIALEXERC").Enabled);
    // Gives the row its start date back, so that moving to the other company does not have to save
    // the cleared one.
    ds.Cancel();
    // The lock follows the current row: moving to company 2 must free the field in the same form.
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Value(2)));
    EXPECT_TRUE(form.Campo("DATAINICIALEXERC").Enabled); // no legacy items
}

TEST_F(CfgEmpresaPat, DeletingARowIsRefusedSilently) {
    InserirCfgEmpresaPat(1);
    // Runs once with just the dataset and once with the form, since the refusal must not depend on
    // a window being there.
    for (bool interativo : {false, true}) {
        auto cfg = Cfg();
        if (interativo)
            cfg->CriarForm();
        else
            cfg->Open();
        // EAbort stops the deletion without being an error to report; the check at the end
        // confirms that no message was shown in either pass.
        EXPECT_THROW(Ds(*cfg).Delete(), kestro::EAbort);
        EXPECT_TRUE(pack::ChecarConfiguracaoPat(Ctx(), 1));
        EXPECT_EQ(Ds(*cfg).RecordCount(), 1);
    }
    EXPECT_TRUE(Ui.Interactions().empty());
}

TEST_F(CfgEmpresaPat, AKeyViolationInTheFormIsDroppedWithAWordAndShowsTheStoredRow) {
    SetEmpresa(5);
    auto cfg = Cfg();
    kestro::TnFrmCadastro& form = cfg->CriarForm();
    auto& ds = Ds(*cfg);
    ASSERT_EQ(ds.State(), TnDataSetState::Insert);
    // Company 5's insertion is filled but not saved, which leaves room for the other connection to
    // store the same key first.
    Preencher(ds);
    // Another workstation saves the company's row first.
    OpenSecondConnection()->ExecutarSQLDireto(
        "insert into CFGEMPRESAPAT (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, USACONTROLEGRUPO, "
        "UTILIZARATEIOGERENCIAL, TIPOCONTABILIZACAO) values (5, '2026-02-01', '2027-01-31', '1', '0', 2)");
    // The form's action absorbs the key violation. The caller learns through
    // UltimaGravacaoIgnorada that its data was not stored, and the person through a single
    // message.
    EXPECT_NO_THROW(form.Executar(TnAcaoCadastro::Gravar));
    EXPECT_TRUE(cfg->UltimaGravacaoIgnorada());
    ASSERT_EQ(Ui.Texts().size(), 1u);
    EXPECT_THAT(Ui.Texts()[0], HasSubstr("A empresa 5 já possui configuração do patrimônio"));
    EXPECT_THAT(Ui.Texts()[0], HasSubstr("não foram gravados"));
    // The other connection stored 2 and the form had 1 typed, so a 2 proves that the stored row
    // was not overwritten.
    EXPECT_EQ(Coluna(5, "TIPOCONTABILIZACAO").AsInteger(), 2);
    // The register shows what is stored, ready to be edited.
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 5);
    // Likewise 2026-02-01 is the stored start; the typed 2026-01-01 must be gone from the screen
    // too.
    EXPECT_EQ(ds.FieldByName("DATAINICIALEXERC").AsDate(), D(2026, 2, 1));
    EXPECT_FALSE(cfg->GetFormInsercao());
}

TEST_F(CfgEmpresaPat, AKeyViolationOutsideTheFormFailsAndKeepsTheRow) {
    InserirCfgEmpresaPat(1);
    auto cfg = Cfg();
    cfg->Open();
    auto& ds = Ds(*cfg);
    // A plain append on the dataset, with no form. The same duplicate key is then the caller's
    // problem and arrives as an exception.
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(1);
    Preencher(ds);
    EXPECT_THROW(ds.Post(), kestro::db::EDatabaseError);
    // The row stays in insertion with its values, so the caller can correct the key and post
    // again, or cancel.
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("DATAFINALEXERC").AsDate(), D(2026, 12, 31));
    EXPECT_TRUE(Ui.Interactions().empty());
}

TEST_F(CfgEmpresaPat, MenuActionsForTheAssetAndThePeopleModules) {
    // Each case pairs a set of active modules with the number of actions expected: 12 and 0 bring
    // one each, 4 brings none, and the two together bring two.
    struct Caso {
        kestro::app::ModuleSet modulos;
        std::size_t acoes;
    } casos[] = {{{12}, 1}, {{0}, 1}, {{4}, 0}, {{0, 12}, 2}};
    for (const Caso& c : casos) {
        // The actions are generated anew for each set and must not pile up: {12} followed by {0}
        // still gives 1, not 2.
        Ctx().SetModulos(c.modulos);
        Ctx().GerarActions();
        EXPECT_EQ(Ctx().Actions().AllByClass("TOvexDMCfgEmpresaPat").size(), c.acoes);
    }
    // With both modules: the asset module's entry, then the people module's, which has no menu entry.
    const auto acoes = Ctx().Actions().AllByClass("TOvexDMCfgEmpresaPat");
    // The loop's last case left both modules active, and the checks below rely on that. Stopping
    // here on another count also protects the indexing of the list.
    ASSERT_EQ(acoes.size(), 2u);
    const kestro::app::TnAction& pat = *acoes[0];
    EXPECT_EQ(pat.Name, "actTOvexDMCfgEmpresaPat");
    EXPECT_EQ(pat.Caption, "Configuração da Empresa");
    EXPECT_EQ(pat.Category, "10 Configurações");
    EXPECT_EQ(pat.ImageIndex, 101);
    EXPECT_EQ(pat.MenuIndex, 1);
    EXPECT_EQ(pat.ShortCut, "Shift+Ctrl+F12");
    EXPECT_TRUE(pat.CriarHTTP);
    EXPECT_TRUE(pat.CriarMenu);
    EXPECT_EQ(pat.VerificaSelecao, "");
    EXPECT_EQ(pat.Biblioteca(), "OvexPkPbCfg");
    // Both actions have the same name, so they are told apart by their position in the list and
    // not by looking the name up.
    const kestro::app::TnAction& pessoas = *acoes[1];
    EXPECT_EQ(pessoas.Name, "actTOvexDMCfgEmpresaPat");
    EXPECT_EQ(pessoas.Caption, "Patrimonial");
    EXPECT_EQ(pessoas.Category, "10 Configurações");
    EXPECT_EQ(pessoas.ImageIndex, 101);
    EXPECT_EQ(pessoas.MenuIndex, 20);
    EXPECT_EQ(pessoas.ShortCut, "");
    EXPECT_FALSE(pessoas.CriarMenu);
}

} // namespace
} // namespace ovex::test
