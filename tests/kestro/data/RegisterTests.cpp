// The register base over a real table: reading, saving through the provider, the record check,
// the field rules, database errors and their responses, detail pages and refresh by name.
#include "RegisterFixture.h"

#include "kestro/data/SharedSelection.h"
#include "kestro/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace kestro::test {
namespace {

// Follows one row through its life, checking the table after each step and not only the data set.
TEST_F(RegisterTest, InsertEditAndDeleteAreWrittenAndReadBack) {
    InserirCfg(2, "segunda");
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("NOMEEMPRESA").AsString(), "Segunda"); // joined column read, never written
    EXPECT_EQ(ds.FieldByName("UTILCENTROCUSTO").AsString(), "0");   // CHAR padding trimmed

    ds.Append();
    EXPECT_EQ(ds.FieldByName("UTILCENTROCUSTO").AsString(), "0"); // default of the definition
    Preencher(ds, 1);
    ds.FieldByName("DESCRICAO").SetValue("nova");
    ds.Post();
    EXPECT_FALSE(cad.UltimaGravacaoIgnorada());
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DESCRICAO", "CODIGOEMPRESA = 1").AsString(), "nova");
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DATAFINALEXERC", "CODIGOEMPRESA = 1").AsDate(),
              Date::FromYMD(2025, 2, 28));
    // InserirCfg logs nothing, so this one entry comes from the post.
    EXPECT_EQ(Count("LOGTESTE"), 1);

    // Another workstation changes a column this edit leaves alone: only changed columns are written.
    auto other = OpenSecondConnection();
    // The data set was loaded before this change and still holds an empty OBS. Writing the full
    // row back would erase the other user's text.
    other->ExecutarSQLDireto("UPDATE CFGTESTE SET OBS = 'de outro' WHERE CODIGOEMPRESA = 1");
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Value(1)));
    ds.Edit();
    ds.FieldByName("DESCRICAO").SetValue("alterada");
    ds.Post();
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DESCRICAO", "CODIGOEMPRESA = 1").AsString(), "alterada");
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "OBS", "CODIGOEMPRESA = 1").AsString(), "de outro");

    ds.Delete();
    EXPECT_EQ(Count("CFGTESTE", "CODIGOEMPRESA = 1"), 0);
    // Only the row seeded for company 2 is left, in the table as in the data set.
    EXPECT_EQ(Count("CFGTESTE"), 1);
    EXPECT_EQ(ds.RecordCount(), 1);
}

// The end date is left out on purpose. The check must stop the post before any SQL runs, which the
// empty LOGTESTE confirms.
TEST_F(RegisterTest, ValidarDadoRefusalWritesNothingAndKeepsTheRowInEdit) {
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(1);
    ds.FieldByName("DATAINICIALEXERC").SetValue(Date::FromYMD(2024, 1, 1));
    ds.FieldByName("DESCRICAO").SetValue("digitada");
    try {
        ds.Post();
        FAIL() << "a row without its required end date was saved";
    } catch (const EnField& e) {
        // The exception carries the field's name for code to use, while its message shows the
        // caption to the user.
        EXPECT_EQ(e.FieldName(), "DATAFINALEXERC");
        EXPECT_STREQ(e.what(), "Campo \"Data Final do Exercício Social\" é obrigatório");
    }
    // Still inserting, with the typed text in place, so the user can fill in the date and post
    // again.
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "digitada");
    EXPECT_EQ(Count("CFGTESTE"), 0);
    EXPECT_EQ(Count("LOGTESTE"), 0);
}

