// The record check of the company configuration, in its order: the questions about legacy
// charges, the framework's own check, the day-01 question, the fiscal-year end, the cost-centre
// and location starts, the management apportionment and the charge control.
#include "OvexPkPbCfg/CfgFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using kestro::EnField;
using kestro::TnDataSetState;
using kestro::Value;
using kestro::ui::Botao;
using kestro::ui::InteractionKind;

namespace ovex::test {
namespace {

// The tests compare these questions as whole strings, so any change to the wording, accents
// included, has to be made here and in the register together.
constexpr const char* PerguntaDia = "Data Inicio Exercício Social deve ser dia 01. Deseja alterar?";
constexpr const char* PerguntaCentroCusto =
    "Já existem apurações de encargos por centro de centro. Deseja continuar com está alteração?";
constexpr const char* PerguntaLocalFisico =
    "Já existem apurações de encargos por local físico. Deseja continuar com está alteração?";

// Abrir fills FCfg, and Ds, Set and Gravar then work on that register's data set, so none of them
// may be called before it. The Ds() declared here hides the fixture's Ds(cfg) overload inside
// these tests.
class ValidarDado : public CfgFixture {
protected:
    // The register in interactive use, on company 1's row.
    kestro::TnDMClientDataSet& Abrir(const kestro::db::NamedParams& colunas = {}) {
        // The company's row goes in before the form is created, because the register is expected
        // to open standing on it. The position check throws where an ASSERT_ macro would not
        // compile: those need a function returning void, and this one returns a reference.
        InserirCfgEmpresaPat(1, colunas);
        FCfg = Cfg();
        FCfg->CriarForm();
        if (Ds().FieldByName("CODIGOEMPRESA").AsInteger() != 1) throw std::logic_error("not on company 1");
        return *FCfg;
    }
    kestro::TnClientDataSet& Ds() { return FCfg->nClientDataSet(); }
    void Set(const char* campo, const Value& v) { Ds().FieldByName(campo).SetValue(v); }

    // Saves; the field of the refusal, "" when it went through.
    std::string Gravar() {
        // Only EnField counts as a refusal; another kind of exception leaves Gravar and fails the
        // test. FMensagem is written on refusal alone, so after a successful save it still holds
        // the text of the last refused one.
        try {
            Ds().Post();
            return "";
        } catch (const EnField& e) {
            FMensagem = e.what();
            return e.FieldName();
        }
    }

