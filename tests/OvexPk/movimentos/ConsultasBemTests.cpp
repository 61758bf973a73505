// The per-asset consultations of the register: charges over the three books with their totals,
// colours and hidden tabs and columns; write-offs; transfers; and the charges' recalculation.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ovex::test {
namespace {

using testing::ElementsAre;

// Drives each consultation the way a user would reach it: the process is created by class name
// from the loaded plug-ins, given an asset, run, and then read back through its datasets, tabs and
// message tree. Tests seed charges with Encargo or the base fixture's helpers, call Consultar, and
// compare the rows that Linhas flattens to text. FConsulta holds the latest process and each
// Consultar replaces it, so a reference returned by an earlier call must not be used after the
// next one.
class ConsultasBem : public MovimentosFixture {
protected:
    void SetUp() override {
        MovimentosFixture::SetUp();
        // Company 1 is also the company Encargo writes into its rows, so the seeded charges and
        // the session agree.
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        // A failed load is fatal here: googletest then skips the test body but still runs
        // TearDown, and the printed failures say which plug-in was refused.
        for (const char* plugin : {OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin))
                << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    void TearDown() override {
        // The process goes first because its class comes from a plug-in. Its destructor needs that
        // library, so everything built from it has to be gone before the plug-ins are unloaded.
        FConsulta.reset();
        // The recalculation test installs a user interface that is a local of the test body. By
        // now it is destroyed, so the context must stop pointing at it.
        Ctx().SetUI(nullptr);
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }
    // The run is expected to succeed even for an asset with nothing to list; that case is reported
    // as a line in the message tree and not as a failed run.
    kestro::TnDMPowerParam& Consultar(const std::string& classe, std::int64_t bem) {
        FConsulta = kestro::CriarProcessoNovo(Ctx(), classe);
        // The form is created before the run because the tests read its grids, bound lists and tab
        // visibility afterwards.
        FConsulta->CriarForm();
        FConsulta->SetParam("pCodigobem", std::to_string(bem)); // as the register sets it
        EXPECT_TRUE(FConsulta->ExecutarPeloFramework());
        return *FConsulta;
    }
    // The list a grid of the consultation shows, column by column ("Descrisao=Total Apropriado ...").
    static std::vector<std::string> Linhas(kestro::TnClientDataSet& ds,
                                           const std::vector<std::string>& campos) {
        // The walk leaves the dataset at its end, so a caller that wants one row must position it
        // again. A separator is added once the line has text, so an empty field in the middle
        // shows as two spaces: account 1010, no cost centre and quantity 10 give "1010  10".
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string l;
            for (const auto& c : campos)
                l += (l.empty() ? "" : " ") + ds.FieldByName(c).AsString();
            out.push_back(l);
        }
        return out;
    }
    // Stores one charge whose start and end are the same day. The last two arguments choose the
    // book in these tests: 1 and 1 for fiscal, 2 and 1 for corporate, 2 and 2 for fair value.
    void Encargo(std::int64_t bem, int estab, int tipo, double valor, kestro::Date dia, int depreciacao = 1,
                 int configuracao = 1) {
        Inserir("PATENCCONTACONTABIL",
                {{"CODIGOENCCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOENCCONTACONTABIL")},
                 {"CODIGOBEM", bem},
                 {"CODIGOEMPRESA", 1},
                 {"CODIGOESTAB", estab},
                 {"CONTACTB", 1010},
                 {"DATAINICIAL", dia},
                 {"DATAFINAL", dia},
                 {"VALOR", valor},
                 {"TIPOENCARGO", tipo},
                 {"TIPODEPRECIACAO", depreciacao},
                 {"TIPOCONFIGURACAO", configuracao}});
    }
    // The cast is to a reference, so a process of another kind throws std::bad_cast and fails the
    // test at once.
    static kestro::TnDMPowerParamConsulta& Consulta(kestro::TnDMPowerParam& p) {
        return dynamic_cast<kestro::TnDMPowerParamConsulta&>(p);
    }
    kestro::TnPtr<kestro::TnDMPowerParam> FConsulta;
};

