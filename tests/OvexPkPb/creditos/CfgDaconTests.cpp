// The PIS/COFINS credit configuration page and its credit grid as the asset register shows them:
// field rules by credit rule, checks, the question before a recalculation, and the instalments
// written with the row.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/FrmDlgScrollBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::TnDMClientDataSet;
using kestro::Value;
using kestro::ui::Botao;

// Tests work on the data sets and form rules directly, with no window. The usual path is Pagina()
// for the page, Nova() for a filled new row and Salvar() to post it, with questions answered
// through Ui, where the answer has to be given before the call that asks.
class CfgDacon : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        // Asset 101: 1,000.00 acquired on 10/03/2024, 600 + 400 on two branches.
        InserirBem(101, 1, 15, 0);
        // Quantities 6 and 4 split the asset 60% to 40%, the proportion in which each instalment
        // is later divided between the branches.
        InserirAlocacao(1, 101, 1, 6, 600);
        InserirAlocacao(2, 101, 2, 4, 400);
    }

    // The register is placed on asset 101 before the page is fetched, so the page works on that
    // asset. Its form is created before it is returned, because tests use Form() straight away. A
    // missing page throws, as a function returning a reference has nothing to give back.
    TnDMClientDataSet& Pagina() {
        TnDMClientDataSet& cad = CadastroComForm();
        EXPECT_TRUE(cad.nClientDataSet().Locate("CODIGOBEM", Value(101LL)));
        for (pack::TOvexDMPatBemDetalhe* p : dynamic_cast<pack::IOvexCadastroBem&>(cad).Detalhes())
            if (p->ClassName() == "TOvexDMPATCFGDACON") {
                p->CriarForm();
                return *p;
            }
        throw std::logic_error("no credit page");
    }
    static TnDMClientDataSet& Creditos(TnDMClientDataSet& p) {
        TnDMClientDataSet* c = dynamic_cast<pack::TOvexDMPatBemDetalhe&>(p).GetDetalhe();
        if (!c) throw std::logic_error("no credit grid");
        return *c;
    }
    // Leaves the row in insert state, not posted. The rule goes in first, since it decides the
    // dates and base that the enter and exit rules fill in. The fields are then visited in the
    // order a person would tab through them, the base last.
    static void Nova(TnDMClientDataSet& p, int regra) {
        TnClientDataSet& ds = p.nClientDataSet();
        ds.Append();
        ds.FieldByName("TIPODACONCREDITO").SetValue(regra);
        p.CampoEnter("DATAINICIAL");
        p.CampoExit("DATAINICIAL");
        p.CampoEnter("DATAFINAL");
        p.CampoEnter("BASECALCULO");
    }
    // Turns a refusal into its message, with an empty string for success. A refused Post leaves
    // the row being edited, so a test can correct one field and call this again without Edit().
    static std::string Salvar(TnDMClientDataSet& p) {
        try {
            p.nClientDataSet().Post();
        } catch (const kestro::Exception& e) {
            return e.what();
        }
        return "";
    }
    double SomaQuotas() { return Ler("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101").AsFloat(); }
};