// The row stays in insert from start to end; the refused post in the middle keeps its values, and
// the later steps build on them.
TEST_F(RegisterTest, CostCentreRulesEnableRequireAndClearAfterEachChange) {
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    Preencher(ds, 1);
    EXPECT_FALSE(cad.EstadoCampo("INICIOUTILCENTROCUSTO").Enabled);
    EXPECT_FALSE(cad.CampoObrigatorio("INICIOUTILCENTROCUSTO"));
    EXPECT_FALSE(cad.EstadoCampo("UTILIZARATEIOGERENCIAL").Enabled);

    // The rules are worked out again as soon as the value changes, with no post in between.
    ds.FieldByName("UTILCENTROCUSTO").SetValue("1");
    EXPECT_TRUE(cad.EstadoCampo("INICIOUTILCENTROCUSTO").Enabled);
    EXPECT_TRUE(cad.CampoObrigatorio("INICIOUTILCENTROCUSTO"));
    EXPECT_TRUE(cad.EstadoCampo("UTILIZARATEIOGERENCIAL").Enabled); // compared with the text "1"
    try {
        ds.Post();
        FAIL() << "required while cost centres are used";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "INICIOUTILCENTROCUSTO");
    }

    // Entering the field suggests the fiscal-year start, as the register's handler says.
    cad.CampoEnter("INICIOUTILCENTROCUSTO");
    // The date that Preencher put in DATAINICIALEXERC, copied by the handler of TCadTeste.
    EXPECT_EQ(ds.FieldByName("INICIOUTILCENTROCUSTO").AsDate(), Date::FromYMD(2024, 3, 1));
    ds.FieldByName("UTILCENTROCUSTO").SetValue("0");
    EXPECT_TRUE(ds.FieldByName("INICIOUTILCENTROCUSTO").IsNull()); // cleared by its expression

    // Not required once disabled: the row saves without the date.
    ds.Post();
    // The required rule is judged at the moment of the post, when UTILCENTROCUSTO is back at 0.
    EXPECT_EQ(Count("CFGTESTE", "CODIGOEMPRESA = 1 and INICIOUTILCENTROCUSTO is null"), 1);
}

// For company 1, TEMITEM is true and the date is filled, so both parts of the OR are false and the
// field is locked. Clearing the date makes the second part true. Company 2 is not in the set, so
// the first part is true.
TEST_F(RegisterTest, ExternoDecidesWhetherAFilledStartMayChange) {
    EmpresasComItem = {"1"};
    InserirCfg(1);
    InserirCfg(2);
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Value(1)));
    EXPECT_FALSE(cad.EstadoCampo("DATAINICIALEXERC").Enabled); // has items and a filled date
    ds.Edit();
    ds.FieldByName("DATAINICIALEXERC").Clear();
    EXPECT_TRUE(cad.EstadoCampo("DATAINICIALEXERC").Enabled); // an empty one may be filled
    // Drops the edit before moving on: the cleared date is required, and posting this row would be
    // refused.
    ds.Cancel();
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Value(2)));
    EXPECT_TRUE(cad.EstadoCampo("DATAINICIALEXERC").Enabled); // no items
}

TEST_F(RegisterTest, ForcedValueReadsTheValueBeforeTheEditAndIsNotWritten) {
    InserirCfg(1, "antes");
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Edit();
    // Typing the same text again leaves ALTERADO at 0, as the expression compares values and does
    // not ask whether the field was touched.
    ds.FieldByName("DESCRICAO").SetValue("antes");
    EXPECT_EQ(ds.FieldByName("ALTERADO").AsString(), "0");
    ds.FieldByName("DESCRICAO").SetValue("depois");
    EXPECT_EQ(ds.FieldByName("ALTERADO").AsString(), "1");
    ds.Post(); // ALTERADO is calculated: writing it would fail, the table has no such column
    // The empty condition is enough because the table has a single row.
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DESCRICAO", "").AsString(), "depois");
}

// PodeAlterarChave is false in the definition. The lock works twice: the field is shown disabled
// in edit, and a key changed from code is refused at the post.
TEST_F(RegisterTest, KeyOfASavedRowIsLockedAndRefused) {
    InserirCfg(1);
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    EXPECT_TRUE(cad.EstadoCampo("CODIGOEMPRESA").Enabled);
    ds.Edit();
    EXPECT_FALSE(cad.EstadoCampo("CODIGOEMPRESA").Enabled);
    // Setting the value is accepted; the refusal comes with Post.
    ds.FieldByName("CODIGOEMPRESA").SetValue(2);
    EXPECT_THROW(ds.Post(), EnField);
    EXPECT_EQ(Count("CFGTESTE", "CODIGOEMPRESA = 1"), 1);
}

