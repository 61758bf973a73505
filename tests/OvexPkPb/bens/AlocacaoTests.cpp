// The allocation page inside the asset register: its suggestions and running totals, the totals
// question, its refusals, and the charge and credit regeneration kept in the row's transaction.
#include "kestro/core/Text.h"
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"
#include "pack/bens/RegeneracaoBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace ovex::test {
namespace {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::Value;
using kestro::ui::Botao;
using testing::Contains;

// The tests work on the allocation page found inside the asset register, not on a register of its
// own. Assets come from InserirBem with 10 units, 1,000.00 and the acquisition date 10/03/2024
// unless a test changes a column.
class Alocacao : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        // Type 2 is analytic and 1 synthetic, here and in the two lists below. Each list has one
        // of both, so a refusal case just swaps the code.
        for (auto [conta, tipo] : {std::pair{1231LL, 2}, std::pair{1200LL, 1}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"TIPOCONTA", tipo}});
        for (auto [centro, tipo] : {std::pair{5LL, 2}, std::pair{6LL, 1}})
            Inserir("CENTROCUSTO",
                    {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", Value(centro)}, {"TIPOCENTROCUSTO", tipo}});
        for (auto [local, tipo] : {std::pair{8LL, 2}, std::pair{9LL, 1}})
            Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOLOCALFISICO", Value(local)},
                                    {"TIPOLOCALFISICO", tipo},
                                    {"CLASSIFLOCALFISICO", "1"},
                                    {"DESCRLOCALFISICO", "L"}});
    }

public:
    // The page of asset `codigo`, as the register shows it.
    kestro::TnDMClientDataSet& Pagina(long long codigo) {
        kestro::TnDMClientDataSet& cad = CadastroComForm();
        // The register must stand on the asset first, because its pages show and fill in the rows
        // of the current one.
        EXPECT_TRUE(cad.nClientDataSet().Locate("CODIGOBEM", Value(codigo)));
        auto& bem = dynamic_cast<pack::IOvexCadastroBem&>(cad);
        for (pack::TOvexDMPatBemDetalhe* pagina : bem.Detalhes())
            if (kestro::SameText(pagina->ClassName(), "TOvexDMPATBEMCONTACONTABIL")) return *pagina;
        // The failure is recorded and the first page returned, since a reference has to be bound
        // to something.
        ADD_FAILURE() << "a página de alocação não foi criada";
        return *bem.Detalhes().front();
    }
    pack::TOvexDMPatBemDetalhe& Detalhe(kestro::TnDMClientDataSet& p) {
        return dynamic_cast<pack::TOvexDMPatBemDetalhe&>(p);
    }
    // A new row filled as a person would, the suggestions taken.
    static void Nova(kestro::TnDMClientDataSet& p, double valor) {
        // The row is left unsaved so that the caller can change it or queue an answer before Post.
        // The quantity follows the asset's unit price of 100.00: a value of 600 gives 6 units.
        TnClientDataSet& ds = p.nClientDataSet();
        ds.Append();
        ds.FieldByName("CODIGOESTAB").SetValue(1);
        ds.FieldByName("CONTACTB").SetValue(Value(1231LL));
        // The start date is not typed but taken from the suggestion, which is the asset's
        // acquisition date.
        p.CampoEnter("DATAINICIAL");
        ds.FieldByName("QUANTIDADE").SetValue(valor / 100);
        ds.FieldByName("VALOR").SetValue(valor);
    }
};

