// The legacy charge calculation run from its menu entry, as a person runs it: the months and the
// company typed in its panel, the run confirmed, the months calculated and then cleared again.
#include "janela/JanelaFixture.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace ovex::test {
namespace {

using kestro::Date;

// Drives the legacy charge calculation and its clearing through the main window, then reads the
// outcome from the database and from the run's message tree. SetUp writes one company with one
// item that yields a charge, and two of the tests add rows of their own that must stay without
// charge. The tests leave SetUp with no main window and open it themselves, so those extra rows
// are in place first. From there the path is the same: open the menu entry, take the active
// process window, type months and companies, prepare the answer to the confirmation, execute.
class ApuracaoAntigaJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        // Account 101 is the one that gets charges: TIPOENCARGO 2 with a limit of 100. The later
        // tests set it against account 102, which is given no TIPOENCARGO, and account 103, whose
        // limit is negative.
        Db().ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CONTAIMOB, TIPOENCARGO, "
                               "LIMITEENCARGO) values (1, 101, 2, 1, 2, 100)");
        InserirCfgEmpresaPat(1);
        Db().ExecutarSQLDireto("insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
                               "VALORPATRIMONIO, DESCRPATRIMONIO) values (1, 1, '2020-06-15', 1, 1200, 'Torno')");
        // The item is worth 1200 at 12 per cent a year with nothing accumulated yet: 1200 x 12% =
        // 144 a year, so 12 a month. The sums expected in all three tests are built on that 12, so
        // a change to the value or the rate here must be carried into them.
        Db().ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
            "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 1, 1, 1, 101, 1, 0, "
            "'2020-06-15', 1, 1200, 12, 0, '0', 1, '2024-01-01 00:00:00', 2)");
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
    }

    // Prepares the answer to the confirmation, so it has to be called before the action that asks
    // is executed. The handler clicks the buttons whose text is exactly "Sim"; a dialog without
    // such a button gets no click from it.
    void Sim() {
        Responder([](QDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == "Sim") b->click();
        });
    }
    // Counts the stored months of company 1 only; months calculated for another company do not
    // show here.
    long long Meses() {
        return Db().PegarValorCampo("PERIODOAPURADOPAT", "count(*)", "CODIGOEMPRESA = 1").AsInteger();
    }
};

TEST_F(ApuracaoAntigaJanela, MesesApuradosPeloMenuEDepoisLimpos) {
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPApurarEncargos");
    kestro::qt::JanelaProcesso& apurar = ProcessoAtivo();
    DigitarParametro(apurar, "pCompetInicial", "01/2024");
    DigitarParametro(apurar, "pCompetFinal", "02/2024");
    DigitarParametro(apurar, "pCodigoEmpresa", "1");
    Sim();
    ASSERT_TRUE(apurar.ExecutarAcao("actExecutar"));
    EXPECT_TRUE(SemPassos());
    // January and February give one row each for the company.
    EXPECT_EQ(Meses(), 2);
    // One item at 12 a month over two months: 2 x 12 = 24.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)", "CODIGOEMPRESA = 1").AsFloat(), 24.0);

    Acionar("actTOvexDPLimparApuracaoEncargos");
    // The active window is taken again after the second entry opens, so the values typed next go
    // to the clearing panel and not to the calculation's, which apurar still refers to.
    kestro::qt::JanelaProcesso& limpar = ProcessoAtivo();
    // First and last month are the same, so only February is cleared and January has to survive.
    DigitarParametro(limpar, "pCompetInicial", "02/2024");
    DigitarParametro(limpar, "pCompetFinal", "02/2024");
    DigitarParametro(limpar, "pCodigoEmpresa", "1");
    Sim();
    ASSERT_TRUE(limpar.ExecutarAcao("actExecutar"));
    EXPECT_EQ(Meses(), 1);
    // 24 less February's 12 leaves January's 12. Together with the month count this shows that the
    // charges go along with the month's own row.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)", "CODIGOEMPRESA = 1").AsFloat(), 12.0);
}

