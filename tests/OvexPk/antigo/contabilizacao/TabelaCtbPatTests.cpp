// The legacy posting table's register (its key, the charge lines by the account's charges, the
// account checks, its pages and history texts) and the per-item charge accounts' grid.
#include "OvexPk/antigo/contabilizacao/ContabilizacaoLegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamTab.h"
#include "kestro/process/FrmDlgScrollBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Value;
using testing::HasSubstr;

// Works the register as a user would: values go into the client dataset, CampoExit stands for
// leaving an edit, and Post is the save whose checks are under test. Gravar returns the refusal as
// text, so a test compares one string instead of handling exceptions. The dataset and its cursor
// are shared between calls, so what one Gravar leaves behind is what the next statement of the
// test sees.
class TabelaCtbPat : public ContabilizacaoLegadoFixture {
protected:
    // The form is created here because the tests read pages and history editors through Form().
    // Each test calls this once and keeps the reference.
    kestro::TnDMClientDataSet& Tabela() {
        kestro::TnDMClientDataSet& t = Cadastro("TOvexDMTabelaCtbPat");
        t.CriarForm();
        return t;
    }
    // A new row of `conta` with the lines every account needs; `ajuste` changes it before the save.
    std::string Gravar(kestro::TnDMClientDataSet& t, std::int64_t conta,
                       const std::function<void(kestro::TnClientDataSet&)>& ajuste = {}) {
        kestro::TnClientDataSet& ds = t.nClientDataSet();
        ds.Append();
        // The account goes first, because leaving that field settles whether the charge lines are
        // enabled, and the condition further down reads that state.
        ds.FieldByName("CONTACTB").SetValue(Value(conta));
        t.CampoExit("CONTACTB");
        ds.FieldByName("CODIGOESTAB").SetValue(2);
        t.CampoExit("CODIGOESTAB");
        // These lines are filled for every account, so a refusal in a test can come only from the
        // account passed in or from what `ajuste` changed.
        for (const char* c : {"CONTACTBREAVCUSTO", "CONTACTBVENDACUSTO", "CONTACTBPERDACUSTO", "CONTACTBTRANSFENCFILIAIS",
                              "CONTACTBTRANSFCUSTOFILIAIS"})
            ds.FieldByName(c).SetValue(Value(3611LL));
        for (const char* c : {"CODIGOHISTCTBREAVCUSTO", "CODIGOHISTCTBVENDACUSTO", "CODIGOHISTCTBPERDACUSTO"})
            ds.FieldByName(c).SetValue(20);
        // Fills the charge lines only when the account left them enabled: 1233 takes this branch,
        // 1232 skips it and is saved with them empty.
        if (t.EstadoCampo("CONTACTBDEBENC").Enabled) {
            ds.FieldByName("CONTACTBDEBENC").SetValue(Value(3311LL));
            ds.FieldByName("CONTACTBCREDENC").SetValue(Value(1239LL));
            ds.FieldByName("CONTACTBBAIXAENC").SetValue(Value(3613LL));
            for (const char* h : {"CODIGOHISTCTBDEBENC", "CODIGOHISTCTBCREDENC", "CODIGOHISTCTBBAIXAENC",
                                  "CODIGOHISTCTBTRANSFENC"})
                ds.FieldByName(h).SetValue(10);
            for (const char* c : {"COMPLHISTCTBDEBENC", "COMPLHISTCTBCREDENC", "COMPLHISTCTBBAIXAENC",
                                  "COMPLHISTCTBTRANSFENC"})
                ds.FieldByName(c).SetValue("Encargo [COMPET]");
        }
        // Runs after all the defaults so that it can overwrite them: a test that puts 9999 in
        // CONTACTBVENDACUSTO replaces the 3611 set above.
        if (ajuste) ajuste(ds);
        // An empty result means the row was saved. Only kestro::Exception becomes text; another
        // kind of exception goes on to the test and fails it there.
        try {
            ds.Post();
        } catch (const kestro::Exception& e) {
            // Drops the refused row, so the dataset is not left in the middle of an insert and the
            // next Gravar can append its own.
            ds.Cancel();
            return e.what();
        }
        return "";
    }
};