TEST_F(CfgDacon, RegrasHabilitamExigemELimpamOsCampos) {
    TnDMClientDataSet& p = Pagina();
    EXPECT_FALSE(p.Form()->Acao(kestro::TnAcaoCadastro::Excluir).Enabled);
    Nova(p, 4);
    TnClientDataSet& ds = p.nClientDataSet();
    EXPECT_EQ(ds.FieldByName("DATAINICIAL").AsDate(), D(2024, 3, 10)); // the acquisition
    // Rule 4 spans 48 months counted from the month of acquisition: March 2024 to February 2028,
    // closed on the 29th because 2028 is a leap year.
    EXPECT_EQ(ds.FieldByName("DATAFINAL").AsDate(), D(2028, 2, 29));
    EXPECT_DOUBLE_EQ(ds.FieldByName("BASECALCULO").AsFloat(), 1000);
    for (const char* campo : {"DATAINICIAL", "DATAFINAL", "BASECALCULO"})
        EXPECT_TRUE(p.CampoObrigatorio(campo)) << campo;

    // Changing the rule acts on a row already filled: rule 1 disables the three fields and empties
    // them. Rule 6 then brings the base back as 1,000.00 but keeps it locked.
    ds.FieldByName("TIPODACONCREDITO").SetValue(1);
    for (const char* campo : {"DATAINICIAL", "DATAFINAL", "BASECALCULO"}) {
        EXPECT_FALSE(p.EstadoCampo(campo).Enabled) << campo;
        EXPECT_TRUE(ds.FieldByName(campo).IsNull()) << campo;
    }
    ds.FieldByName("TIPODACONCREDITO").SetValue(6);
    EXPECT_TRUE(p.CampoObrigatorio("DATAINICIAL"));
    EXPECT_FALSE(p.EstadoCampo("BASECALCULO").Enabled);
    EXPECT_DOUBLE_EQ(ds.FieldByName("BASECALCULO").AsFloat(), 1000);
    ds.Cancel();
}

TEST_F(CfgDacon, DataFinalDigitadaFicaEDataFinalMenorERecusada) {
    TnDMClientDataSet& p = Pagina();
    Nova(p, 3);
    TnClientDataSet& ds = p.nClientDataSet();
    ds.FieldByName("DATAFINAL").SetValue(Value(D(2025, 1, 31)));
    // Entering the field again must not put the proposed date over the one typed.
    p.CampoEnter("DATAFINAL");
    EXPECT_EQ(ds.FieldByName("DATAFINAL").AsDate(), D(2025, 1, 31));
    ds.FieldByName("DATAFINAL").SetValue(Value(D(2024, 1, 31)));
    EXPECT_THROW(p.CampoExit("DATAFINAL"), kestro::EnField);
    // The same date is refused on leaving the field and again on saving, so a row posted without
    // leaving the field is checked too. Each step below corrects the previous error, which lets
    // the next check be reached.
    EXPECT_EQ(Salvar(p), "A data final não pode ser menor que a data inicial!");
    ds.FieldByName("DATAFINAL").SetValue(Value());
    EXPECT_EQ(Salvar(p), "Campo \"Data Final Crédito\" é obrigatório");
    ds.FieldByName("DATAFINAL").SetValue(Value(D(2026, 2, 28)));
    ds.FieldByName("CDSITUATRIBUTPIS").SetValue(7);
    EXPECT_EQ(Salvar(p), "Código de situação tributária inválido para a entrada de bens!");
    ds.FieldByName("CDSITUATRIBUTPIS").SetValue(50);
    ds.FieldByName("BASECALCULO").SetValue(-5.0);
    EXPECT_EQ(Salvar(p), "O valor da base de cálculo deve ser maior que zero!");
    EXPECT_EQ(Contar("PATCFGDACON"), 0);
    EXPECT_EQ(Contar("PATCREDITODACON"), 0);
}

