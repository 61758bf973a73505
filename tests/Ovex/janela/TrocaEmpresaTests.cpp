// The company and branch in use change from the main window: open registers show the new
// company's rows, processes move their company and branch to it, the menu follows its
// configuration, an unsaved edit is asked about first; "Sair" asks about unsaved work too.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/JanelaProcesso.h"
#include "kestro/app/Context.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnAcaoCadastro;
using kestro::qt::JanelaRegistro;

using kestro::test::Clicar;
using kestro::test::Texto;

// Two companies are seeded so that the one in use shows in the data: company 1 has one account
// (12) and branch 1, company 2 has two accounts (13 and 14) and branch 5. Each test starts with
// company 1 open in the main window.
class TrocaEmpresa : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        for (const char* sql : {
                 "insert into EMPRESA values (1, 'Primeira')",
                 "insert into EMPRESA values (2, 'Segunda')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 5, 'Sede')",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                 "values (1, 12, '1.2', 'Imobilizado', 1)",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                 "values (2, 13, '1.3', 'Veículos', 1)",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                 "values (2, 14, '1.4', 'Imóveis', 1)",
             })
            Db().ExecutarSQLDireto(sql);
        InserirCfgEmpresaPat(1);
        // Only company 2 turns cost centres on, so the cost centre menu entry must change state on
        // the switch.
        InserirCfgEmpresaPat(2, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", kestro::Date::FromYMD(2024, 1, 1)}});
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        // The company and branch are set before the main window is created, so it opens already on
        // company 1, branch 1.
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        g.SetExternalVar("gCodigoEstab", "1");
        AbrirJanelaPrincipal();
    }
    // The choice of company 2 and its branch.
    void EscolherSegunda() {
        // This only queues the answer; call it before the action that opens the dialog. The branch
        // is not picked here: branch 5 has to follow from the company.
        Responder([](QDialog& d) {
            auto* e = d.findChild<QComboBox*>("empresa");
            ASSERT_NE(e, nullptr);
            // The text must match the combo's "code - name" form exactly. findText gives -1 for an
            // unknown text, which would leave the combo with no selection.
            e->setCurrentIndex(e->findText("2 - Segunda"));
            Clicar(d, "OK");
        });
    }
    // Returns the first process window in the area, or null when none is open, so callers check it
    // before use.
    kestro::qt::JanelaProcesso* Processo() {
        for (QMdiSubWindow* sub : Janela().Area().subWindowList())
            if (auto* p = dynamic_cast<kestro::qt::JanelaProcesso*>(sub->widget())) return p;
        return nullptr;
    }
};

TEST_F(TrocaEmpresa, OpenWindowsAndTheMenuFollowTheCompanyChosen) {
    EXPECT_FALSE(Acao("actTRuloDMCentroCusto")->isEnabled()); // company 1 uses no cost centres
    Acionar("actTRuloDMPlanoEspec");
    JanelaRegistro& plano = RegistroAtivo();
    // The reference is held across the switch on purpose: the same dataset, in the same open
    // window, has to be refilled, not a new one opened.
    kestro::TnClientDataSet& contas = dynamic_cast<kestro::TnDMClientDataSet&>(plano.Modulo()).nClientDataSet();
    EXPECT_EQ(contas.RecordCount(), 1);
    Acionar("actTOvexDPRecalculoEncargo");
    kestro::qt::JanelaProcesso* recalculo = Processo();
    ASSERT_NE(recalculo, nullptr);
    auto& processo = static_cast<kestro::TnDMPowerParam&>(recalculo->Modulo());
    EXPECT_EQ(processo.Param("pCodigoEmpresa"), "1");

    EscolherSegunda();
    Acionar("actTrocarEmpresa");
    // No queued answer may remain; one left over would mean that the company dialog never came.
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Texto(Status(Janela(), "Empresa:")), "Empresa: 2 - Segunda");
    EXPECT_EQ(Texto(Status(Janela(), "Estabelecimento:")), "Estabelecimento: 5 - Sede");
    EXPECT_EQ(Ctx().GetGlobals().ExternalVar("gCodigoEmpresaAtiva"), "2");
    // Accounts 13 and 14 of company 2 replace the single account 12 of company 1.
    EXPECT_EQ(contas.RecordCount(), 2);
    EXPECT_EQ(contas.FieldByName("CODIGOEMPRESA").AsInteger(), 2);
    EXPECT_EQ(processo.Param("pCodigoEmpresa"), "2");
    EXPECT_TRUE(Acao("actTRuloDMCentroCusto")->isEnabled());
    // front() is evaluated only when the expectation fails, and then the list has at least one
    // message.
    EXPECT_TRUE(Mensagens().empty()) << Mensagens().front();
}