    kestro::TnPtr<kestro::TnDMClientDataSet> FCfg;
    std::string FMensagem;
};

// The cases run one after the other on the same row, each starting from what the previous one left
// in the table. With a start of 15/03 and an end of 10/03, "Sim" moves the start to 01/03 and the
// end is then later, so the row saves; "Não" keeps 15/03 and the end is refused. Equal dates are
// refused as well.
TEST_F(ValidarDado, FiscalYearDayOneQuestionRunsBeforeTheEndCheck) {
    Abrir();
    struct Caso {
        kestro::Date inicio, fim;
        std::optional<int> resposta; // button answered to the day-01 question; none: not asked
        const char* recusa;          // field refused, "" when saved
        kestro::Date gravado;
    } casos[] = {
        {D(2024, 3, 1), D(2025, 2, 28), std::nullopt, "", D(2024, 3, 1)},
        {D(2024, 3, 15), D(2024, 12, 31), 0, "", D(2024, 3, 1)},
        {D(2024, 3, 15), D(2024, 12, 31), 1, "", D(2024, 3, 15)},
        {D(2024, 3, 15), D(2024, 3, 10), 0, "", D(2024, 3, 1)}, // moved to the 1st, then later than it
        {D(2024, 3, 15), D(2024, 3, 10), 1, "DATAFINALEXERC", {}},
        {D(2024, 3, 15), D(2024, 3, 15), 1, "DATAFINALEXERC", {}},
        {D(2024, 1, 1), D(2024, 1, 1), std::nullopt, "DATAFINALEXERC", {}},
        {D(2024, 6, 1), D(2024, 5, 31), std::nullopt, "DATAFINALEXERC", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.FormatBr() + " a " + c.fim.FormatBr());
        // Read before editing, so a refused case can show that the table still has the date of the
        // last accepted one.
        const kestro::Date antes = Db().PegarValorCampo("CFGEMPRESAPAT", "DATAINICIALEXERC", "").AsDate();
        // The interactions pile up over the cases, so each case compares against the count it
        // started with.
        const std::size_t perguntas = Ui.Interactions().size();
        // The question comes up during the save, so its answer has to be queued beforehand.
        if (c.resposta) Ui.AnswerButton(*c.resposta);
        Ds().Edit();
        Set("DATAINICIALEXERC", c.inicio);
        Set("DATAFINALEXERC", c.fim);
        EXPECT_EQ(Gravar(), c.recusa);
        // Fatal on purpose: with no new question, back() below would look at the question of an
        // earlier case.
        ASSERT_EQ(Ui.Interactions().size(), perguntas + (c.resposta ? 1 : 0));
        if (c.resposta) {
            const auto& q = Ui.Interactions().back();
            EXPECT_EQ(q.FText, PerguntaDia);
            EXPECT_EQ(q.FKind, InteractionKind::Question);
            EXPECT_EQ(q.FType, kestro::ui::TipoDlg::Confirmacao);
            // The position in this list is the answer's number, so 0 in the cases is "Sim" and 1
            // is "Não".
            EXPECT_EQ(q.FButtons, (std::vector<Botao>{Botao::Sim, Botao::Nao}));
            EXPECT_EQ(q.FDefaultButton, 0);
        }
        // Looks at the first character: an empty string, meaning the row was saved, ends at once
        // and takes the else branch.
        if (*c.recusa) {
            EXPECT_EQ(FMensagem, kestro::OvexSValidarData);
            EXPECT_EQ(Ds().State(), TnDataSetState::Edit);
            EXPECT_EQ(Ds().FieldByName("DATAINICIALEXERC").AsDate(), c.inicio); // as typed
            EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAINICIALEXERC", "").AsDate(), antes);
            // A refused save leaves the row in edit state; cancelling drops the typed dates before
            // the next case edits again.
            Ds().Cancel();
        } else {
            EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAINICIALEXERC", "").AsDate(), c.gravado);
        }
    }
    // An answer left over would mean that a question expected by some case was not asked.
    EXPECT_EQ(Ui.PendingAnswers(), 0u);
}

// The start may fall on the first day of the fiscal year but not before it. Counting from
// 01/03/2024, 0 days gives 01/03 and 45 days gives 15/04, both accepted, while -1 gives 29/02/2024
// and is refused.
TEST_F(ValidarDado, CostCentreAndLocationStartsMayNotPrecedeTheFiscalYear) {
    struct Caso {
        const char* flag;
        const char* inicio;
        int dias; // after the fiscal-year start
        const char* mensagem;
    } casos[] = {
        {"UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO", 0, nullptr},
        {"UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO", 45, nullptr},
        {"UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO", -1,
         "Data inicial Centro de Custo não pode ser menor que a data inicial do exercício!"},
        {"UTILLOCALFISICO", "INICIOUTILLOCALFISICO", 0, nullptr},
        {"UTILLOCALFISICO", "INICIOUTILLOCALFISICO", -1,
         "Data inicial Local Físico não pode ser menor que a data inicial do exercício!"},
    };
    Abrir({{"DATAINICIALEXERC", D(2024, 3, 1)}, {"DATAFINALEXERC", D(2025, 2, 28)}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.inicio) + " " + std::to_string(c.dias));
        Ds().Edit();
        Set(c.flag, "1");
        Set(c.inicio, D(2024, 3, 1).AddDays(c.dias));
        if (c.mensagem) {
            // The refusal points at the start date's field, not at the switch that makes the date
            // matter.
            EXPECT_EQ(Gravar(), c.inicio);
            EXPECT_EQ(FMensagem, c.mensagem);
            EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", c.flag, "").AsString(), "0");
            Ds().Cancel();
        } else {
            EXPECT_EQ(Gravar(), "");
            EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", c.inicio, "").AsDate(),
                      D(2024, 3, 1).AddDays(c.dias));
            // Switches the flag off again, so that the following case really goes from 0 to 1 and
            // the check for a stored "0" after a refusal holds.
            Ds().Edit();
            Set(c.flag, "0");
            EXPECT_EQ(Gravar(), "");
        }
    }
    // Flags were also switched off along the way; with no charge rows inserted, that raises no
    // question.
    EXPECT_TRUE(Ui.Interactions().empty());
}