TEST_F(CfgDacon, PrimeiraGravacaoGeraAsParcelasEMudarABasePerguntaERecalcula) {
    TnDMClientDataSet& p = Pagina();
    Nova(p, 2);
    p.nClientDataSet().FieldByName("CDSITUATRIBUTPIS").SetValue(50);
    p.nClientDataSet().FieldByName("CDSITUATRIBUTCOFINS").SetValue(50);
    ASSERT_EQ(Salvar(p), "");
    EXPECT_EQ(Contar("PATCREDITODACON", "CODIGOBEM = 101"), 24); // 12 months, two branches
    EXPECT_DOUBLE_EQ(SomaQuotas(), 1000);
    EXPECT_EQ(Creditos(p).nClientDataSet().RecordCount(), 24);

    TnClientDataSet& ds = p.nClientDataSet();
    ds.Edit();
    // This field does not enter the calculation of the instalments, so saving it must not ask
    // about recalculating.
    ds.FieldByName("UTILIZACAOBEM").SetValue(2);
    ASSERT_EQ(Salvar(p), "");
    EXPECT_TRUE(Ui.Texts().empty()); // nothing asked

    ds.Edit();
    ds.FieldByName("BASECALCULO").SetValue(2400.0);
    Ui.AnswerButton(Botao::Nao);
    // Answering no stops the save before anything is written, and the stored instalments still add
    // up to 1,000.00. The row stays in edit with 2400 in it, so the next attempt just needs the
    // other answer.
    EXPECT_EQ(Salvar(p), "Cancelado pelo usuário!");
    EXPECT_DOUBLE_EQ(SomaQuotas(), 1000);
    Ui.AnswerButton(Botao::Sim);
    ASSERT_EQ(Salvar(p), "");
    EXPECT_THAT(Ui.Texts().back(), testing::HasSubstr("os créditos serão recalculados"));
    EXPECT_DOUBLE_EQ(SomaQuotas(), 2400);
    // 2400 over 12 months is 200 a month, and branch 1 holds 6 of the 10 units, so its share is
    // 200 x 0.6 = 120.
    EXPECT_DOUBLE_EQ(
        Ler("PATCREDITODACON", "QUOTAMENSAL", "CODIGOBEM = 101 and PARCELA = 1 and CODIGOESTAB = 1")
            .AsFloat(),
        120);
}

// The row and its instalments are one write: a failure of the instalments leaves neither.
TEST_F(CfgDacon, FalhaNasParcelasDesfazAConfiguracao) {
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_DACON 'falha forçada'");
    // The trigger fails on instalment 7 of 12, in the middle of the series and after the
    // configuration row was accepted. Finding both tables empty afterwards shows that the whole
    // write was rolled back.
    Db().ExecutarDDL(
        "CREATE TRIGGER TG_TESTE_DACON FOR PATCREDITODACON BEFORE INSERT AS BEGIN IF (NEW.PARCELA = 7) "
        "THEN EXCEPTION E_TESTE_DACON; END");
    TnDMClientDataSet& p = Pagina();
    Nova(p, 2);
    EXPECT_THAT(Salvar(p), testing::HasSubstr("falha forçada"));
    EXPECT_EQ(Contar("PATCFGDACON"), 0);
    EXPECT_EQ(Contar("PATCREDITODACON"), 0);
    p.nClientDataSet().Cancel();
}

TEST_F(CfgDacon, PeriodoApuradoRecusaAntesDeGravar) {
    Contabilizar(1, 1, D(2024, 4, 1));
    TnDMClientDataSet& p = Pagina();
    Nova(p, 4);
    EXPECT_EQ(Salvar(p), "Já existem períodos apurados após a data inicial!");
    EXPECT_EQ(Contar("PATCFGDACON"), 0);
    // The last day of the posted month is still inside it.
    p.nClientDataSet().FieldByName("DATAINICIAL").SetValue(Value(D(2024, 4, 30)));
    EXPECT_EQ(Salvar(p), "Já existem períodos apurados após a data inicial!");
    EXPECT_EQ(Contar("PATCFGDACON"), 0);
    // The first day after the posted month is accepted. The end moves along to keep 48 months, May
    // 2024 to April 2028.
    p.nClientDataSet().FieldByName("DATAINICIAL").SetValue(Value(D(2024, 5, 1)));
    p.nClientDataSet().FieldByName("DATAFINAL").SetValue(Value(D(2028, 4, 30)));
    ASSERT_EQ(Salvar(p), "");

    // The start is set back directly in the table, since the page would refuse it, to get a saved
    // configuration that begins before the posted month. Refresh is needed for the page to see it.
    Db().ExecutarSQLDireto("update PATCFGDACON set DATAINICIAL = :D where CODIGOBEM = 101",
                           {{"D", D(2024, 3, 10)}});
    p.Refresh(0);
    TnClientDataSet& ds = p.nClientDataSet();
    ds.Edit();
    ds.FieldByName("BASECALCULO").SetValue(5000.0);
    Ui.AnswerButton(Botao::Sim);
    EXPECT_EQ(Salvar(p), "Já existem períodos apurados após a data inicial, impossível alterar valor!");
    // The base returns to its stored value so that the date is the one change left, which brings
    // the other message. Both refusals come even though the question was answered with yes.
    ds.FieldByName("BASECALCULO").SetValue(1000.0);
    ds.FieldByName("DATAINICIAL").SetValue(Value(D(2024, 6, 1)));
    Ui.AnswerButton(Botao::Sim);
    EXPECT_EQ(Salvar(p), "Já existem períodos apurados após a data inicial, impossível alterar!");
    ds.Cancel();
    EXPECT_DOUBLE_EQ(SomaQuotas(), 1000);
}