TEST_F(TabelaCtbPat, ContaSemEncargosDispensaAsLinhasDeEncargoEComEncargosExige) {
    kestro::TnDMClientDataSet& t = Tabela();
    // 1232 takes no charges: its charge lines are off and the row saves without them.
    EXPECT_EQ(Gravar(t, 1232), "");
    // The field states still describe 1232 here, since its CampoExit was the last one on CONTACTB.
    EXPECT_FALSE(t.EstadoCampo("CONTACTBDEBENC").Enabled);
    EXPECT_FALSE(t.CampoObrigatorio("COMPLHISTCTBBAIXAENC"));
    EXPECT_TRUE(t.EstadoCampo("CONTACTBTRANSFENCFILIAIS").Enabled); // the transfer account stays, required
    // 1233 takes charges: they are asked for, and a row without them is refused.
    kestro::TnClientDataSet& ds = t.nClientDataSet();
    // This row is built by hand because Gravar would fill the charge lines as soon as they are
    // enabled, and the test needs them empty.
    ds.Append();
    ds.FieldByName("CONTACTB").SetValue(Value(1233LL));
    t.CampoExit("CONTACTB");
    EXPECT_TRUE(t.CampoObrigatorio("CODIGOHISTCTBDEBENC"));
    EXPECT_TRUE(t.CampoObrigatorio("COMPLHISTCTBTRANSFENC"));
    // Post throws and the row stays pending, so the Cancel that follows is needed before Gravar
    // appends again.
    EXPECT_THROW(ds.Post(), kestro::EnField);
    ds.Cancel();
    EXPECT_EQ(Gravar(t, 1233), "");
    // One row for 1232 and one for 1233; the refused attempt left none. Filtering on establishment
    // 2 keeps the fixture's own rows out of the count.
    EXPECT_EQ(Contar("TABELACTBPAT", "CODIGOESTAB = 2"), 2);
}

TEST_F(TabelaCtbPat, ContasRecusadas) {
    kestro::TnDMClientDataSet& t = Tabela();
    // Builds an `ajuste` that puts one account in one field. The inner lambda copies `campo` and
    // `valor`, so it stays valid after this call returns; `campo` must point to text that outlives
    // it, as the literals here do.
    const auto conta = [](const char* campo, long long valor) {
        return [=](kestro::TnClientDataSet& ds) { ds.FieldByName(campo).SetValue(Value(valor)); };
    };
    const std::string analitica = "Conta contábil inválida! A conta contábil informada deve ser do tipo analítica!";
    // 3000 is refused for not being a fixed-asset account, a check apart from the analytic one
    // that 1200 fails on the next line.
    EXPECT_EQ(Gravar(t, 3000), "A conta contábil deve ser uma conta patrimonial!");
    EXPECT_EQ(Gravar(t, 1200), analitica);
    // An account missing from the chart gets the same text as a synthetic one, so the message
    // alone does not tell the two cases apart.
    EXPECT_EQ(Gravar(t, 1232, conta("CONTACTBVENDACUSTO", 9999)), analitica); // not in the chart
    // The PIS and COFINS credits are checked like every other account.
    EXPECT_EQ(Gravar(t, 1232, conta("CONTACTBCREDITOPIS", 1200)), analitica);
    EXPECT_EQ(Gravar(t, 1232, conta("CONTACTBCREDITOCOFINS", 1200)), analitica);
    // History codes are looked up too, and this refusal names the field by its caption and quotes
    // the code.
    EXPECT_EQ(Gravar(t, 1232, [](kestro::TnClientDataSet& ds) { ds.FieldByName("CODIGOHISTCTBVENDACUSTO").SetValue(99); }),
              "Campo \"Histórico Contábil Custo Venda\": o código 99 não está cadastrado.");
    // Six refusals and no row: none of them left a partial record behind.
    EXPECT_EQ(Contar("TABELACTBPAT", "CODIGOESTAB = 2"), 0);
    // The fixed-asset check is for a new row only: an account that stopped being one may be edited.
    ASSERT_EQ(Gravar(t, 1232), "");
    // Changes the chart directly in the database, so the saved row now points at an account that
    // would be refused on a new row.
    Db().ExecutarSQLDireto("update PLANOESPEC set CONTAIMOB = 0 where CONTACTB = 1232");
    kestro::TnClientDataSet& ds = t.nClientDataSet();
    // Edits the current row, the one the Gravar just above has posted, so nothing may move the
    // cursor in between.
    ds.Edit();
    ds.FieldByName("COMPLHISTCTBVENDACUSTO").SetValue("Venda [DESCRBEM]");
    EXPECT_NO_THROW(ds.Post());
}