// A fixture with every charge kind over the three books. Fiscal: opening balance 40, three months
// of 100, a transfer of 30 out and in, a loss of 50 on 1,000.00. Corporate (value 800): two months
// of 80, a sale of 10, a return of 15. Fair value (1,000.00): ten months adding up to 999.97.
TEST_F(ConsultasBem, EncargosDosTresLivrosComOsTotaisPelosSinaisDosTipos) {
    const auto bem = NovoBem(1000, D(1, 1, 2024));
    Configurar(bem, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 800}, {"VIDAUTIL", 60}});
    // VIDAUTIL is 10 and ten monthly charges are stored below, which makes this schedule complete.
    // The next test stores three of the ten and expects no rounding.
    Configurar(bem, 2, D(1, 1, 2024), {{"VALORSOCIETARIO", 1000}, {"VIDAUTIL", 10}, {"TIPOCONFIGURACAO", 2}});
    Encargo(bem, 1, 6, 40, D(1, 1, 2024));
    for (int m = 1; m <= 3; ++m)
        Encargo(bem, 1, 1, 100, kestro::EndOfTheMonth(D(1, m, 2024)));
    // The pair lies in two branches, 30 out of branch 1 and 30 into branch 2, so it cancels out in
    // the asset's total.
    Encargo(bem, 1, 4, 30, D(15, 3, 2024));
    Encargo(bem, 2, 5, 30, D(15, 3, 2024));
    Encargo(bem, 2, 2, 50, D(20, 3, 2024));
    Encargo(bem, 1, 1, 80, D(31, 1, 2024), 2);
    Encargo(bem, 1, 1, 80, D(29, 2, 2024), 2);
    Encargo(bem, 1, 3, 10, D(1, 3, 2024), 2);
    Encargo(bem, 1, 7, 15, D(2, 3, 2024), 2);
    for (int m = 1; m <= 10; ++m)
        Encargo(bem, 1, 1, m == 10 ? 99.97 : 100, kestro::EndOfTheMonth(D(1, m, 2024)), 2, 2);

    auto& p = Consultar("TOvexDPConsultaEncargosBem", bem);
    auto* consulta = &p;
    // The lists as the form's grids name them.
    const auto dataSet = [&](const char* nome) -> kestro::TnClientDataSet& {
        // The name must be bound to a grid on the form before the dataset is fetched. A list that
        // exists but is shown nowhere therefore fails the test.
        bool noForm = false;
        for (const auto& c : consulta->Form()->Controls())
            noForm =
                noForm || (c.FKind == kestro::ui::ControlKind::Grid && kestro::SameText(c.FBinding, nome));
        EXPECT_TRUE(noForm) << nome;
        kestro::TnClientDataSet* ds = consulta->DataSetPorNome(nome);
        EXPECT_NE(ds, nullptr) << nome;
        return *ds;
    };
    const std::vector<std::string> total{"Descrisao", "ValorTotal"};
    // Kinds 6, 1 and 5 add, while 4, 2, 3 and 7 subtract. Fiscal: 40 + 300 - 30 + 30 - 50 = 290,
    // leaving 710 of 1000. Corporate: 160 - 10 - 15 = 135, leaving 665 of 800. Adding every row
    // without signs would give 450 and 185.
    EXPECT_THAT(Linhas(dataSet("cdsTotContaContabil"), total),
                ElementsAre("Total Encargos do Bem 1000", "Total Apropriado 290", "Saldo a Apropriar 710"));
    EXPECT_THAT(Linhas(dataSet("cdsTotContaContabilSocientario"), total),
                ElementsAre("Total Encargos do Bem 800", "Total Apropriado 135", "Saldo a Apropriar 665"));
    // Only the rounding residue of a complete fair-value schedule is closed; the rows stay as stored.
    EXPECT_THAT(Linhas(dataSet("cdsTotContaValorJusto"), total),
                ElementsAre("Total Encargos do Bem 1000", "Total Apropriado 1000", "Saldo a Apropriar 0"));
    kestro::TnClientDataSet& justo = dataSet("cdsContaContabilValorJusto");
    // The last row is the tenth month, the one whose 99.97 leaves the residue of 0.03 that the
    // total closes.
    justo.Last();
    EXPECT_DOUBLE_EQ(justo.FieldByName("Valor").AsFloat(), 99.97);

    kestro::TnClientDataSet& fiscal = dataSet("cdsContaContabil");
    // The order comes from the dates and not from insertion: the March charge was stored before
    // the transfer and the loss but is dated the 31st, so it is listed last. The two transfer
    // descriptions end at their twentieth character.
    EXPECT_THAT(Linhas(fiscal, {"DescrTipoEncargo", "CodigoEstab", "Valor"}),
                ElementsAre("Saldo Anterior 1 40", "Encargo do Mês 1 100", "Encargo do Mês 1 100",
                            "Baixa por Tranferênc 1 30", "Saldo de Tranferênci 2 30", "Baixa por Perda 2 50",
                            "Encargo do Mês 1 100"));
    // Row colours by kind: write-offs red, balances carried green, monthly charges as they are.
    kestro::TnGerenteDBGrid* gerente = &Consulta(*consulta).Grade("nDBGridContaContabil")->Gerente();
    ASSERT_NE(gerente, nullptr);
    const std::vector<std::string> campos{"TipoEncargo"};
    // Builds a one-field grid row and asks for the style of the first column, so the colour can
    // depend on nothing but the charge kind. An empty string means the grid's default colour.
    const auto cor = [&](int tipo) {
        const kestro::Values valores{kestro::Value(tipo)};
        kestro::TnLinhaGrade linha(campos, valores, 1);
        return gerente->Estilo(linha, gerente->Colunas().front()).CorFonte;
    };
    // The checks fix how the kinds relate to each other and not the colour values, so a shade can
    // change without touching this test.
    EXPECT_EQ(cor(4), cor(2));
    EXPECT_NE(cor(2), "");
    EXPECT_NE(cor(5), cor(2));
    EXPECT_NE(cor(6), "");
    EXPECT_EQ(cor(1), "");
    for (const char* aba : {"TabSheetFiscal", "TabSheetSocietario", "TabSheetValorJusto"})
        EXPECT_TRUE(Consulta(*consulta).AbaVisivel(aba)) << aba;
}

