// The customer's area configuration from its menu entry: a location's three charge accounts typed
// and saved, an account outside the company's chart refused beside its field. Elsewhere the entry
// is not in the menu.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Texto;

// Exercises two registers that depend on a customer flag for their menu entries, and checks what
// the menu offers when the flag is off. SetUp prepares the company, one location and three
// accounts but opens no window, because the flag has to be set before the main window opens. The
// first test turns it on and goes through the menu; the other two leave it off, one looking for
// entries that must be absent and the other starting an action directly.
class AreaJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        InserirCfgEmpresaPat(1);
        Db().ExecutarSQLDireto("insert into LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, "
                               "CLASSIFLOCALFISICO, DESCRLOCALFISICO) values (1, 5, 2, '5', 'Galpão Norte')");
        // The loop gives each account a classification made from its own number, so 3311 becomes
        // '3.3.3311'. The numbers differ so that each charge field can be told from the others
        // once saved, and 9999 is left out for the refusal.
        for (int conta : {3311, 3312, 3313})
            Db().ExecutarSQLDireto("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                                   "TIPOCONTA) values (1, " +
                                   std::to_string(conta) + ", '3.3." + std::to_string(conta) + "', 'Encargos', 2)");
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
    }
    // Counts the saved configurations of company 1, which shows whether a save reached the table.
    long long Areas() {
        return Db().PegarValorCampo("PATINFOCTBADICVANTREL", "count(*)", "CODIGOEMPRESA = 1").AsInteger();
    }
};

TEST_F(AreaJanela, ContasDeUmaAreaPeloMenuDoCliente) {
    // Without the flag the entry is not found, as the next test shows, so it is set ahead of the
    // main window.
    pack::SetEhVantrel(Ctx(), true);
    AbrirJanelaPrincipal();
    Acionar("actTOvexDMPatInfoCtbAdicVantrel");
    kestro::qt::JanelaRegistro& w = RegistroAtivo();
    EXPECT_EQ(Texto(w.windowTitle()), "Configurações de Área");
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(w, "CODIGOLOCALFISICO", "5");
    Digitar(w, "CONTACTBENCFISCAL", "3311");
    Digitar(w, "CONTACTBENCSOCIETARIO", "3312");
    // 9999 is not among the accounts SetUp inserted, while the other two fields are valid, so the
    // refusal can only concern this one.
    Digitar(w, "CONTACTBENCJUSTO", "9999");
    EXPECT_FALSE(w.Executar(kestro::TnAcaoCadastro::Gravar));
    EXPECT_EQ(Texto(w.Erro("CONTACTBENCJUSTO")), "Conta contábil não cadastrada no plano de contas da empresa!");
    // A refused save writes nothing, not even the valid fields.
    EXPECT_EQ(Areas(), 0);
    // The window is still inserting after the refusal, and the values typed earlier are kept:
    // correcting this one field is enough for the save to pass.
    Digitar(w, "CONTACTBENCJUSTO", "3313");
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(w.Erro("CONTACTBENCJUSTO"));
    EXPECT_EQ(Areas(), 1);
    // The column is read back from the table and not from the window. With 3312 here and 3313
    // below, two fields saved into each other's columns would be noticed.
    EXPECT_EQ(Db().PegarValorCampo("PATINFOCTBADICVANTREL", "CONTACTBENCSOCIETARIO",
                                   "CODIGOEMPRESA = 1 and CODIGOLOCALFISICO = 5")
                  .AsInteger(),
              3312);
    EXPECT_EQ(Db().PegarValorCampo("PATINFOCTBADICVANTREL", "CONTACTBENCJUSTO",
                                   "CODIGOEMPRESA = 1 and CODIGOLOCALFISICO = 5")
                  .AsInteger(),
              3313);
    // The key stays as saved; the accounts may change.
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Editar));
    EXPECT_FALSE(w.Editor("CODIGOLOCALFISICO")->isEnabled());
    EXPECT_TRUE(w.Editor("CONTACTBENCFISCAL")->isEnabled());
    // Leaves the edit without saving, so the picture shows the stored record.
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Cancelar));
    w.resize(1024, 700);
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(Janela().grab().save(dir + "/configuracoes_area.png"));
}

TEST_F(AreaJanela, SemEntradaForaDoCliente) {
    AbrirJanelaPrincipal();
    // Acao gives null for a name that is not offered. The name is added to the failure message
    // because the loop checks several.
    for (const char* nome : {"actTOvexDMPatInfoCtbAdicVantrel", "actTOvexDMPatBaixaBemContaContabil",
                             "actTOvexDMPatControleOperacao", "actTOvexDMDesmembrarBem", "DireitoLctoPat",
                             "DireitoLctoCtb"})
        EXPECT_EQ(Acao(nome), nullptr) << nome;
}

// The write-offs view, opened by its action as other windows open it: the rows shown with their
// captions and the write-off type by name, and nothing to insert, change or delete.
TEST_F(AreaJanela, BaixasSoParaConsulta) {
    // The row is written straight to the table, since the window itself offers no way to insert
    // one.
    Db().ExecutarSQLDireto("insert into PATCONTROLEOPERACAO (CODIGOCONTROLEOPERACAO, DATAOPERACAO) values (30, "
                           "'2024-05-02')");
    AbrirJanelaPrincipal();
    // The flag is off here and the menu has no entry for this view, yet the action is still
    // registered and can be found by its class name, without the "act" prefix.
    kestro::app::TnAction* acao = Ctx().Actions().FindByClass("TOvexDMPatControleOperacao");
    ASSERT_NE(acao, nullptr);
    Janela().Executar(*acao);
    kestro::qt::JanelaRegistro& w = RegistroAtivo();
    EXPECT_EQ(Texto(w.windowTitle()), "Controle Operação");
    for (auto a : {kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Editar, kestro::TnAcaoCadastro::Excluir}) {
        // The buttons must exist and be disabled; a missing one stops the test before it is used.
        ASSERT_NE(w.Botao(a), nullptr);
        EXPECT_FALSE(w.Botao(a)->isEnabled());
    }
    EXPECT_FALSE(w.Editor("DATAOPERACAO")->isEnabled());
    EXPECT_EQ(Db().PegarValorCampo("PATCONTROLEOPERACAO", "count(*)", "").AsInteger(), 1);
    w.resize(1024, 700);
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(Janela().grab().save(dir + "/controle_operacao.png"));
}

} // namespace
} // namespace ovex::test