TEST_F(TabelaCtbPat, PaginasHistoricosEConsulta) {
    kestro::TnDMClientDataSet& t = Tabela();
    kestro::TnFrmCadastro& form = *t.Form();
    std::vector<std::string> paginas;
    for (const auto* p : form.Pages()) paginas.push_back(p->FCaption);
    // The order matters as well as the captions: the navigation further down steps through the
    // pages in this sequence.
    EXPECT_THAT(paginas, testing::ElementsAre("Encargos (&1)", "Movimentos (&2)", "DACON (&3)"));
    EXPECT_TRUE(form.CamposFixos());
    ASSERT_EQ(form.ControlsOn("DACON (&3)").front()->FCaption, "Créditos DACON");
    // The history each complement completes, from its lookup or from the histories themselves.
    kestro::TnClientDataSet& ds = t.nClientDataSet();
    ds.First();
    ASSERT_FALSE(ds.Eof());
    // The editor shows the text of the history whose code is in the paired CODIGOHIST field of the
    // current row, so the dataset must stand on a row before it is asked.
    EXPECT_EQ(form.EditorHistorico("COMPLHISTCTBVENDACUSTO")->GetHistorico(), "Baixa");
    const auto& itens = form.EditorHistorico("COMPLHISTCTBVENDACUSTO")->Itens;
    // The size is asserted before itens[1] is read, since indexing past the end would be
    // undefined.
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[1].Caption, "Sumária da baixa [DESCRSUMARIA]");
    ds.Edit();
    // Clearing the code empties the text while the edit is still pending, so the editor follows
    // the value being typed and not the saved one. The Cancel then brings the code back.
    ds.FieldByName("CODIGOHISTCTBVENDACUSTO").Clear();
    EXPECT_EQ(form.EditorHistorico("COMPLHISTCTBVENDACUSTO")->GetHistorico(), "");
    ds.Cancel();
    // The pages in turn, into their first field that may be typed.
    form.SetPaginaAtual("Encargos (&1)");
    // Each navigation is recorded as the page reached and the field that takes the focus.
    std::vector<std::pair<std::string, std::string>> idas;
    form.SetOnNavegar([&](const std::string& p, const std::string& c) { idas.emplace_back(p, c); });
    // From Encargos, three steps forward reach Movimentos, DACON and, wrapping round, Encargos
    // again; one step back from there wraps to DACON. That makes four entries, and DACON appears
    // twice.
    form.Executar("actProximaAba");
    form.Executar("actProximaAba");
    form.Executar("actProximaAba");
    form.Executar("actAbaAnterior");
    EXPECT_THAT(idas, testing::ElementsAre(std::pair{"Movimentos (&2)", "CONTACTBREAVCUSTO"},
                                           std::pair{"DACON (&3)", "CONTACTBDEBITOPIS"},
                                           std::pair{"Encargos (&1)", "CONTACTBDEBENC"},
                                           std::pair{"DACON (&3)", "CONTACTBDEBITOPIS"}));
    // The callback holds a reference to `idas`, a local of this test, so it is removed before the
    // form can call it after the test has ended.
    form.SetOnNavegar({});
    // The lookup lists the key and the first six lines.
    kestro::TnDMClientDataSet& consulta = Cadastro("TOvexDCTabelaCtbPat");
    consulta.Open();
    // The two rows come from the fixture, as this test saves none.
    EXPECT_EQ(consulta.nClientDataSet().RecordCount(), 2);
    EXPECT_NE(consulta.nClientDataSet().FindField("COMPLHISTCTBBAIXAENC"), nullptr);
    // FindField answers null for a column the lookup does not carry, where the register itself has
    // that field.
    EXPECT_EQ(consulta.nClientDataSet().FindField("CONTACTBTRANSFENCFILIAIS"), nullptr);
}