TEST_F(Alocacao, SuggestsTheStartDateAndWhatIsLeftOfQuantityAndValue) {
    InserirBem(101, 1, 15, 0);
    kestro::TnDMClientDataSet& p = Pagina(101);
    TnClientDataSet& ds = p.nClientDataSet();
    ds.Append();
    // The asset's key is filled in by the page on Append, without the test setting it.
    EXPECT_EQ(ds.FieldByName("CODIGOBEM").AsInteger(), 101);
    p.CampoEnter("DATAINICIAL");
    EXPECT_EQ(ds.FieldByName("DATAINICIAL").AsDate(), D(2024, 3, 10));
    p.CampoEnter("QUANTIDADE");
    EXPECT_DOUBLE_EQ(ds.FieldByName("QUANTIDADE").AsFloat(), 10.0);
    p.CampoEnter("VALOR");
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALOR").AsFloat(), 1000.0);
    ds.Cancel();

    // With 4 units already allocated on the acquisition date, 6 are left; a later row (opened by
    // a movement) does not count.
    Ctx().DestruirDM("TOvexDMPATBEM");
    // The register was destroyed before these rows are written, so the next Pagina builds a new
    // one that reads them. References to the old page are not used again.
    InserirAlocacao(1, 101, 1, 4, 400);
    InserirAlocacao(2, 101, 2, 3, 300, {{"DATAINICIAL", D(2024, 6, 1)}, {"CODIGOORIGEM", Value(1LL)}});
    kestro::TnDMClientDataSet& p2 = Pagina(101);
    TnClientDataSet& ds2 = p2.nClientDataSet();
    ds2.Append();
    p2.CampoEnter("QUANTIDADE");
    // 10 - 4 = 6. Were the movement's row of 3 units counted too, the suggestion would be 3.
    EXPECT_DOUBLE_EQ(ds2.FieldByName("QUANTIDADE").AsFloat(), 6.0);
    p2.CampoEnter("VALOR");
    EXPECT_DOUBLE_EQ(ds2.FieldByName("VALOR").AsFloat(), 600.0);
    ds2.Cancel();
}

// A zero in the asset counts as no figure at all: the field stays null instead of receiving 0.
TEST_F(Alocacao, AssetWithoutQuantityOrValueGetsNoSuggestionOfThem) {
    InserirBem(101, 1, 15, 0, {{"QUANTIDADE", 0.0}});
    InserirBem(102, 1, 16, 0, {{"VALOR", 0.0}});
    kestro::TnDMClientDataSet& p = Pagina(101);
    p.nClientDataSet().Append();
    p.CampoEnter("QUANTIDADE");
    EXPECT_TRUE(p.nClientDataSet().FieldByName("QUANTIDADE").IsNull());
    p.nClientDataSet().Cancel();
    Ctx().DestruirDM("TOvexDMPATBEM");
    kestro::TnDMClientDataSet& q = Pagina(102);
    q.nClientDataSet().Append();
    q.CampoEnter("QUANTIDADE");
    // The two suggestions are independent: an asset with no value still has its 10 units proposed.
    EXPECT_DOUBLE_EQ(q.nClientDataSet().FieldByName("QUANTIDADE").AsFloat(), 10.0);
    q.CampoEnter("VALOR");
    EXPECT_TRUE(q.nClientDataSet().FieldByName("VALOR").IsNull());
    q.nClientDataSet().Cancel();
}

TEST_F(Alocacao, TotalsDifferentFromTheAssetAreConfirmedOrTheSaveIsDroppedSilently) {
    InserirBem(101, 1, 15, 0);
    kestro::TnDMClientDataSet& p = Pagina(101);
    TnClientDataSet& ds = p.nClientDataSet();
    // 600.00 of the asset's 1,000.00, which brings the question about smaller totals.
    Nova(p, 600);
    Ui.AnswerButton(Botao::Nao);
    // The refusal by the person is raised as EAbort, with no message of its own. The row stays in
    // insert state, so the second Post below saves the same row without typing it again.
    EXPECT_THROW(ds.Post(), kestro::EAbort);
    EXPECT_EQ(ds.State(), TnDataSetState::Insert);
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL"), 0);
    Ui.AnswerButton(Botao::Sim);
    ds.Post();
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEM = 101 and VALOR = 600"), 1);
    EXPECT_EQ(Ui.Texts().back(),
              "O valores lançados são menores que o valor total do Bem! Confirma valores?");
    // PodeFecharCadastro just tells whether the totals agree and uses up no answer;
    // onCloseQueryEvent is the one that asks.
    EXPECT_FALSE(Detalhe(p).PodeFecharCadastro());
    Ui.AnswerButton(Botao::Nao);
    EXPECT_FALSE(Detalhe(p).onCloseQueryEvent()); // stays open unless the person accepts the totals

    // 600 + 500 = 1,100, now above the asset's value, so the other text is expected.
    Nova(p, 500);
    Ui.AnswerButton(Botao::Sim);
    ds.Post();
    EXPECT_EQ(Ui.Texts().back(),
              "O valores lançados são maiores que o valor total do Bem! Confirma valores?");

    // Back to the asset's value, compared in cents: a tenth of a cent is no difference.
    const std::size_t perguntas = Ui.Texts().size();
    // The current row is the one of 500.00. At 399.999 the sum is 999.999, which is 1,000.00 in
    // cents. The quantities now add up to 11 against the asset's 10, and still no question is
    // expected, so it is the value that is compared.
    ds.Edit();
    ds.FieldByName("VALOR").SetValue(399.999);
    ds.Post();
    // No new text means that no question was asked. No answer was queued for this save either.
    EXPECT_EQ(Ui.Texts().size(), perguntas);
    EXPECT_TRUE(Detalhe(p).PodeFecharCadastro());
    EXPECT_TRUE(Detalhe(p).onCloseQueryEvent());
}

