// The depreciation configuration page as the asset register shows it: its field rules, its
// checks and questions, and the end dates, corporate values and charges written with the row.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"
#include "pack/encargos/Reavaliacao.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::TnDMClientDataSet;
using kestro::Value;
using kestro::ui::Botao;
using testing::HasSubstr;

// Every test starts from the same asset and works through the page as the screen does: Pagina
// finds the page, Nova or LinhaReta leaves a filled row in edit, Salvar posts it, and the outcome
// is then read from the tables with Ler and Contar, not from the page.
class CfgBem : public BemFixture {
protected:
    // The base setup runs first, so the rows below are inserted on top of what it prepares.
    void SetUp() override {
        BemFixture::SetUp();
        // Asset 101: 1,000.00 acquired on 10/03/2024, allocated 600 + 400 on two branches.
        InserirBem(101, 1, 15, 0);
        // The arguments are allocation key, asset, branch, quantity and value: 6 + 4 units and 600
        // + 400 make up the whole asset. The tests read the allocations back by keys 1 and 2.
        InserirAlocacao(1, 101, 1, 6, 600);
        InserirAlocacao(2, 101, 2, 4, 400);
    }

    // Opens the register, moves it to the asset so that its detail pages follow, and picks the
    // configuration page out of them by class name. The reference is to the register's own page,
    // not a copy.
    TnDMClientDataSet& Pagina(long long codigo = 101) {
        TnDMClientDataSet& cad = CadastroComForm();
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(cad.nClientDataSet().Locate("CODIGOBEM", Value(codigo)));
        for (pack::TOvexDMPatBemDetalhe* p : dynamic_cast<pack::IOvexCadastroBem&>(cad).Detalhes())
            if (p->ClassName() == "TOvexDMPATCFGBEM") return *p;
        // There is no page to return a reference to here, so the test ends with an exception.
        throw std::logic_error("no configuration page");
    }
    // A new row as a person fills it.
    static void Nova(TnDMClientDataSet& p, int metodo, const kestro::db::NamedParams& campos) {
        // Leaves the new row in edit without posting it; the caller has to post or cancel it.
        TnClientDataSet& ds = p.nClientDataSet();
        ds.Append();
        // The method goes in before the other values because changing it clears the fields the new
        // method does not use. Set the other way round, a useful life given first could be lost.
        ds.FieldByName("TIPODEPRECIACAO").SetValue(metodo);
        // The start date field is entered before the values are applied, so a DATAINICIAL among
        // the given fields replaces a suggested one. A test that gives none works with the
        // suggestion, 10/03/2024 for asset 101.
        p.CampoEnter("DATAINICIAL");
        for (const auto& c : campos) ds.FieldByName(c.Name).SetValue(c.Val);
    }
    // Method 2 with 1000.00, no residual value and a life of 10, which the charges show to be
    // months: 1000 / 10 = 100.00 each. The extra fields are applied last, so a name repeated there
    // overrides the default.
    static void LinhaReta(TnDMClientDataSet& p, const kestro::db::NamedParams& extra = {}) {
        kestro::db::NamedParams campos{{"VALORSOCIETARIO", 1000.0}, {"VALORRESIDUAL", 0.0}, {"VIDAUTIL", 10}};
        campos.insert(campos.end(), extra.begin(), extra.end());
        Nova(p, 2, campos);
    }
    // Reads the value written on one allocation from its table, by the allocation's key.
    double ValorSocietario(int alocacao) {
        return Ler("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEMCONTACONTABIL = " + std::to_string(alocacao))
            .AsFloat();
    }
    // Turns the outcome of a Post into text: empty when it went through, the message when it was
    // refused. Only kestro::Exception is caught; another exception type goes on to the test. After
    // a refusal the row is still in edit, so the caller can answer differently and save again, or
    // must cancel it.
    std::string Salvar(TnDMClientDataSet& p) {
        try {
            p.nClientDataSet().Post();
        } catch (const kestro::Exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(CfgBem, BotaoReavaliarPedeOsDadosDaReavaliacaoDoBemDaLinha) {
    TnDMClientDataSet& p = Pagina();
    ASSERT_TRUE(p.nClientDataSet().Active());
    kestro::TnFrmCadastro& form = p.CriarForm();
    // The toolbar list knows the action by its act name, while the control on the form is looked
    // up further down by the matching btn name.
    const kestro::app::TnAction* botao = form.ToolButtons().FindByName("actReavaliar");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->Caption, "Reavaliar");
    EXPECT_EQ(form.ToolButtonHint(0), "Cadastrar uma reavaliação mais atual para o bem");
    EXPECT_EQ(botao->ImageIndex, 10);
    EXPECT_EQ(botao->ShortCut, "Ctrl+R");
    EXPECT_NE(form.Find("btnReavaliar"), nullptr);

    // Without a fair value nothing is asked: the refusal says what to do.
    try {
        form.Executar("actReavaliar");
        ADD_FAILURE() << "nada foi recusado";
    } catch (const kestro::Exception& e) {
        EXPECT_EQ(std::string(e.what()), pack::MsgSemConfiguracaoJusta);
    }
    // Checks the order as well as the refusal: the missing fair value has to be noticed before a
    // dialog opens.
    EXPECT_TRUE(Ui.Interactions().empty());

    // With one, the person gives up at the dialog: nothing written.
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", 901}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", 101}, {"TIPODEPRECIACAO", 2},
                          {"TIPOCONFIGURACAO", 2}, {"DATAINICIAL", kestro::Date::FromYMD(2024, 3, 10)},
                          {"VALORSOCIETARIO", 1000.0}, {"VALORRESIDUAL", 0.0}, {"VIDAUTIL", 10}});
    // The row was inserted straight into the table, so the page has to read again before the
    // action can find it.
    p.Refresh(0);
    const long long antes = Ler("PATCFGBEM", "count(*)", "CODIGOBEM = 101").AsInteger();
    // The answer is prepared before the action runs, because the dialog asks for it while Executar
    // is still under way.
    Ui.AnswerCancel();
    form.Executar("actReavaliar");
    ASSERT_EQ(Ui.Interactions().size(), 1u);
    EXPECT_EQ(Ui.Interactions()[0].FText, "Informações para Reavaliação");
    EXPECT_EQ(Ler("PATCFGBEM", "count(*)", "CODIGOBEM = 101").AsInteger(), antes);
}

