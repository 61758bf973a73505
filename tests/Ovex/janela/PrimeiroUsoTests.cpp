// A new user on an empty database gets to daily work through the window alone: the first user, a
// company and its branch, its configuration, choosing it, and the asset register opened with that
// company and branch in the status bar; no refusal on the way.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/Entrada.h"
#include "kestro-qt/IniciarJanelaQt.h"
#include "kestro/program/ControleSenha.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/core/Text.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "pack/config/UtilCFGPat.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnAcaoCadastro;
using kestro::qt::JanelaRegistro;

using kestro::test::Clicar;
using kestro::test::Texto;

// The choice of company and branch, answered with the given captions.
std::function<void(QDialog&)> Escolha(const QString& empresa, const QString& estab, QStringList* estabs = nullptr) {
    return [=](QDialog& d) {
        auto* e = d.findChild<QComboBox*>("empresa");
        auto* s = d.findChild<QComboBox*>("estab");
        ASSERT_TRUE(e && s) << "a escolha da empresa não apareceu: " << Texto(d.windowTitle());
        e->setCurrentIndex(e->findText(empresa));
        if (estabs)
            for (int i = 0; i < s->count(); ++i) *estabs << s->itemText(i);
        s->setCurrentIndex(s->findText(estab));
        ASSERT_EQ(s->currentText(), estab);
        Clicar(d, "OK");
    };
}

class PrimeiroUso : public JanelaFixture {};

