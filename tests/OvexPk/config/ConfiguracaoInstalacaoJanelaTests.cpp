// The installation's customer switch from the program's menu: ticked in its panel and run, it is
// kept in the database, and the program opened again shows the customer's functions; unticked
// again, they go.
#include "OvexPk/JanelaMenuFixture.h"
#include "pack/movimentos/MovimentosFixture.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/PainelParametros.h"
#include "pack/config/ConfiguracaoPacote.h"

#include <QCheckBox>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::Contains;

class ConfiguracaoInstalacaoJanela : public JanelaMenuFixture<MovimentosFixture> {
protected:
    bool NoMenu(const char* acao) {
        for (QAction* c : FJanela->menuBar()->findChildren<QAction*>())
            if (c->objectName().compare(acao, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    // Opens the program again, as a person does after the change.
    void Reabrir() {
        FJanela.reset();
        FMenu.reset();
        Ctx().GerarActions();
        FMenu = std::make_unique<kestro::app::MenuModel>(Ctx());
        FMenu->Montar();
        FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(Ctx(), *FMenu, FUi, "PAT - Dravik");
        FJanela->resize(1024, 700);
        FJanela->show();
    }
    void Executar(bool cliente) {
        kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConfiguracaoInstalacao");
        auto* caixa = qobject_cast<QCheckBox*>(j.Painel().Editor("pInstalacaoCliente")->Controle());
        ASSERT_NE(caixa, nullptr);
        caixa->setChecked(cliente);
        if (cliente) Foto("configuracao_instalacao_painel");
        j.Botao("actExecutar")->click();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        FLinhas = Linhas(j);
    }
    std::vector<std::string> FLinhas;
};

TEST_F(ConfiguracaoInstalacaoJanela, OClienteLigadoPelaJanelaTrazAsSuasFuncoesAoReabrir) {
    AbrirJanela({OVEX_SUITE_PLUGIN, OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN});
    EXPECT_FALSE(NoMenu("actTOvexTransfBaixaBemVantrel"));
    EXPECT_FALSE(NoMenu("actTOvexDPIntegracaoAnualVantrel"));

    Executar(true);
    EXPECT_TRUE(pack::EhVantrel(Ctx()));
    EXPECT_THAT(FLinhas, Contains("A instalação passou a ser a do cliente Vantrel."));
    Foto("configuracao_instalacao");

    Reabrir();
    EXPECT_TRUE(NoMenu("actTOvexTransfBaixaBemVantrel"));
    EXPECT_TRUE(NoMenu("actTOvexDPIntegracaoAnualVantrel"));

    // The panel starts from the stored setting: run unchanged, nothing changes.
    Executar(true);
    EXPECT_THAT(FLinhas, Contains("A instalação já é a do cliente Vantrel. Nada foi alterado."));

    Executar(false);
    EXPECT_FALSE(pack::EhVantrel(Ctx()));
    Reabrir();
    EXPECT_FALSE(NoMenu("actTOvexTransfBaixaBemVantrel"));
}

} // namespace
} // namespace ovex::test