// One way of spoiling a row that would otherwise be saved, with the refusal it must meet. Nome
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CasoRecusa {
    const char* Nome;
    std::function<void(TnClientDataSet&)> Alterar;
    const char* Campo; // "" when not tied to a field
    const char* Mensagem;
};

class RecusaAlocacao : public Alocacao, public testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaAlocacao, RefusesAndWritesNothing) {
    // Set before the page is opened, so that it treats the centre and location as required; one of
    // the cases depends on that.
    Db().ExecutarSQLDireto(
        "update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', UTILLOCALFISICO = '1' where CODIGOEMPRESA = 1");
    InserirBem(101, 1, 15, 0);
    kestro::TnDMClientDataSet& p = Pagina(101);
    EXPECT_TRUE(p.CampoObrigatorio("CODIGOCENTROCUSTO"));
    EXPECT_TRUE(p.CampoObrigatorio("CODIGOLOCALFISICO"));
    // The value equals the asset's and every required field is filled, so the change made by the
    // case is the one thing wrong.
    Nova(p, 1000);
    TnClientDataSet& ds = p.nClientDataSet();
    ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Value(5LL));
    ds.FieldByName("CODIGOLOCALFISICO").SetValue(Value(8LL));
    // Runs last, over the good values, so that nothing afterwards puts them back.
    GetParam().Alterar(ds);
    try {
        ds.Post();
        FAIL() << "saved";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), GetParam().Campo);
        EXPECT_STREQ(e.what(), GetParam().Mensagem);
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(GetParam().Campo, "");
        EXPECT_STREQ(e.what(), GetParam().Mensagem);
    }
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL"), 0);
}

// Makes a change that sets one field. The captures are copies, as the function is kept in the case
// and called long after this one has returned; `campo` is a bare pointer and must be a literal.
auto Com(const char* campo, Value valor) {
    return [campo, valor](TnClientDataSet& ds) { ds.FieldByName(campo).SetValue(valor); };
}

// The wrong date is just one day after the acquisition, as the rule asks for the same day. An
// account that does not exist gets the same message as a synthetic one. An empty Value clears the
// centre that the configuration requires.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaAlocacao,
    testing::Values(
        CasoRecusa{"DiaSeguinteAAquisicao", Com("DATAINICIAL", D(2024, 3, 11)), "",
                   "A data inicial deve ser igual a data de aquisição do Bem!"},
        CasoRecusa{"ValorZero", Com("VALOR", 0.0), "VALOR", "Valor do item deve ser maior que zero."},
        CasoRecusa{"ContaSintetica", Com("CONTACTB", Value(1200LL)), "CONTACTB",
                   "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"},
        CasoRecusa{"ContaInexistente", Com("CONTACTB", Value(4444LL)), "CONTACTB",
                   "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!"},
        CasoRecusa{"CentroSintetico", Com("CODIGOCENTROCUSTO", Value(6LL)), "CODIGOCENTROCUSTO",
                   "Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!"},
        CasoRecusa{"LocalSintetico", Com("CODIGOLOCALFISICO", Value(9LL)), "CODIGOLOCALFISICO",
                   "Local inválido!\n\rO local informado deve ser do tipo analítico!"},
        CasoRecusa{"CentroObrigatorio", Com("CODIGOCENTROCUSTO", Value()), "CODIGOCENTROCUSTO",
                   "Campo \"Centro de Custo\" é obrigatório"}),
    [](const testing::TestParamInfo<CasoRecusa>& info) { return std::string(info.param.Nome); });