TEST_F(ValidarDado, SwitchingCostCentresOffClearsTheStartAndTheApportionment) {
    // Both switches start on with their dates filled, so that the edit below is a real change from
    // 1 to 0.
    Abrir({{"UTILCENTROCUSTO", "1"},
           {"INICIOUTILCENTROCUSTO", D(2024, 1, 1)},
           {"UTILIZARATEIOGERENCIAL", "1"},
           {"UTILLOCALFISICO", "1"},
           {"INICIOUTILLOCALFISICO", D(2024, 2, 1)}});
    EXPECT_TRUE(FCfg->Form()->Campo("UTILIZARATEIOGERENCIAL").Enabled);
    Ds().Edit();
    Set("UTILCENTROCUSTO", "0");
    Set("UTILLOCALFISICO", "0");
    EXPECT_TRUE(Ds().FieldByName("INICIOUTILCENTROCUSTO").IsNull()); // at once, by its expression
    EXPECT_TRUE(Ds().FieldByName("INICIOUTILLOCALFISICO").IsNull());
    // The form follows the edit itself: the apportionment is already disabled before the row is
    // saved.
    EXPECT_FALSE(FCfg->Form()->Campo("UTILIZARATEIOGERENCIAL").Enabled);
    EXPECT_EQ(Gravar(), "");
    // The test does not touch the apportionment, so the stored "0" is the register's own doing.
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "UTILIZARATEIOGERENCIAL", "").AsString(), "0");
    EXPECT_TRUE(Db().PegarValorCampo("CFGEMPRESAPAT", "INICIOUTILCENTROCUSTO", "").IsNull());
    EXPECT_TRUE(Db().PegarValorCampo("CFGEMPRESAPAT", "INICIOUTILLOCALFISICO", "").IsNull());
    EXPECT_TRUE(Ui.Interactions().empty()); // no legacy charges
}

TEST_F(ValidarDado, SwitchingOffWithLegacyChargesAsksFirstAndOnlySimGoesOn) {
    struct Caso {
        const char* flag;
        const char* inicio;
        bool centroCusto; // else locations
        const char* pergunta;
    } casos[] = {
        {"UTILCENTROCUSTO", "INICIOUTILCENTROCUSTO", true, PerguntaCentroCusto},
        {"UTILLOCALFISICO", "INICIOUTILLOCALFISICO", false, PerguntaLocalFisico},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.flag);
        // Abrir inserts company 1 again in each round, so the row of the previous round has to go
        // first.
        Db().ExecutarSQLDireto("delete from CFGEMPRESAPAT");
        // Company 2 gets the same charges, yet each save below still brings a single question.
        for (int empresa : {1, 2})
            c.centroCusto ? InserirEncargoCentroCusto(empresa) : InserirEncargoLocalFisico(empresa);
        Abrir({{c.flag, "1"}, {c.inicio, D(2024, 1, 1)}, {"UTILIZARATEIOGERENCIAL", "0"}});
        const std::size_t base = Ui.Interactions().size();
        Ds().Edit();
        Set(c.flag, "0");
        Set("DATAFINALEXERC", D(2024, 1, 1)); // would be refused too: the question comes first
        Ui.AnswerButton(Botao::Nao);
        // The refusal names the switch although the end date is wrong too, which shows that the
        // "Não" stopped the check before it reached the dates.
        EXPECT_EQ(Gravar(), c.flag);
        EXPECT_EQ(FMensagem, "Alteração cancelada pelo usuário!");
        ASSERT_EQ(Ui.Interactions().size(), base + 1);
        const kestro::ui::Interaction& q = Ui.Interactions().back();
        EXPECT_EQ(q.FText, c.pergunta);
        EXPECT_EQ(q.FType, kestro::ui::TipoDlg::Confirmacao);
        EXPECT_EQ(q.FButtons, (std::vector<Botao>{Botao::Sim, Botao::Nao}));
        EXPECT_EQ(q.FDefaultButton, 1); // "Não"
        EXPECT_EQ(Ds().State(), TnDataSetState::Edit);
        EXPECT_EQ(Ds().FieldByName(c.flag).AsString(), "0"); // what was typed stays
        EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", c.flag, "").AsString(), "1");

        // "Sim" lets the rest of the check run: the end date is refused, then the row saves.
        Ui.AnswerButton(Botao::Sim);
        EXPECT_EQ(Gravar(), "DATAFINALEXERC");
        Set("DATAFINALEXERC", D(2024, 12, 31));
        // The row is still unsaved with the switch turned off, so the new attempt asks again and
        // needs an answer of its own.
        Ui.AnswerButton(Botao::Sim);
        EXPECT_EQ(Gravar(), "");
        EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", c.flag, "").AsString(), "0");
        // Three questions in all: one answered "Não", one "Sim" before the end date was refused,
        // and one "Sim" before the row was saved.
        EXPECT_EQ(Ui.Interactions().size(), base + 3);
        EXPECT_EQ(Ui.PendingAnswers(), 0u);
        // The register is released before its tables are emptied. The charges go too, so that the
        // next round holds only its own kind and must bring up its own question.
        FCfg.reset();
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCCCUSTO");
        Db().ExecutarSQLDireto("delete from PATRIMONIOENCLFISICO");
    }
}