// Without the ignore switch, the database's error reaches the caller, and ErroBanco classes it as
// 1.
TEST_F(RegisterTest, KeyViolationIsClassifiedAndFailsByDefault) {
    InserirCfg(1);
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    Preencher(ds, 1);
    ds.FieldByName("DESCRICAO").SetValue("repetida");
    try {
        ds.Post();
        FAIL() << "a duplicate key was saved";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(TnDMClientDataSet::ErroBanco(e), 1);
    }
    // The row is still open with its typed values, so another code can be tried.
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "repetida");
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DESCRICAO", "").AsString(), "inicial");
    // The insert itself failed, so the work that follows a written row never ran.
    EXPECT_EQ(Count("LOGTESTE"), 0);
}

// The hook answers the duplicate with Ignorar, so Post returns normally. Callers must ask
// UltimaGravacaoIgnorada to learn that nothing was stored.
TEST_F(RegisterTest, IgnoredKeyViolationStoresNothingAndIsNotShownAsSaved) {
    InserirCfg(1);
    TCadTeste& cad = Cad();
    cad.IgnorarChaveDuplicada = true;
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    Preencher(ds, 1);
    ds.FieldByName("DESCRICAO").SetValue("repetida");
    EXPECT_NO_THROW(ds.Post());
    EXPECT_TRUE(cad.UltimaGravacaoIgnorada());
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    // The typed row is gone from the view and the stored one is current, so the screen does not
    // show unsaved data.
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "inicial");
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "DESCRICAO", "").AsString(), "inicial");
    // The user is told exactly once that the row was not written.
    ASSERT_EQ(Ui.Texts().size(), 1u);
    EXPECT_NE(Ui.Texts()[0].find("não foi gravado"), std::string::npos);
}

// Company 2 is saved first, then company 1 collides with the seeded row. Ignoring it must leave
// the transaction fit to commit.
TEST_F(RegisterTest, IgnoredRowInsideTheCallersTransactionLeavesTheRestOfItsWork) {
    InserirCfg(1);
    TCadTeste& cad = Cad();
    cad.IgnorarChaveDuplicada = true;
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    Db().StartTransaction(1);
    ds.Append();
    Preencher(ds, 2);
    ds.Post();
    ds.Append();
    Preencher(ds, 1);
    ds.Post(); // ignored: only its own write is undone
    Db().Commit(1);
    EXPECT_EQ(Count("CFGTESTE"), 2);
    // The entry for company 2; the ignored row left none.
    EXPECT_EQ(Count("LOGTESTE"), 1);
}

// The hook throws once the row and its log entry are in, so undoing only one of them would show in
// the counts.
TEST_F(RegisterTest, FailureAfterTheRowIsWrittenUndoesTheWholeWrite) {
    TCadTeste& cad = Cad();
    cad.FalharAposGravar = true;
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    Preencher(ds, 1);
    EXPECT_THROW(ds.Post(), Exception);
    // The same row stays open, which is why the second Post below can try it again.
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(Count("CFGTESTE"), 0);
    EXPECT_EQ(Count("LOGTESTE"), 0);

    // Inside a caller's transaction the failure dooms the caller's work too.
    Db().StartTransaction(1);
    // Stands for the caller's own work, which must be lost with the failed row.
    Db().ExecutarSQLDireto("insert into LOGTESTE (CODIGOEMPRESA) values (9)");
    EXPECT_THROW(ds.Post(), Exception);
    // The failed write cannot be undone on its own here, so the outer transaction refuses to
    // commit, in contrast to the ignored row in the test before.
    EXPECT_THROW(Db().Commit(1), Exception);
    EXPECT_EQ(Count("LOGTESTE"), 0);
}