TEST_F(CfgDacon, GradeDeCreditosCorrigeCstERecalculaDeUmMes) {
    TnDMClientDataSet& p = Pagina();
    Nova(p, 2);
    p.nClientDataSet().FieldByName("CDSITUATRIBUTPIS").SetValue(50);
    p.nClientDataSet().FieldByName("CDSITUATRIBUTCOFINS").SetValue(50);
    ASSERT_EQ(Salvar(p), "");
    TnDMClientDataSet& c = Creditos(p);
    kestro::TnFrmCadastro& form = c.CriarForm();
    EXPECT_FALSE(form.Campo("VALORPIS").Enabled);
    ASSERT_NE(form.ToolButtons().FindByName("actRecalcularCreditos"), nullptr);
    TnClientDataSet& ds = c.nClientDataSet();
    ASSERT_TRUE(ds.Locate("PARCELA;CODIGOESTAB", {Value(5), Value(1)}));
    ds.Edit();
    // The pair 99 and 1 is refused on posting, while 99 with 73 is accepted. The row stays in edit
    // after the exception, so correcting one field is enough.
    ds.FieldByName("CDSITUATRIBUTPIS").SetValue(99);
    ds.FieldByName("CDSITUATRIBUTCOFINS").SetValue(1);
    EXPECT_THROW(ds.Post(), kestro::EnField);
    ds.FieldByName("CDSITUATRIBUTCOFINS").SetValue(73);
    ds.Post();

    // The dialog is cancelled first, then confirmed with April 2024, the month from which the
    // credits are recalculated.
    Ui.AnswerCancel();
    form.Executar("actRecalcularCreditos");
    Ui.AnswerConfirm([](kestro::ui::FormModel& dlg) {
        EXPECT_EQ(dlg.Caption(), "Informe a data inicial para recálculo");
        static_cast<kestro::TnFrmDlgScrollBox&>(dlg).GetParams().Param("pData").SetValue("04/2024");
    });
    form.Executar("actRecalcularCreditos");
    EXPECT_EQ(Ui.Texts().back(), "Recálculo concluído");
    // Instalment 5 of a credit starting in March 2024 is July, inside the recalculated range. It
    // must keep the code corrected by hand.
    EXPECT_EQ(
        Ler("PATCREDITODACON", "CDSITUATRIBUTPIS", "CODIGOBEM = 101 and PARCELA = 5 and CODIGOESTAB = 1")
            .AsInteger(),
        99);

    // With May posted, a recalculation from April would run over a closed month and is refused.
    // Instalment 3 is May itself, so its codes can't be edited either.
    Contabilizar(1, 2, D(2024, 5, 1));
    Ui.AnswerConfirm([](kestro::ui::FormModel& dlg) {
        static_cast<kestro::TnFrmDlgScrollBox&>(dlg).GetParams().Param("pData").SetValue("04/2024");
    });
    EXPECT_THROW(form.Executar("actRecalcularCreditos"), kestro::Exception);
    ASSERT_TRUE(ds.Locate("PARCELA;CODIGOESTAB", {Value(3), Value(2)}));
    ds.Edit();
    ds.FieldByName("CDSITUATRIBUTPIS").SetValue(51);
    EXPECT_THROW(ds.Post(), kestro::EnField);
    ds.Cancel();
    EXPECT_EQ(Contar("PATCREDITODACON", "CDSITUATRIBUTPIS = 51"), 0);
}

} // namespace
} // namespace ovex::test