// The run says how many items it charged each month and names the accounts it left without
// charge and why: a company whose items all sit on accounts without charges is not a success.
TEST_F(ApuracaoAntigaJanela, TheRunCountsTheItemsChargedAndNamesTheAccountsItSkipped) {
    // Company 1 gets a second item on account 102, beside the charged one, while company 2 has its
    // only item on such an account. That gives both outcomes in one run: a company partly charged
    // and a company with nothing charged. Neither account 102 names a TIPOENCARGO, and the run is
    // expected to report it as 1.
    for (const char* sql : {
             "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, DESCRCONTA, TIPOCONTA, CONTAIMOB) values (1, 102, "
             "'Terrenos', 2, 1)",
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, "
             "DESCRPATRIMONIO) values (1, 2, '2020-06-15', 1, 5000, 'Lote')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 2, 2, 1, 102, 2, 0, "
             "'2020-06-15', 1, 5000, 0, 0, '0', 1, '2024-01-01 00:00:00', 2)",
             "insert into EMPRESA values (2, 'Terras Sul')",
             "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 1, 'Sede')",
             "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, DESCRCONTA, TIPOCONTA, CONTAIMOB) values (2, 102, "
             "'Terrenos', 2, 1)",
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, "
             "DESCRPATRIMONIO) values (2, 1, '2020-06-15', 1, 8000, 'Gleba')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (2, 1, 1, 1, 102, 1, 0, "
             "'2020-06-15', 1, 8000, 0, 0, '0', 1, '2024-01-01 00:00:00', 2)",
         })
        Db().ExecutarSQLDireto(sql);
    // SetUp configures company 1 only, so the second company needs its own configuration before
    // the run.
    InserirCfgEmpresaPat(2);
    AbrirJanelaPrincipal();
    Acionar("actTOvexDPApurarEncargos");
    kestro::qt::JanelaProcesso& apurar = ProcessoAtivo();
    DigitarParametro(apurar, "pCompetInicial", "01/2024");
    DigitarParametro(apurar, "pCompetFinal", "01/2024");
    // The panel takes several companies separated by semicolons, whatever the session's active
    // company is.
    DigitarParametro(apurar, "pCodigoEmpresa", "1;2");
    Sim();
    ASSERT_TRUE(apurar.ExecutarAcao("actExecutar"));
    std::vector<std::string> linhas;
    // Flattens the message tree into lines, with two spaces for each level of depth, so a message
    // directly under its company starts with two spaces. The static_cast makes no run-time check
    // of the module's type.
    static_cast<kestro::TnDMPowerParam&>(apurar.Modulo()).GetMsgTree().Walk(
        [&](const kestro::TnMsgNode& n, int profundidade) {
            linhas.push_back(std::string(std::size_t(profundidade) * 2, ' ') + n.Texto());
        });
    // Both companies leave exactly one item on account 102, so the same ending, in the singular,
    // serves for both.
    const std::string semEncargo = "não apurada: o \"Tipo de Encargo\" dela no plano de contas é 1 (sem encargos); 1 "
                                   "item ficou sem encargo.";
    ASSERT_EQ(linhas.size(), 7u) << testing::PrintToString(linhas);
    EXPECT_EQ(linhas[1], "  Apurando 01/01/2024 e 31/01/2024: 1 item apurado.");
    EXPECT_EQ(linhas[2], "  Conta 102 - Terrenos " + semEncargo);
    EXPECT_EQ(linhas[4], "  Apurando 01/01/2024 e 31/01/2024: nenhum item apurado.");
    EXPECT_EQ(linhas[5], "  Conta 102 - Terrenos " + semEncargo);
    // Only company 2 ends with this line. Company 1 had one item charged, and the total of seven
    // lines leaves no room for the same message there.
    EXPECT_EQ(linhas[6], "  Nenhum item foi apurado na empresa.");
    // Still 12: the item of 5000 on account 102 adds nothing to company 1.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)", "CODIGOEMPRESA = 1").AsFloat(), 12.0);
    // The sub-windows are listed in creation order, so the last is the process window just opened.
    // The events are processed before the grab so that the picture has the new layout.
    Janela().Area().subWindowList().back()->showMaximized();
    QApplication::processEvents();
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    Janela().grab().save(dir + "/apuracao_contagem.png");
}

// An item whose account's limit is negative would be charged a credit: the run leaves it out with
// the reason under its company, keeps what was stored for it, and charges the others.
TEST_F(ApuracaoAntigaJanela, AnItemThatWouldGetANegativeChargeIsLeftOutWithTheReason) {
    // Account 103 has the same TIPOENCARGO as account 101, so the negative limit is what sets it
    // apart. By value and rate alone the item would get 900 x 12% / 12 = 9 a month, and the sum
    // below would be 21 and not 12 if that were stored.
    for (const char* sql : {
             "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, DESCRCONTA, TIPOCONTA, CONTAIMOB, TIPOENCARGO, "
             "LIMITEENCARGO) values (1, 103, 'Moldes', 2, 1, 2, -10)",
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, "
             "DESCRPATRIMONIO) values (1, 3, '2020-06-15', 1, 900, 'Molde')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 3, 3, 1, 103, 3, 0, "
             "'2020-06-15', 1, 900, 12, 0, '0', 1, '2024-01-01 00:00:00', 2)",
         })
        Db().ExecutarSQLDireto(sql);
    AbrirJanelaPrincipal();
    Janela().resize(1024, 700);
    Acionar("actTOvexDPApurarEncargos");
    kestro::qt::JanelaProcesso& apurar = ProcessoAtivo();
    DigitarParametro(apurar, "pCompetInicial", "01/2024");
    DigitarParametro(apurar, "pCompetFinal", "01/2024");
    DigitarParametro(apurar, "pCodigoEmpresa", "1");
    Sim();
    ASSERT_TRUE(apurar.ExecutarAcao("actExecutar"));
    std::vector<std::string> linhas;
    static_cast<kestro::TnDMPowerParam&>(apurar.Modulo()).GetMsgTree().Walk(
        [&](const kestro::TnMsgNode& n, int profundidade) {
            linhas.push_back(std::string(std::size_t(profundidade) * 2, ' ') + n.Texto());
        });
    // The line is searched for instead of read by index, so its place among the other messages is
    // left open, but its two leading spaces fix it one level under the company. The limit is shown
    // with two decimals and a comma: -10 becomes -10,00.
    EXPECT_NE(std::find(linhas.begin(), linhas.end(),
                        "  Item 3 não apurado: limite de encargo negativo na conta 103 (-10,00)."),
              linhas.end())
        << testing::PrintToString(linhas);
    // Item 3 gets no row at all, not even one with a zero charge.
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "CODIGOPATRIMONIOOBJCTB = 3").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "sum(VALORENCARGO)", "CODIGOEMPRESA = 1").AsFloat(), 12.0);
    // The refused item does not hold back the month, which is stored as calculated for the
    // company.
    EXPECT_EQ(Meses(), 1);
    Janela().Area().subWindowList().back()->showMaximized();
    QApplication::processEvents();
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    Janela().grab().save(dir + "/apuracao_item_recusado.png");
}

} // namespace
} // namespace ovex::test