// The company comes from gCodigoEmpresa, set to 1 by the fixture, or from the shared selection.
// With neither, Open throws and does not show every company's rows.
TEST_F(RegisterTest, SelectionFiltersTheRowsAndFillsNewOnes) {
    InserirItens();
    // The reference taken next points into this module, so it must outlive every use of itens.
    auto module = Ctx.CriarDMNovo("TItemTeste");
    auto& itens = dynamic_cast<TnDMClientDataSet&>(*module);
    itens.Open();
    TnClientDataSet& ds = itens.nClientDataSet();
    // Three items are stored, two of them for company 1.
    EXPECT_EQ(ds.RecordCount(), 2);

    ds.Append();
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    ds.FieldByName("DESCRICAO").SetValue("três");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CODIGOITEM").AsInteger(), 3); // numbered within the company
    EXPECT_EQ(Count("ITEMTESTE", "CODIGOEMPRESA = 1 and CODIGOITEM = 3"), 1);

    Ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "");
    auto sem = Ctx.CriarDMNovo("TItemTeste");
    auto& semEmpresa = dynamic_cast<TnDMClientDataSet&>(*sem);
    EXPECT_THROW(semEmpresa.Open(), Exception);
    // The connection's shared selection is enough.
    Ctx.Singleton<TnSelecaoCompartilhada>().Set("CodigoEmpresa", 2);
    // The same instance that failed to open now succeeds, this time for company 2.
    semEmpresa.Open();
    EXPECT_EQ(semEmpresa.nClientDataSet().RecordCount(), 1);
}

// The item register with OnLine off: posts collect in a change log and reach the table only
// through ApplyUpdates.
class TItemCache : public TnDMClientDataSet {
public:
    // Static because it runs to build the base class's argument, before the object exists.
    static TnFormDefinition Definicao() {
        TnFormDefinition def = DefItemTeste();
        def.OnLine = false;
        return def;
    }
    explicit TItemCache(app::Context& context) : TnDMClientDataSet(context, Definicao()) {}
};

TEST_F(RegisterTest, CachedRegisterWritesItsWholeLogOrNothing) {
    InserirItens();
    TItemCache itens(Ctx);
    itens.Open();
    TnClientDataSet& ds = itens.nClientDataSet();
    // Item 10 is free, but item 1 is already stored for this company. The data set accepts both;
    // only the table's key refuses the second.
    for (auto [codigo, descricao] : {std::pair{10, "dez"}, std::pair{1, "repetido"}}) {
        ds.Append();
        ds.FieldByName("CODIGOITEM").SetValue(codigo);
        ds.FieldByName("DESCRICAO").SetValue(descricao);
        ds.Post();
    }
    EXPECT_EQ(Count("ITEMTESTE"), 3); // nothing written on post

    EXPECT_THROW(itens.ApplyUpdates(), db::EDatabaseError);
    // Item 10 could have been stored by itself, yet it is undone with the duplicate.
    EXPECT_EQ(Count("ITEMTESTE"), 3);
    // Both changes are still pending after the failure, so the log can be corrected and applied
    // again.
    EXPECT_EQ(ds.ChangeCount(), 2u);

    // Two rows now have item 1, so the description is needed to pick the pending one.
    ASSERT_TRUE(ds.Locate("CODIGOITEM;DESCRICAO", Values{1, "repetido"}));
    ds.Edit();
    ds.FieldByName("CODIGOITEM").SetValue(11);
    ds.Post();
    EXPECT_EQ(itens.ApplyUpdates(), 0);
    // Two items from the start plus 10 and 11.
    EXPECT_EQ(Count("ITEMTESTE", "CODIGOEMPRESA = 1"), 4);
    EXPECT_EQ(ds.ChangeCount(), 0u);
    EXPECT_EQ(ds.RecordCount(), 4);
}