TEST_F(Alocacao, RowsOfAMovedAssetAndRowsMadeByMovementsCannotBeEdited) {
    InserirBem(101, 1, 15, 0);
    InserirBem(102, 1, 16, 0);
    InserirAlocacao(1, 101, 1, 10, 1000);
    // CODIGOORIGEM marks a row as made by a movement. This alone closes the row to editing, as
    // asset 102 has no write-off.
    InserirAlocacao(2, 102, 1, 10, 1000, {{"CODIGOORIGEM", Value(99LL)}});
    // The operation that the write-off below refers to through CODIGOCONTROLEBAIXA.
    Inserir("PATCONTROLEOPERACAO",
            {{"CODIGOCONTROLEOPERACAO", Value(1LL)}, {"DATAOPERACAO", D(2024, 3, 10)}});
    // A write-off on the acquisition day itself counts: any movement freezes the allocation.
    Inserir("PATBAIXABEMCONTACONTABIL", {{"CODIGOBAIXABEMCONTACONTABIL", Value(1LL)},
                                         {"CODIGOCONTROLEBAIXA", Value(1LL)},
                                         {"CODIGOBEMCONTACONTABIL", Value(1LL)},
                                         {"DATABAIXA", D(2024, 3, 10)},
                                         {"QUANTIDADE", 1.0},
                                         {"VALOR", 100.0},
                                         {"TIPOBAIXA", 2}});
    const std::pair<long long, const char*> casos[] = {
        {101, "Não é possível alterar as informações pois o bem possui movimentações após a data inicial da "
              "alocação."},
        {102, "Não é permitido alterar as informações de alocações geradas automaticamente!"}};
    for (const auto& [bem, mensagem] : casos) {
        // The register is built anew for each asset, so neither pass inherits the state of the
        // other.
        Ctx().DestruirDM("TOvexDMPATBEM");
        kestro::TnDMClientDataSet& p = Pagina(bem);
        try {
            p.nClientDataSet().Edit();
            ADD_FAILURE() << bem << " edited";
        } catch (const kestro::Exception& e) {
            EXPECT_STREQ(e.what(), mensagem);
        }
        // The refusal comes from Edit itself, before any field can be changed, and the dataset
        // must not be left half open.
        EXPECT_EQ(p.nClientDataSet().State(), TnDataSetState::Browse);
    }
}

TEST_F(Alocacao, PostedPeriodsFreezeTheAllocationsOfAConfiguredAssetOnly) {
    InserirBem(101, 1, 15, 0);
    InserirBem(102, 1, 16, 0);
    InserirAlocacao(1, 101, 1, 10, 1000);
    InserirAlocacao(2, 102, 1, 10, 1000);
    // Asset 101 alone gets a configuration; 102 has the same kind of allocation without one and
    // serves as the contrast.
    InserirCfgBem(1, 101, 1, D(2024, 3, 10));
    Contabilizar(1, 1, D(2024, 3, 31));
    // The charges are regenerated by an empty function, so the outcome depends on the check of
    // posted periods and not on the calculation.
    pack::RegeneracaoBem(Ctx()).SetRegerarEncargos([](kestro::app::Context&, std::int64_t, kestro::Date) {});
    kestro::TnDMClientDataSet& p = Pagina(101);
    p.nClientDataSet().Edit();
    // Unlike a row with movements, this one does open for editing; the refusal comes when the
    // change is saved.
    p.nClientDataSet().FieldByName("CODIGOESTAB").SetValue(2);
    try {
        p.nClientDataSet().Post();
        FAIL() << "changed a posted allocation";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Não é permitido alterar a alocação pois existem períodos contabilizados!");
    }
    p.nClientDataSet().Cancel();
    // Without a configuration there are no charges to protect.
    Ctx().DestruirDM("TOvexDMPATBEM");
    kestro::TnDMClientDataSet& q = Pagina(102);
    q.nClientDataSet().Edit();
    q.nClientDataSet().FieldByName("CODIGOESTAB").SetValue(2);
    q.nClientDataSet().Post();
    // The change of branch reached the table, so the posted period did not hold back asset 102.
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEMCONTACONTABIL = 2 and CODIGOESTAB = 2"), 1);
}