// The same account gives 10 % in company 1 and 20 % in company 2, so the suggested rate tells
// which company the page is working with.
TEST_F(CfgBem, RefreshLeTambemAEmpresaEmUso) {
    // The allocations' account carries a different rate in each company's chart.
    for (auto [empresa, taxa] : {std::pair{1, 10.0}, std::pair{2, 20.0}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", Value(1231LL)}, {"TAXAENCARGO", taxa}});
    TnDMClientDataSet& p = Pagina();
    // Opens a row with no rate, enters the rate field and reads what the page put there. The row
    // is cancelled each time, so the second call starts clean and nothing is written.
    auto sugerida = [&] {
        Nova(p, 1, {});
        p.CampoEnter("PERCENTUALENCARGO");
        const double taxa = p.nClientDataSet().FieldByName("PERCENTUALENCARGO").AsFloat();
        p.nClientDataSet().Cancel();
        return taxa;
    };
    EXPECT_DOUBLE_EQ(sugerida(), 10);
    // The person switches to company 2: the page's refresh moves its suggestions and checks along.
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "2");
    p.Refresh(0);
    EXPECT_DOUBLE_EQ(sugerida(), 20);
}

TEST_F(CfgBem, SemBotaoReavaliarNaInstalacaoWeb) {
    // The flag is set before the page and its form are created, since the toolbar is checked on
    // the form as it was built.
    Ctx().GetGlobals().SetEhCloud(true);
    TnDMClientDataSet& p = dynamic_cast<TnDMClientDataSet&>(Ctx().CriarDM("TOvexDMPATCFGBEM"));
    EXPECT_EQ(p.CriarForm().ToolButtons().Count(), 0u);
}

TEST_F(CfgBem, MetodoHabilitaELimpaOsCamposQueUsa) {
    TnDMClientDataSet& p = Pagina();
    TnClientDataSet& ds = p.nClientDataSet();
    // Gives the fields a value first, so that finding them null after the change of method proves
    // they were cleared. The residual value of 0.0 counts as filled.
    LinhaReta(p, {{"UNIDADEMEDIDA", "UN"}});
    ds.FieldByName("TIPODEPRECIACAO").SetValue(1);
    EXPECT_TRUE(p.CampoObrigatorio("PERCENTUALENCARGO"));
    for (const char* campo : {"VIDAUTIL", "VALORRESIDUAL", "UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES",
                              "PRODUCAOTOTALUNIDADES", "TIPOCONFIGURACAO"})
        EXPECT_FALSE(p.EstadoCampo(campo).Enabled) << campo;
    // Only three of the six disabled fields are checked for null: the two production fields were
    // never filled, and the configuration type keeps its value.
    for (const char* campo : {"VIDAUTIL", "VALORRESIDUAL", "UNIDADEMEDIDA"})
        EXPECT_TRUE(ds.FieldByName(campo).IsNull()) << campo;
    EXPECT_FALSE(ds.FieldByName("TIPOCONFIGURACAO").IsNull()); // never cleared

    // The rate needs a value here for the same reason: the change to method 4 must have something
    // to clear.
    ds.FieldByName("PERCENTUALENCARGO").SetValue(10.0);
    ds.FieldByName("TIPODEPRECIACAO").SetValue(4);
    EXPECT_TRUE(ds.FieldByName("PERCENTUALENCARGO").IsNull());
    for (const char* campo : {"UNIDADEMEDIDA", "PRODUCAOMENSALUNIDADES", "PRODUCAOTOTALUNIDADES", "VALORRESIDUAL"})
        EXPECT_TRUE(p.CampoObrigatorio(campo)) << campo;
    EXPECT_FALSE(p.EstadoCampo("VIDAUTIL").Enabled);
    // Fair value: no residual value, and the value reads as the fair one.
    ds.FieldByName("TIPOCONFIGURACAO").SetValue(2);
    EXPECT_FALSE(p.EstadoCampo("VALORRESIDUAL").Enabled);
    EXPECT_EQ(ds.FieldByName("VALORSOCIETARIO").DisplayLabel(), "Valor Justo");
    ds.Cancel();
}

TEST_F(CfgBem, GravarEscreveALinhaOsValoresSocietariosEOsEncargosJuntos) {
    TnDMClientDataSet& p = Pagina();
    LinhaReta(p);
    EXPECT_EQ(p.nClientDataSet().FieldByName("DATAINICIAL").AsDate(), D(2024, 3, 10));
    ASSERT_EQ(Salvar(p), "");
    EXPECT_EQ(Contar("PATCFGBEM", "CODIGOBEM = 101 and TIPODEPRECIACAO = 2"), 1);
    // The row's 1000.00 is shared by the allocations' own values: 600 of 1000 for the first and
    // 400 of 1000 for the second.
    EXPECT_DOUBLE_EQ(ValorSocietario(1), 600);
    EXPECT_DOUBLE_EQ(ValorSocietario(2), 400);
    // 100.00 a month for ten months, split 60/40 over the two branches.
    EXPECT_DOUBLE_EQ(Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 101 and TIPOENCARGO = 1").AsFloat(), 1000);
    // March takes a whole month's charge although the row starts on the 10th: 1000 / 10 = 100.00,
    // and the second branch's 40 % of it is 40.00.
    EXPECT_DOUBLE_EQ(
        Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 101 and CODIGOESTAB = 2 and DATAFINAL = '2024-03-31'")
            .AsFloat(),
        40);

    // A later fiscal row closes nothing of the corporate one; a second fiscal one closes the first.
    Nova(p, 1, {{"PERCENTUALENCARGO", 10.0}});
    Ui.AnswerButton(Botao::Sim); // a "Normal" asset with both books becomes "Fiscal/Societária"
    ASSERT_EQ(Salvar(p), "");
    EXPECT_EQ(Ler("PATBEM", "TIPOLANCAMENTOCONTABIL", "CODIGOBEM = 101").AsInteger(), 4);
    Nova(p, 1, {{"PERCENTUALENCARGO", 20.0}, {"DATAINICIAL", D(2025, 1, 1)}});
    ASSERT_EQ(Salvar(p), "");
    // The first fiscal row ends on the day before the second one starts: 01/01/2025 gives
    // 31/12/2024.
    EXPECT_EQ(Ler("PATCFGBEM", "DATAFINAL", "CODIGOBEM = 101 and PERCENTUALENCARGO = 10").AsDate(), D(2024, 12, 31));
    EXPECT_TRUE(Ler("PATCFGBEM", "DATAFINAL", "CODIGOBEM = 101 and TIPODEPRECIACAO = 2").IsNull());
}

// Each refusal leaves the row in edit and writes nothing.
TEST_F(CfgBem, RecusasDaGravacao) {
    // The one existing row every case is judged against: method 2, starting on 01/06/2024.
    InserirCfgBem(50, 101, 2, D(2024, 6, 1));
    Db().ExecutarSQLDireto("update PATCFGBEM set VALORSOCIETARIO = 1000, VIDAUTIL = 10 where CODIGOCFGBEM = 50");
    struct Caso {
        const char* Nome;
        int Metodo;
        kestro::db::NamedParams Campos;
        const char* Mensagem;
    };
    // Cases without a DATAINICIAL keep the suggested 10/03/2024, which is how the second one comes
    // to lie before the existing 01/06/2024. The last one uses type 2 and fails on its quantities
    // alone, 200 a month against a capacity of 100.
    const Caso casos[] = {
        {"mesma data, forma e tipo", 2, {{"DATAINICIAL", D(2024, 6, 1)}, {"VALORSOCIETARIO", 1000.0}, {"VIDAUTIL", 10}},
         "Existe uma configuração para esta forma de depreciação/Configuração na data informada!"},
        {"data anterior à existente", 2, {{"VALORSOCIETARIO", 1000.0}, {"VIDAUTIL", 10}},
         "Existe uma configuração para esta forma de depreciação em uma data superior a informada!"},
        {"outra forma societária", 3, {{"VALORSOCIETARIO", 1000.0}, {"VIDAUTIL", 10}},
         "Só é permitido um tipo de configuração societária por bem!"},
        {"mesma forma societária depois", 2,
         {{"DATAINICIAL", D(2024, 9, 1)}, {"VALORSOCIETARIO", 1000.0}, {"VIDAUTIL", 10}},
         "Forma de Depreciação Societária já incluída para este Bem!"},
        {"produção mensal acima da capacidade", 4,
         {{"TIPOCONFIGURACAO", 2}, {"VALORSOCIETARIO", 1000.0}, {"PRODUCAOMENSALUNIDADES", 200.0},
          {"PRODUCAOTOTALUNIDADES", 100.0}},
         "A produção mensal estimada não pode ser maior que a capacidade de produção do bem!"},
    };
    TnDMClientDataSet& p = Pagina();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Values shared by all cases come first and the case's own after them, so a case can
        // override them. They fill fields some methods require, so that the refusal comes from the
        // rule under test.
        kestro::db::NamedParams campos{{"VALORRESIDUAL", 0.0}, {"UNIDADEMEDIDA", "UN"}};
        campos.insert(campos.end(), c.Campos.begin(), c.Campos.end());
        Nova(p, c.Metodo, campos);
        EXPECT_THAT(Salvar(p), HasSubstr(c.Mensagem));
        // The one row left is number 50, inserted above.
        EXPECT_EQ(Contar("PATCFGBEM", "CODIGOBEM = 101"), 1);
        EXPECT_EQ(Contar("PATENCCONTACONTABIL"), 0);
        // The refused row is still in edit and has to be dropped before the next case appends its
        // own.
        p.nClientDataSet().Cancel();
    }
}

TEST_F(CfgBem, PeriodoContabilizadoEmQualquerFilialDoBemRecusa) {
    Contabilizar(1, 2, D(2024, 5, 1)); // the second branch, not the one a single lookup would pick
    TnDMClientDataSet& p = Pagina();
    LinhaReta(p);
    EXPECT_EQ(Salvar(p), "Não é possível incluir a configuração pois existem períodos contabilizados após a data "
                         "inicial da mesma");
    EXPECT_EQ(Contar("PATCFGBEM"), 0);
    p.nClientDataSet().Cancel();
}

TEST_F(CfgBem, TipoDeContabilizacaoPerguntadoEGravadoComALinha) {
    Db().ExecutarSQLDireto("update PATBEM set TIPOLANCAMENTOCONTABIL = 1 where CODIGOBEM = 101");
    // A corporate row already exists, so the fiscal row added below would give the asset both
    // books, which is what raises the question.
    InserirCfgBem(50, 101, 2, D(2024, 3, 10));
    TnDMClientDataSet& p = Pagina();
    Nova(p, 1, {{"PERCENTUALENCARGO", 10.0}});
    Ui.AnswerButton(Botao::Nao);
    EXPECT_EQ(Salvar(p), "Operação cancelada pelo usuário.");
    EXPECT_THAT(Ui.Texts().back(), HasSubstr("Bens com configuração de contabilização Normal só podem possuir uma "
                                             "configuração Normal. Deseja alterar o tipo de contabilização do bem "
                                             "para Fiscal/Societária?"));
    // Answering no stops the whole save: only row 50 is there and the asset's type is unchanged.
    EXPECT_EQ(Contar("PATCFGBEM"), 1);
    EXPECT_EQ(Ler("PATBEM", "TIPOLANCAMENTOCONTABIL", "CODIGOBEM = 101").AsInteger(), 1);

    // The refused row is still in edit, so it is posted again as it stands, this time with a yes.
    Ui.AnswerButton(Botao::Sim);
    ASSERT_EQ(Salvar(p), "");
    EXPECT_EQ(Contar("PATCFGBEM"), 2);
    EXPECT_EQ(Ler("PATBEM", "TIPOLANCAMENTOCONTABIL", "CODIGOBEM = 101").AsInteger(), 4);
}

TEST_F(CfgBem, FalhaAoRegerarNaoDeixaNadaGravado) {
    Db().ExecutarSQLDireto("update PATBEM set TIPOLANCAMENTOCONTABIL = 3 where CODIGOBEM = 101");
    // The exception must exist before the trigger that names it is created. The trigger lets March
    // to July pass and fails on August, the sixth of the ten months, so the failure comes in the
    // middle of the charges.
    Db().ExecutarDDL("CREATE EXCEPTION E_TESTE_CFG 'falha forçada'");
    Db().ExecutarDDL("CREATE TRIGGER TG_TESTE_CFG FOR PATENCCONTACONTABIL BEFORE INSERT AS BEGIN "
                     "IF (NEW.DATAFINAL = '2024-08-31') THEN EXCEPTION E_TESTE_CFG; END");
    TnDMClientDataSet& p = Pagina();
    LinhaReta(p);
    // Saying yes puts the change of the asset's type in the same save, so it too has to be undone:
    // the type must still read 3 afterwards.
    Ui.AnswerButton(Botao::Sim); // to "Societária"
    EXPECT_THAT(Salvar(p), HasSubstr("Problemas ao regerar encargos: "));
    EXPECT_EQ(Contar("PATCFGBEM"), 0);
    EXPECT_EQ(Contar("PATENCCONTACONTABIL"), 0);
    EXPECT_EQ(Ler("PATBEM", "TIPOLANCAMENTOCONTABIL", "CODIGOBEM = 101").AsInteger(), 3);
    EXPECT_TRUE(Ler("PATBEMCONTACONTABIL", "VALORSOCIETARIO", "CODIGOBEMCONTACONTABIL = 1").IsNull());
    // The failed save must also end its transaction, not just write nothing.
    EXPECT_FALSE(Db().InTransaction(1));
}

TEST_F(CfgBem, ExcluirReabreAAnteriorERegeraDoInicio) {
    TnDMClientDataSet& p = Pagina();
    Nova(p, 1, {{"PERCENTUALENCARGO", 10.0}});
    ASSERT_EQ(Salvar(p), "");
    Nova(p, 1, {{"PERCENTUALENCARGO", 20.0}, {"DATAINICIAL", D(2025, 1, 1)}});
    ASSERT_EQ(Salvar(p), "");
    // January 2025 is the first month under the 20 % row, so its total has to change once that row
    // is deleted.
    const double comDuas = Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 101 and DATAFINAL = '2025-01-31'").AsFloat();
    ASSERT_TRUE(p.nClientDataSet().Locate("PERCENTUALENCARGO", Value(20.0)));
    p.nClientDataSet().Delete();
    // One row is left, so the asset's code is enough to find it. Its end date of 31/12/2024, set
    // when the second row was saved, must be gone.
    EXPECT_TRUE(Ler("PATCFGBEM", "DATAFINAL", "CODIGOBEM = 101").IsNull());
    const double comUma = Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 101 and DATAFINAL = '2025-01-31'").AsFloat();
    // 1000.00 x 10 % / 12 = 8.33 for the month; by allocation it is 5.00 + 3.33.
    EXPECT_DOUBLE_EQ(comUma, 8.33); // back to 10 % a year
    EXPECT_NE(comDuas, comUma);

    // A posted month after its start keeps the row.
    Contabilizar(1, 1, D(2024, 4, 1));
    ASSERT_TRUE(p.nClientDataSet().Locate("PERCENTUALENCARGO", Value(10.0)));
    EXPECT_THROW(p.nClientDataSet().Delete(), kestro::Exception);
    EXPECT_EQ(Contar("PATCFGBEM"), 1);
}

} // namespace
} // namespace ovex::test