// The master's current row decides which details show, through the linking field CODIGOEMPRESA.
TEST_F(RegisterTest, DetailPageFollowsItsMasterAndAMissingClassIsNotAvailable) {
    InserirCfg(1);
    InserirCfg(2);
    InserirItens();
    TCadTeste& cad = Cad();
    cad.Open();
    TnDetalhe& page = cad.CriarDetalhe("TItemTeste", "CODIGOEMPRESA", "Itens da empresa");
    // A class name that is not registered gives a page with a notice and does not throw, so the
    // master still opens.
    TnDetalhe& missing = cad.CriarDetalhe("TOvexDMNaoCarregado", "CODIGOEMPRESA", "Outra página");
    EXPECT_FALSE(missing.Disponivel());
    EXPECT_EQ(missing.Texto(), "não disponível");
    ASSERT_TRUE(page.Disponivel());
    TnClientDataSet& master = cad.nClientDataSet();
    TnClientDataSet& detail = page.Cadastro()->nClientDataSet();
    EXPECT_EQ(detail.RecordCount(), 2);

    master.Next(); // company 2
    ASSERT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("DESCRICAO").AsString(), "outro");
    detail.Append();
    detail.FieldByName("DESCRICAO").SetValue("novo");
    detail.Post();
    // The new item takes company 2 from the master row, although the selected company is 1, and is
    // numbered 2 after that company's item 1.
    EXPECT_EQ(Count("ITEMTESTE", "CODIGOEMPRESA = 2 and CODIGOITEM = 2"), 1);

    master.Append(); // a master row not saved yet has no details
    EXPECT_EQ(detail.RecordCount(), 0);
    master.Cancel();
    // Cancelling puts the master back on company 2, which now has two items.
    EXPECT_EQ(detail.RecordCount(), 2);

    TnFrmCadastro& form = cad.CriarForm();
    ASSERT_EQ(form.Pages().size(), 2u);
    EXPECT_EQ(form.Pages()[0]->FCaption, "Itens da empresa");
    EXPECT_EQ(form.Pages()[1]->FCaption, "Outra página");
    // The unavailable page keeps its tab and caption but holds no controls.
    EXPECT_EQ(form.ControlsOn(form.Pages()[1]->FName).size(), 0u);
}

// Rows are added by SQL behind the register's back, so only a refresh can show them.
TEST_F(RegisterTest, AtualizarDMRefreshesOpenInstancesOnTheSameRow) {
    InserirCfg(1);
    InserirCfg(3);
    TCadTeste& cad = Cad();
    cad.Open();
    TnClientDataSet& ds = cad.nClientDataSet();
    ds.Last();
    InserirCfg(2, "nova");
    // The name works without its leading T as well as with it. The new row sorts before the
    // current one, so staying on company 3 means following the key and not the position.
    Ctx.AtualizarDM("CadTeste", "", 0);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 3);

    cad.SetPodeRefresh(false);
    InserirCfg(4);
    Ctx.AtualizarDM("TCadTeste", "", 0);
    // Row 4 is in the table but stays unseen while refreshing is switched off.
    EXPECT_EQ(ds.RecordCount(), 3);
}