TEST_F(PrimeiroUso, FromAnEmptyDatabaseToTheAssetRegisterOfTheChosenCompanyAndBranch) {
    // The first user, typed twice alike.
    Responder([](QDialog& d) {
        Preencher(d, "usuario", "ana");
        Preencher(d, "senha", "segredo123");
        Preencher(d, "confirmacao", "segredo123");
        Clicar(d, "OK");
    });
    Menu().Montar();
    ASSERT_TRUE(kestro::qt::IniciarSessao(Ctx(), Menu(), Ui, "PAT - Dravik")); // no company to choose yet
    AbrirJanelaPrincipal();
    EXPECT_EQ(Texto(Janela().windowTitle()), "Kalvara - Dravik");
    EXPECT_EQ(Texto(Status(Janela(), "Empresa:")), "Empresa: -");

    // The company, in its register.
    Acionar("actTnGornDMEmpresa");
    JanelaRegistro& empresas = RegistroAtivo();
    ASSERT_TRUE(empresas.Executar(TnAcaoCadastro::Inserir));
    Digitar(empresas, "CODIGOEMPRESA", "1");
    Digitar(empresas, "NOMEEMPRESA", "Indústria Exemplo");
    ASSERT_TRUE(empresas.Executar(TnAcaoCadastro::Gravar));
    EXPECT_EQ(Db().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 1").AsString(), "Indústria Exemplo");

    // Its branch, on the register's branch page.
    JanelaRegistro* filiais = empresas.Detalhe("Filiais");
    ASSERT_NE(filiais, nullptr);
    empresas.Paginas()->setCurrentWidget(filiais);
    ASSERT_TRUE(filiais->Executar(TnAcaoCadastro::Inserir));
    Digitar(*filiais, "CODIGOESTAB", "1");
    Digitar(*filiais, "APELIDOESTAB", "Matriz");
    ASSERT_TRUE(filiais->Executar(TnAcaoCadastro::Gravar)) << Texto(filiais->Erro("CODIGOESTAB"));
    EXPECT_EQ(Db().PegarValorCampo("ESTAB", "APELIDOESTAB", "CODIGOEMPRESA = 1 and CODIGOESTAB = 1").AsString(),
              "Matriz");

    // Its configuration: with no company in use yet, the company is chosen first, then the register
    // opens ready for its row.
    QStringList estabs;
    Responder(Escolha("1 - Indústria Exemplo", "1 - Matriz", &estabs));
    Responder([&](QDialog& d) {
        auto* cfg = RegistroEm(d);
        ASSERT_NE(cfg, nullptr) << "a configuração não abriu: " << (Mensagens().empty() ? "" : Mensagens().back());
        EXPECT_EQ(Texto(d.windowTitle()), "Configurações do Kalvara");
        Digitar(*cfg, "DATAINICIALEXERC", "01/01/2026");
        Digitar(*cfg, "DATAFINALEXERC", "31/12/2026");
        Escolher(*cfg, "USACONTROLEGRUPO", "Não");
        Escolher(*cfg, "UTILLOCALFISICO", "Sim");
        Digitar(*cfg, "INICIOUTILLOCALFISICO", "01/01/2026");
        Escolher(*cfg, "TIPOCONTABILIZACAO", "Conta Contábil");
        ASSERT_TRUE(cfg->Executar(TnAcaoCadastro::Gravar))
            << "erro: " << Texto(cfg->Erro("UTILIZARATEIOGERENCIAL")) << Texto(cfg->Erro("USACONTROLEGRUPO"));
        d.accept();
    });
    Acionar("actTOvexDMCfgEmpresaPat");
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(estabs, QStringList{"1 - Matriz"});
    EXPECT_TRUE(Mensagens().empty()) << Mensagens().front();
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "UTILLOCALFISICO", "CODIGOEMPRESA = 1").AsString(), "1");
    // The menu follows the configuration just saved.
    EXPECT_TRUE(Acao("actTOvexDMLocalFisico") == nullptr || Acao("actTOvexDMLocalFisico")->isEnabled());
    EXPECT_EQ(pack::ControlePat(Ctx()).GetCodigoEmpresa(), 1);

    // Choosing it from the window's own menu.
    Responder(Escolha("1 - Indústria Exemplo", "1 - Matriz"));
    Acionar("actTrocarEmpresa");
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Texto(Status(Janela(), "Empresa:")), "Empresa: 1 - Indústria Exemplo");
    EXPECT_EQ(Texto(Status(Janela(), "Estabelecimento:")), "Estabelecimento: 1 - Matriz");

    // The asset register, from the toolbar, on that company.
    QToolBar* toolbar = Janela().findChild<QToolBar*>("ToolBarPrincipal");
    ASSERT_NE(toolbar, nullptr);
    QAction* bens = nullptr;
    for (QAction* a : toolbar->actions())
        if (a->text() == "Cadastro de Bens" || a->text() == "Bens") bens = a;
    ASSERT_NE(bens, nullptr);
    bens->trigger();
    JanelaRegistro& registro = RegistroAtivo();
    EXPECT_TRUE(kestro::SameText(registro.Modulo().ClassName(), "TOvexDMPatBem"));
    EXPECT_TRUE(registro.Botao(TnAcaoCadastro::Inserir)->isEnabled());
    EXPECT_EQ(Texto(Status(Janela(), "Empresa:")), "Empresa: 1 - Indústria Exemplo");
    EXPECT_EQ(Texto(Status(Janela(), "Estabelecimento:")), "Estabelecimento: 1 - Matriz");
    EXPECT_TRUE(Mensagens().empty()) << Mensagens().front();
}

TEST_F(PrimeiroUso, TheMenuFollowsTheCompanyChosenAtLogin) {
    Db().ExecutarSQLDireto("insert into EMPRESA values (2, 'Segunda')");
    InserirCfgEmpresaPat(2, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", kestro::Date::FromYMD(2024, 1, 1)}});
    kestro::program::ControleSenha(Db()).CriarOuAlterarUsuario("ana", "segredo123");
    Menu().Montar(); // before anyone logged in: no company, no cost centres
    ASSERT_FALSE(Ctx().Actions().FindByClass("TRuloDMCentroCusto")->Enabled);
    Responder([](QDialog& d) {
        Preencher(d, "usuario", "ana");
        Preencher(d, "senha", "segredo123");
        Clicar(d, "OK");
    });
    ASSERT_TRUE(kestro::qt::IniciarSessao(Ctx(), Menu(), Ui, "PAT - Dravik")); // the only company
    EXPECT_EQ(Ctx().GetGlobals().ExternalVar("gCodigoEmpresaAtiva"), "2");
    EXPECT_TRUE(Ctx().Actions().FindByClass("TRuloDMCentroCusto")->Enabled);
}

} // namespace
} // namespace ovex::test