// A hook stands in for the charge regeneration and notes what it sees when called. It fails the
// first time and succeeds the second, on the same row.
TEST_F(Alocacao, RegenerationRunsInTheRowsTransactionAndItsFailureLeavesNothingWritten) {
    InserirBem(101, 1, 15, 0);
    InserirCfgBem(1, 101, 1, D(2024, 3, 10));
    struct Chamada {
        std::int64_t Bem;
        kestro::Date Data;
        bool EmTransacao;
        long long Linhas;
    };
    std::vector<Chamada> chamadas;
    bool falhar = true;
    // The hook refers to variables of this test, so it must not be called once the test has ended.
    pack::RegeneracaoBem(Ctx()).SetRegerarEncargos(
        [&](kestro::app::Context& ctx, std::int64_t bem, kestro::Date data) {
            // The call is noted before the failure is thrown, which is why the refused attempt
            // counts too. The rows are counted through the same database object that is writing
            // them, so one not yet committed is seen.
            chamadas.push_back({bem, data, ctx.Db().InTransaction(),
                                ctx.Db().PegarValorCampo("PATBEMCONTACONTABIL", "count(*)", "").AsInteger()});
            if (falhar) throw kestro::Exception("Problemas ao regerar encargos");
        });
    kestro::TnDMClientDataSet& p = Pagina(101);
    Nova(p, 1000);
    EXPECT_THROW(p.nClientDataSet().Post(), kestro::Exception);
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL"), 0);
    // The person keeps what was typed: the row is gone from the table but still being inserted on
    // the page, and the Post below sends it again.
    EXPECT_EQ(p.nClientDataSet().State(), TnDataSetState::Insert);

    falhar = false;
    p.nClientDataSet().Post();
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEM = 101"), 1);
    // One call for the failed attempt and one for the good one, so a save regenerates the charges
    // once.
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[1].Bem, 101);
    EXPECT_EQ(chamadas[1].Data, D(2024, 3, 10));
    EXPECT_TRUE(chamadas[1].EmTransacao);
    EXPECT_EQ(chamadas[1].Linhas, 1); // the row is already there, not yet committed
}

// The hook notes the asset of each call, so the list shows both who was regenerated and how often.
TEST_F(Alocacao, CreditsAreRegeneratedOnlyForAnAssetWithACreditConfiguration) {
    InserirBem(101, 1, 15, 0);
    InserirBem(102, 1, 16, 0);
    std::vector<std::int64_t> creditos;
    pack::RegeneracaoBem(Ctx()).SetRegerarCreditosDacon(
        [&](kestro::app::Context&, std::int64_t bem, kestro::Date) { creditos.push_back(bem); });
    // Only asset 102 has a credit configuration.
    Inserir("PATCFGDACON", {{"CODIGOBEM", Value(102LL)}});
    for (long long bem : {101LL, 102LL}) {
        kestro::TnDMClientDataSet& pagina = Pagina(bem);
        pagina.nClientDataSet().Append();
        pagina.nClientDataSet().FieldByName("CODIGOESTAB").SetValue(2);
        pagina.nClientDataSet().FieldByName("CONTACTB").SetValue(Value(1231LL));
        pagina.CampoEnter("DATAINICIAL");
        // Asset 101 gets 1 unit for 1.00, far from its 1,000.00, and 102 exactly its 10 units and
        // 1,000.00. The totals question can therefore come up for the first but must not keep it
        // from being saved.
        pagina.nClientDataSet().FieldByName("QUANTIDADE").SetValue(bem == 101 ? 1.0 : 10.0);
        pagina.nClientDataSet().FieldByName("VALOR").SetValue(bem == 101 ? 1.0 : 1000.0);
        Ui.AnswerButton(Botao::Sim).AnswerButton(Botao::Sim); // totals above the asset's, if asked
        pagina.nClientDataSet().Post();
    }
    // Both rows are saved, yet just one call is expected, for the asset with the configuration.
    EXPECT_EQ(creditos, (std::vector<std::int64_t>{102}));
}

} // namespace
} // namespace ovex::test

namespace ovex::test {
namespace {

// No hook is set here, so the regeneration runs as the package provides it, from the saved row to
// the charge table.
TEST_F(Alocacao, SavedRowHasTheAssetsChargesWrittenByThePackage) {
    InserirBem(101, 1, 15, 0);
    // The configuration runs from the acquisition day to the end of 2024 at 12 %, which gives the
    // regeneration months to write charges for.
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Value(1LL)},
                          {"CODIGOEMPRESA", 1},
                          {"CODIGOBEM", Value(101LL)},
                          {"TIPODEPRECIACAO", 1},
                          {"DATAINICIAL", D(2024, 3, 10)},
                          {"DATAFINAL", D(2024, 12, 31)},
                          {"PERCENTUALENCARGO", 12.0}});
    kestro::TnDMClientDataSet& p = Pagina(101);
    // The full value of the asset, so that no totals question stands between the save and the
    // charges.
    Nova(p, 1000);
    p.nClientDataSet().Post();
    // It is enough that charges exist; their number and amounts are not checked here.
    EXPECT_GT(Contar("PATENCCONTACONTABIL", "CODIGOBEM = 101"), 0);
}

} // namespace
} // namespace ovex::test