// Creating the form also configures and opens the register, which needs no Open call here.
TEST_F(RegisterTest, FormModelShowsFieldsStatesAndActions) {
    InserirCfg(1);
    TCadTeste& cad = Cad();
    EXPECT_FALSE(cad.PodeConfigurarVisual());
    TnFrmCadastro& form = cad.CriarForm();
    EXPECT_TRUE(cad.PodeConfigurarVisual());
    EXPECT_TRUE(cad.Active());
    EXPECT_EQ(form.Caption(), "Configuração de Teste");
    EXPECT_EQ(cad.Passos.front(), "DataModuleCreate");
    EXPECT_NE(form.Find("DATAINICIALEXERC"), nullptr);
    EXPECT_EQ(form.Find("OBS"), nullptr); // hidden by its definition

    const TnFieldControl flag = form.Campo("UTILCENTROCUSTO");
    // The dictionary DICSIMNAO makes this a combo: the user sees Sim and Não, the field stores 1
    // and 0.
    EXPECT_EQ(flag.Kind, TnEditor::Combo);
    EXPECT_EQ(flag.ComboItems, (std::vector<TnComboItem>{{"Sim", "1"}, {"Não", "0"}}));
    EXPECT_EQ(flag.Size, 1);
    EXPECT_EQ(form.Campo("DATAINICIALEXERC").Hint, "Data Inicial do Exercício Social da Empresa");
    EXPECT_EQ(form.Campo("DATAINICIALEXERC").Kind, TnEditor::Data);
    EXPECT_FALSE(form.Campo("NOMEEMPRESA").Enabled);

    // The register switched insert and delete off; the rest follows the data set's state.
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Inserir).Enabled);
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Excluir).Enabled);
    EXPECT_TRUE(form.Acao(TnAcaoCadastro::Editar).Enabled);
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Gravar).Enabled);
    // A disabled action throws when run from code, so the button's state is not the only guard.
    EXPECT_THROW(form.Executar(TnAcaoCadastro::Inserir), Exception);
    form.Executar(TnAcaoCadastro::Editar);
    EXPECT_TRUE(form.Acao(TnAcaoCadastro::Gravar).Enabled);
    EXPECT_FALSE(form.Acao(TnAcaoCadastro::Editar).Enabled);
    cad.nClientDataSet().FieldByName("UTILCENTROCUSTO").SetValue("1");
    EXPECT_TRUE(form.Campo("INICIOUTILCENTROCUSTO").Required);
    // Entering through the form reaches the same handler as CampoEnter, and it fills the date that
    // has just become required. Without it the save below would be refused.
    form.EntrarCampo("INICIOUTILCENTROCUSTO");
    form.Executar(TnAcaoCadastro::Gravar);
    // The suggested date is the fiscal-year start that InserirCfg stored.
    EXPECT_EQ(Db().PegarValorCampo("CFGTESTE", "INICIOUTILCENTROCUSTO", "").AsDate(),
              Date::FromYMD(2024, 1, 1));
}

} // namespace
TEST_F(RegisterTest, ToolButtonRunsByNameAndRespectsItsEnabledState) {
    InserirCfg(1);
    TnFrmCadastro& form = Cad().CriarForm();
    int runs = 0;
    app::TnAction& button = form.CriarToolButton("Recalcular Campo", "Recalcular valor do campo atual", 220,
                                                 {"actRecalcularCampo", [&runs] { ++runs; }}, "Ctrl+Enter");
    ASSERT_EQ(form.ToolButtons().Count(), 1u);
    // The returned reference is the stored action itself, so later changes to button act on the
    // form.
    EXPECT_EQ(&form.ToolButtons()[0], &button);
    EXPECT_EQ(form.ToolButtonHint(0), "Recalcular valor do campo atual");
    EXPECT_EQ(button.ImageIndex, 220);
    EXPECT_EQ(button.ShortCut, "Ctrl+Enter");
    // The control's name is made from the action's: "act" gives way to "btn", so
    // actRecalcularCampo becomes btnRecalcularCampo.
    const ui::FormControl* control = form.Find("btnRecalcularCampo");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->FKind, ui::ControlKind::Button);
    // Names are found whatever their case.
    EXPECT_EQ(form.AcaoPorNome("ACTRECALCULARCAMPO"), &button);

    form.Executar("actRecalcularCampo");
    EXPECT_EQ(runs, 1);
    // The navigator's refresh of states leaves the owner's setting alone.
    button.Enabled = false;
    // Recomputes the navigator's own actions from the data set's state; a tool button has no such
    // state to follow.
    form.AtualizarAcoes();
    EXPECT_FALSE(button.Enabled);
    EXPECT_THROW(form.Executar("actRecalcularCampo"), Exception);
    // The refused call must not have reached the handler.
    EXPECT_EQ(runs, 1);
    button.Enabled = true;
    form.Executar("actRecalcularCampo");
    EXPECT_EQ(runs, 2);

    // Navigator actions run by name too; an unknown name is an error, not a silent no-op.
    form.Executar("actEditar");
    // Cad() returns the register this form belongs to, so its data set shows the effect.
    EXPECT_EQ(Cad().nClientDataSet().State(), TnDataSetState::Edit);
    EXPECT_THROW(form.Executar("actNaoExiste"), Exception);
}

// Actions are run by name, so each name must be present and unique across the tool buttons and the
// navigator's actions.
TEST_F(RegisterTest, ToolButtonNeedsAFreeName) {
    TnFrmCadastro& form = Cad().CriarForm();
    form.CriarToolButton("Um", "", 1, {"actUm", nullptr}, "");
    // In turn: empty, only blanks, the first button's name in capitals, and a navigator action.
    for (const char* name : {"", "  ", "ACTUM", "actGravar"}) {
        EXPECT_THROW(form.CriarToolButton("Outro", "", 1, {name, [] {}}, ""), Exception) << name;
    }
    // A refused button leaves nothing behind in the list.
    EXPECT_EQ(form.ToolButtons().Count(), 1u);
    // A button without a handler runs and does nothing.
    EXPECT_NO_THROW(form.Executar("actUm"));
}

} // namespace kestro::test