// Drives the charge accounts' grid, where rows heading an establishment are mixed with rows for
// its items. A test opens the process, reads the grid as text through Grade, places the cursor
// with Ir, edits, and saves through the process.
class ConfigItens : public ContabilizacaoLegadoFixture {
protected:
    // The process belongs to FProcesso, so the returned reference is good until the next Abrir or
    // the end of the test. The default lists company 1 with no other filter.
    kestro::TnDMPowerParamTab& Abrir(const Params& params = {{"pCodigoEmpresa", "1"}}) {
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPConfigContabilizacaoItem");
        auto* p = dynamic_cast<kestro::TnDMPowerParamTab*>(FProcesso.get());
        p->CriarForm();
        for (const auto& [a, v] : params) p->SetParam(a, v);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(p->ExecutarPeloFramework());
        return *p;
    }
    // Heading rows are told by a filled DescrEstab and give just that text; item rows give
    // description and account. An item with no account stored reads as \"= 0\". The loop leaves
    // the cursor at the end, so call Ir before editing.
    std::vector<std::string> Grade(kestro::TnDMPowerParamTab& p) {
        std::vector<std::string> linhas;
        kestro::TnClientDataSet& ds = p.nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(ds.FieldByName("DescrEstab").IsNull()
                                 ? ds.FieldByName("DescrPatObjCtb").AsString() + " = " +
                                       ds.FieldByName("ContaCtbEncargo").AsString()
                                 : ds.FieldByName("DescrEstab").AsString());
        return linhas;
    }
    // Rows without an item code, such as the headings, are passed over before the code is
    // compared. If the item is not listed the cursor ends past the last row and nothing is
    // reported.
    void Ir(kestro::TnDMPowerParamTab& p, std::int64_t item) {
        kestro::TnClientDataSet& ds = p.nClientDataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            if (!ds.FieldByName("CodigoPatrimonioObjCtb").IsNull() &&
                ds.FieldByName("CodigoPatrimonioObjCtb").AsInteger() == item)
                return;
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
};

TEST_F(ConfigItens, UmItemMudadoEGravadoSoEle) {
    // Moves item 4 to another establishment so that the grid has two headings, each followed by
    // its own items.
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set CODIGOESTAB = 2 where CODIGOPATRIMONIOOBJCTB = 4");
    kestro::TnDMPowerParamTab& p = Abrir();
    EXPECT_THAT(Grade(p), testing::ElementsAre("       1", "1 - Objeto 1 = 0", "2 - Objeto 2 = 0", "3 - Objeto 3 = 0",
                                               "5 - Reavaliação do torno = 0", "       2", "4 - Objeto 4 = 0"));
    Ir(p, 2);
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    ds.Edit();
    ds.FieldByName("ContaCtbEncargo").SetValue(Value(3312LL));
    ds.Post();
    EXPECT_TRUE(p.TemAlteracao());
    // A synthetic account is refused at the row, the row stays as it was typed.
    Ir(p, 3);
    ds.Edit();
    ds.FieldByName("ContaCtbEncargo").SetValue(Value(1200LL));
    EXPECT_THROW(ds.Post(), kestro::Exception);
    // Undoes only the edit on item 3; the account posted for item 2 is still waiting to be saved.
    ds.Cancel();
    // The answer to the save's question has to be queued before Gravar runs, one for each save.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(p.Gravar());
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "CONTACTBENCARGO", "CODIGOPATRIMONIOOBJCTB = 2").AsInteger(), 3312);
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CONTACTBENCARGO is not null"), 1); // the unchanged rows wrote nothing
    EXPECT_FALSE(p.TemAlteracao());
    EXPECT_EQ(p.nClientDataSet().FieldByName("CodigoPatrimonioObjCtb").AsInteger(), 1); // reloaded, on the first item
}

TEST_F(ConfigItens, ConfigurarTodosEFiltros) {
    kestro::TnDMPowerParamTab& p = Abrir({{"pCodigoEmpresa", "1"}, {"pContaCtb", "1233"}});
    // The account filter leaves the items posted to 1233, and their establishment still gets its
    // heading.
    EXPECT_THAT(Grade(p), testing::ElementsAre("       1", "2 - Objeto 2 = 0", "4 - Objeto 4 = 0"));
    // A cancelled dialog changes nothing; an account marks every listed item.
    Ui.AnswerCancel();
    p.ExecutarAction("actConfigAll");
    EXPECT_FALSE(p.TemAlteracao());
    // The callback acts on the open dialog just before it is confirmed. The cast to a reference
    // throws if another kind of form was opened, so a wrong dialog cannot pass unnoticed.
    Ui.AnswerConfirm([](kestro::ui::FormModel& f) {
        dynamic_cast<kestro::TnFrmDlgScrollBox&>(f).GetParams().Param("pContaCtb").SetAsInteger(3312);
    });
    p.ExecutarAction("actConfigAll");
    EXPECT_THAT(Grade(p), testing::ElementsAre("       1", "2 - Objeto 2 = 3312", "4 - Objeto 4 = 3312"));
    // The save fails on an item gone meanwhile: nothing written, what was typed stays.
    Db().ExecutarSQLDireto("update PLANOESPEC set TIPOCONTA = 1 where CONTACTB = 3312");
    // Account 3312 had been accepted in the grid; with its TIPOCONTA now changed the save refuses
    // it, which shows that accounts are checked again at that point.
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    EXPECT_FALSE(p.Gravar());
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CONTACTBENCARGO is not null"), 0);
    EXPECT_THAT(Grade(p), testing::ElementsAre("       1", "2 - Objeto 2 = 3312", "4 - Objeto 4 = 3312"));
    EXPECT_TRUE(p.TemAlteracao());
    // With the account put back, the second save succeeds without anything being typed again, so
    // the pending changes really survived the failure.
    Db().ExecutarSQLDireto("update PLANOESPEC set TIPOCONTA = 2 where CONTACTB = 3312");
    Ui.AnswerButton(kestro::ui::Botao::Sim);
    ASSERT_TRUE(p.Gravar());
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CONTACTBENCARGO = 3312"), 2);
}

} // namespace
} // namespace ovex::test