TEST_F(ConsultasBem, AbasEColunasVaziasSomem) {
    // The flag has to be stored before the consultation runs. With it off the physical location
    // column disappears, while the cost centre column stays.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '0'");
    // This asset has charges in the fiscal book alone, so the other two tabs have nothing to show
    // and are hidden.
    const auto bem = BemFiscal();
    auto& p = Consultar("TOvexDPConsultaEncargosBem", bem);
    EXPECT_TRUE(Consulta(p).AbaVisivel("TabSheetFiscal"));
    EXPECT_FALSE(Consulta(p).AbaVisivel("TabSheetSocietario"));
    EXPECT_FALSE(Consulta(p).AbaVisivel("TabSheetValorJusto"));
    kestro::TnGerenteDBGrid& g = Consulta(p).Grade("nDBGridContaContabil")->Gerente();
    EXPECT_TRUE(g.Coluna("CodigoCentroCusto")->Visivel);
    EXPECT_FALSE(g.Coluna("CodigoLocalFisico")->Visivel);
    // A fair-value book still being charged keeps its balance: nothing is closed for it.
    const auto outro = NovoBem(1000, D(1, 1, 2024));
    Configurar(outro, 2, D(1, 1, 2024),
               {{"VALORSOCIETARIO", 1000}, {"VIDAUTIL", 10}, {"TIPOCONFIGURACAO", 2}});
    for (int m = 1; m <= 3; ++m)
        Encargo(outro, 1, 1, 100, kestro::EndOfTheMonth(D(1, m, 2024)), 2, 2);
    auto& q = Consultar("TOvexDPConsultaEncargosBem", outro);
    // Three months of 100 give 300, and the remaining 700 is a real balance, far from a rounding
    // residue.
    EXPECT_THAT(Linhas(*q.DataSetPorNome("cdsTotContaValorJusto"), {"Descrisao", "ValorTotal"}),
                ElementsAre("Total Encargos do Bem 1000", "Total Apropriado 300", "Saldo a Apropriar 700"));
    // The tab hidden here is the one that was visible for the first asset: visibility follows the
    // rows of the asset consulted.
    EXPECT_FALSE(Consulta(q).AbaVisivel("TabSheetFiscal"));
    const auto semEncargos = NovoBem(500, D(1, 1, 2024));
    auto& r = Consultar("TOvexDPConsultaEncargosBem", semEncargos);
    EXPECT_THAT(Linhas(*r.DataSetPorNome("cdsContaContabil"), {"Valor"}), ElementsAre());
    std::vector<std::string> linhas;
    r.GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { linhas.push_back(n.Texto()); });
    // An asset without charges gives an empty list and exactly one explanatory line.
    EXPECT_THAT(linhas, ElementsAre("O bem não possui encargos"));
}