// Company 1 has both kinds of charge throughout, so the silence comes from the direction of the
// change in the first half and from the way the register is used in the second.
TEST_F(ValidarDado, NoQuestionSwitchingOnOutsideTheFormOrForAnotherCompanysCharges) {
    InserirEncargoCentroCusto(1);
    InserirEncargoLocalFisico(1);
    // 0 -> 1 never asks.
    Abrir({{"DATAINICIALEXERC", D(2024, 1, 15)}});
    // The fiscal year starts on 15/01/2024, which brings up the day-01 question; "Não" leaves the
    // 15th in place for the second half to find.
    Ui.AnswerButton(Botao::Nao); // the day-01 question only
    Ds().Edit();
    Set("UTILCENTROCUSTO", "1");
    Set("INICIOUTILCENTROCUSTO", D(2024, 2, 1));
    Set("UTILIZARATEIOGERENCIAL", "1");
    Set("UTILLOCALFISICO", "1");
    Set("INICIOUTILLOCALFISICO", D(2024, 2, 1));
    EXPECT_EQ(Gravar(), "");
    // Comparing the whole list shows both that the day-01 question was asked and that no question
    // about charges came with it.
    ASSERT_EQ(Ui.Texts(), std::vector<std::string>{PerguntaDia});
    FCfg.reset();

    // Outside interactive use and in an import: switching off neither asks about the charges nor
    // about day 01.
    auto cfg = Cfg();
    // Set before opening, and no form is created. The row is the one saved above, with both
    // switches on, so turning them off here would ask in interactive use.
    cfg->SetImportacao(true);
    cfg->Open();
    auto& ds = cfg->nClientDataSet();
    ds.Edit();
    ds.FieldByName("UTILCENTROCUSTO").SetValue("0");
    ds.FieldByName("UTILLOCALFISICO").SetValue("0");
    ds.Post();
    // The one interaction is still the day-01 question of the first half.
    EXPECT_EQ(Ui.Interactions().size(), 1u);
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "UTILCENTROCUSTO", "").AsString(), "0");
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAINICIALEXERC", "").AsDate(), D(2024, 1, 15));
}

TEST_F(ValidarDado, ChargeControlMayNotChangeOnceLegacyPeriodsWereCalculated) {
    const std::string recusa =
        "É impossível alterar o controle do encargo em períodos apurados!\r\n"
        "Para poder efetuar está operação, limpe todos todos os períodos apurados e tente novamente";
    // Company 2 has a configuration row but no calculated period, and serves as the counterpart
    // further down.
    InserirCfgEmpresaPat(2);
    InserirPeriodoApurado(1);
    Abrir();
    Ds().Edit();
    Set("CONTROLEENCARGO", "2");
    EXPECT_EQ(Gravar(), "CONTROLEENCARGO");
    EXPECT_EQ(FMensagem, recusa);
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "CONTROLEENCARGO", "CODIGOEMPRESA = 1").AsString(), "1");
    // Saving something else, with the control as it was, goes through.
    Set("CONTROLEENCARGO", "1");
    // The refused save left the row in edit state, so no new Edit is needed. With the control back
    // at its stored "1", the calculated period no longer stands in the way.
    Set("USANUMERACAOAUTO", "1");
    EXPECT_EQ(Gravar(), "");
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "USANUMERACAOAUTO", "CODIGOEMPRESA = 1").AsString(), "1");

    // A company without calculated periods changes it freely.
    ASSERT_TRUE(Ds().Locate("CODIGOEMPRESA", Value(2)));
    Ds().Edit();
    Set("CONTROLEENCARGO", "2");
    EXPECT_EQ(Gravar(), "");

    // A new row counts as a change.
    InserirPeriodoApurado(3);
    // The company has to be switched before the register is created. Company 3 has a calculated
    // period but no configuration row, so its form opens on an insertion.
    SetEmpresa(3);
    auto nova = Cfg();
    nova->CriarForm();
    auto& ds = nova->nClientDataSet();
    ASSERT_EQ(ds.State(), TnDataSetState::Insert);
    // The year starts on day 01 and ends later, so neither the day question nor the end check
    // steps in. The charge control is not set by the test, yet it is the field refused.
    ds.FieldByName("DATAINICIALEXERC").SetValue(D(2024, 1, 1));
    ds.FieldByName("DATAFINALEXERC").SetValue(D(2024, 12, 31));
    ds.FieldByName("USACONTROLEGRUPO").SetValue("0");
    ds.FieldByName("TIPOCONTABILIZACAO").SetValue(1);
    try {
        ds.Post();
        // Without this line a save that goes through would pass unnoticed. Gravar cannot be used
        // here, as it works on FCfg and not on this second register.
        ADD_FAILURE() << "saved over calculated periods";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "CONTROLEENCARGO");
    }
    EXPECT_FALSE(Db().PegarTemRegistro("CFGEMPRESAPAT", "CODIGOEMPRESA", "CODIGOEMPRESA = 3"));
}

} // namespace
} // namespace ovex::test