TEST_F(TrocaEmpresa, AnUnsavedEditIsAskedAboutFirstAndCancelKeepsTheCompany) {
    Acionar("actTRuloDMPlanoEspec");
    JanelaRegistro& plano = RegistroAtivo();
    ASSERT_TRUE(plano.Executar(TnAcaoCadastro::Editar));
    // The typed text stays pending in the row, which is what makes the switch ask.
    Digitar(plano, "DESCRCONTA", "Imobilizado em uso");
    Responder([](QDialog& d) { Clicar(d, "Cancelar"); });
    Acionar("actTrocarEmpresa");
    EXPECT_TRUE(SemPassos());
    // The exact list also proves that the question was asked once and nothing else was reported.
    EXPECT_EQ(Mensagens(), std::vector<std::string>{"Gravar as alterações do registro?"});
    EXPECT_EQ(Ctx().GetGlobals().ExternalVar("gCodigoEmpresa"), "1");

    // "Sim" saves it under the company it was typed in, then the choice comes.
    Responder([](QDialog& d) { Clicar(d, "Sim"); });
    // Answers are queued in the order the dialogs appear: the save question first, the company
    // choice second.
    EscolherSegunda();
    Acionar("actTrocarEmpresa");
    EXPECT_TRUE(SemPassos());
    // Read from the database with company 1's key, because by now the window works on company 2.
    EXPECT_EQ(Db().PegarValorCampo("PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = 1 and CONTACTB = 12").AsString(),
              "Imobilizado em uso");
    EXPECT_EQ(Ctx().GetGlobals().ExternalVar("gCodigoEmpresa"), "2");
}

TEST_F(TrocaEmpresa, SairAsksAboutUnsavedWorkAndStaysWhenCancelled) {
    Acionar("actTRuloDMPlanoEspec");
    JanelaRegistro& plano = RegistroAtivo();
    ASSERT_TRUE(plano.Executar(TnAcaoCadastro::Editar));
    Digitar(plano, "DESCRCONTA", "Outra");
    Responder([](QDialog& d) { Clicar(d, "Cancelar"); });
    Acionar("actSair");
    EXPECT_TRUE(SemPassos());
    EXPECT_TRUE(Janela().isVisible());
    // The register with the pending edit is still open, so the next "Sair" meets the same question
    // again.
    EXPECT_EQ(Janela().Area().subWindowList().size(), 1);

    Responder([](QDialog& d) { Clicar(d, QString::fromUtf8("Não")); });
    Acionar("actSair");
    EXPECT_TRUE(SemPassos());
    EXPECT_FALSE(Janela().isVisible());
    // "Não" drops the edit: the stored description is still the seeded one, not "Outra".
    EXPECT_EQ(Db().PegarValorCampo("PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = 1 and CONTACTB = 12").AsString(),
              "Imobilizado");
}

TEST_F(TrocaEmpresa, TheWindowOpensAtTheSizeItWasLeftAt) {
    kestro::qt::JanelaPrincipal::SetLembrarTamanhos(true); // as the program's windows do
    Janela().resize(900, 640);
    // Lets the resize take effect before the window closes and its size is kept.
    QApplication::processEvents();
    Acionar("actSair");
    kestro::qt::JanelaPrincipal outra(Ctx(), Menu(), Ui, "PAT - Dravik");
    // The setting is static, shared by all main windows, so it is turned off again for later
    // tests, but only after the second window has been built with it on.
    kestro::qt::JanelaPrincipal::SetLembrarTamanhos(false);
    EXPECT_EQ(outra.size(), QSize(900, 640));
}

TEST_F(TrocaEmpresa, AToolbarButtonOfAFunctionNotInstalledSaysSoInPortuguese) {
    Menu().CriarToolButtonMain("TOvexDPNaoInstalado", "Outro Módulo", true, "Outro Módulo");
    // The menu is built again so that the button just added gets its action.
    Janela().MontarMenu();
    QAction* botao = nullptr;
    // The search covers every action under the window, so the toolbar's name is checked as well as
    // the text; the last match is kept.
    for (QAction* a : Janela().findChildren<QAction*>())
        if (a->parent() && a->parent()->objectName() == "ToolBarPrincipal" && a->text() == "Outro Módulo") botao = a;
    ASSERT_NE(botao, nullptr);
    Responder([](QDialog& d) { d.accept(); });
    botao->trigger();
    EXPECT_EQ(Mensagens(), std::vector<std::string>{kestro::OvexSFuncaoIndisponivel});
}

// A register's button whose function this installation lacks (here the transfer, taken out of the
// registry as an installation without it would be) says so in Portuguese instead of failing.
TEST_F(TrocaEmpresa, ARegisterButtonOfAFunctionNotInstalledSaysSoInPortuguese) {
    Db().ExecutarSQLDireto("insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
                           "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (1, 1, 15, 0, '2024-03-10', "
                           "'2024-03-10', 1, 1000, 'Torno')");
    // Taken out before the register opens; the button is still there, and the lack shows only on
    // the click.
    Ctx().Classes().nUnRegisterClass("TOvexDPTransferirPatBem");
    Acionar("actTOvexDMPATBEM");
    JanelaRegistro& bens = RegistroAtivo();
    Responder([](QDialog& d) { d.accept(); });
    bens.BotaoExtra("actTransferirBem")->click();
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Mensagens(), std::vector<std::string>{kestro::OvexSFuncaoIndisponivel});
}

} // namespace
} // namespace ovex::test