TEST_F(ConsultasBem, RecalculoRegeraOsEncargosOuRecusaDepoisDeContabilizado) {
    const auto bem = BemFiscal();
    // Charges run monthly from January 2024, so this leaves six of the 120 and the recalculation
    // has to build the other 114.
    Db().ExecutarSQLDireto(
        "delete from PATENCCONTACONTABIL where CODIGOBEM = :B and DATAFINAL >= '2024-07-01'", {{"B", bem}});
    kestro::ui::ScriptedUserInterface ui;
    Ctx().SetUI(&ui);
    auto& p = Consultar("TOvexDPConsultaEncargosBem", bem);
    // Returns the answer to the period dialog: when the dialog opens, it writes the month into
    // pData. The text is captured as a pointer, so it must outlive the action; the literals passed
    // here do.
    const auto mes = [](const char* texto) {
        return [texto](kestro::ui::FormModel& f) {
            dynamic_cast<kestro::TnFrmDlgScrollBox&>(f).GetParams().Param("pData").SetValue(texto);
        };
    };
    // The answer is queued before the action starts because the dialog opens while the action is
    // running.
    ui.AnswerConfirm(mes("07/2024"));
    ASSERT_TRUE(p.ExecutarAction("actRecalcularEncargos"));
    EXPECT_EQ(Encargos(bem).size(), 120u);
    // The list on screen must be reloaded too, not just the table.
    EXPECT_EQ(p.DataSetPorNome("cdsContaContabil")->RecordCount(), 120);
    EXPECT_EQ(ui.Texts().back(), "Recálculo concluído");

    // August is posted and July is the month asked for below, so the posted month falls after the
    // requested one and the recalculation must refuse.
    pack::ControleContabilizacaoPat(Ctx()).InserirContabilizacaoPeriodo(1, 1, D(1, 8, 2024), D(1, 8, 2024));
    Db().ExecutarSQLDireto(
        "delete from PATENCCONTACONTABIL where CODIGOBEM = :B and DATAFINAL >= '2024-09-01'", {{"B", bem}});
    ui.AnswerConfirm(mes("07/2024"));
    // The exception is caught by hand because its message is compared as well as its being thrown.
    try {
        p.ExecutarAction("actRecalcularEncargos");
        FAIL() << "recalculou sobre um mês contabilizado";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Operação cancelada, existem períodos apurados após o período informado!");
    }
    // January to August remain: the refusal came before a charge was removed or created.
    EXPECT_EQ(Encargos(bem).size(), 8u);
}

TEST_F(ConsultasBem, BaixasDoBem) {
    const auto bem = BemFiscal();
    const std::string sumaria = "Venda ao cliente Metalúrgica Ribeira Ltda, nota 1234 de junho";
    // Kind 3 is listed as a sale. The call names neither 10 nor 1200, yet the row shows both, so
    // quantity and value are taken from the asset.
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(bem, {3, D(20, 6, 2024), 1, 0, 0, sumaria}, 0);
    auto& p = Consultar("TOvexDPConsultaBaixasBem", bem);
    // The summary is shown cut to forty characters, which drops the final "a" of "Ltda" and all
    // that follows.
    EXPECT_THAT(Linhas(*p.DataSetPorNome("cdsBaixasContaContabil"),
                       {"DataBaixa", "DescrTipoBaixa", "Quantidade", "Valor", "SumariaBaixa"}),
                ElementsAre("20/06/2024 Baixa por Venda 10 1200 Venda ao cliente Metalúrgica Ribeira Ltd"));
    auto& vazio = Consultar("TOvexDPConsultaBaixasBem", 0);
    // The same process is run again, now with a code made of spaces in place of 0. The tree must
    // then hold a single line, which treats a blank asset as one without write-offs.
    vazio.SetParam("pCodigoBem", "   ");
    ASSERT_TRUE(vazio.ExecutarPeloFramework());
    std::vector<std::string> linhas;
    vazio.GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int) { linhas.push_back(n.Texto()); });
    EXPECT_THAT(linhas, ElementsAre("O bem não possui baixas"));
}

TEST_F(ConsultasBem, TransferenciasDoBemEmOrdemDeData) {
    const auto bem = BemFiscal();
    pack::TOvexServicosTransferencia servicos(Ctx());
    servicos.EFetuarTranferencia(bem, {D(15, 3, 2024), 2});
    // The first transfer names just a branch, so its row keeps account 1010 and an empty cost
    // centre. This one also changes the account to 1020 and the centre to 50.
    servicos.EFetuarTranferencia(bem, {D(10, 5, 2024), 3, 1020, 50});
    auto& p = Consultar("TOvexDPConsultaTransferenciasBem", bem);
    EXPECT_THAT(Linhas(*p.DataSetPorNome("cdsContaContabil"),
                       {"DataTransf", "ContaCtb", "CodigoCentroCusto", "Quantidade", "Valor"}),
                ElementsAre("15/03/2024 1010  10 1200", "10/05/2024 1020 50 10 1200"));
    EXPECT_TRUE(Consulta(p).AbaVisivel("TabSheetContaContabil"));
    auto& vazio = Consultar("TOvexDPConsultaTransferenciasBem", BemFiscal());
    EXPECT_FALSE(Consulta(vazio).AbaVisivel("TabSheetContaContabil"));
}

} // namespace
} // namespace ovex::test
