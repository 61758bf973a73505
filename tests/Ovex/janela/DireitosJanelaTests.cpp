// The rights screen as the administrator uses it: a user chosen, the functions and rights ticked,
// "Gravar"; then what that user may do, in the menu and in the posting window, and what another
// user still may not.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Texto;

// One company, one establishment and three users stand behind both tests. ANA (1) is the
// administrator; BIA (2) and CAIO (3) are ordinary users, so a right granted to BIA can be checked
// against CAIO, who differs from her in nothing else seeded here.
class DireitosJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        // Users post only from January to June 2024.
        InserirCfgEmpresaPat(1, {{"DATAINICIALLCTOUSU", kestro::Date::FromYMD(2024, 1, 1)},
                                 {"DATAFINALLCTOUSU", kestro::Date::FromYMD(2024, 6, 30)}});
        // No USUARIODIREITO row is inserted here, so the rows the first test counts after "Gravar"
        // come from the screen itself.
        for (auto [codigo, nome, adm] : {std::tuple{1, "ANA", 1}, std::tuple{2, "BIA", 0}, std::tuple{3, "CAIO", 0}})
            Db().ExecutarSQLDireto("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, ADMINISTRADOR) values (:C, :N, :A)",
                                   {{"C", codigo}, {"N", nome}, {"A", adm}});
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresaAtiva", "1");
    }
    // Swaps the authenticated user in the globals without a login dialog. The same context, menu
    // and windows stay in use, so the checks that follow a call must judge the new user, not the
    // one who opened the window.
    void Entrar(int codigo, const char* nome) { Ctx().GetGlobals().SetUsuarioAutenticado(codigo, nome); }
    // Hides the fixture's method of the same name. Call it after Acionar has opened a window; a
    // front window of another kind throws.
    kestro::qt::JanelaProcesso& ProcessoAtivo() {
        auto* w = dynamic_cast<kestro::qt::JanelaProcesso*>(Janela().Area().activeSubWindow()->widget());
        if (!w) throw std::runtime_error("nenhum processo aberto");
        return *w;
    }
    // The rights grid is found by shape: the first table with at least three columns, which the
    // tests read as menu (0), right (1) and check box (2). Gives nullptr when no table fits.
    static QTableView* Grade(kestro::qt::JanelaProcesso& j) {
        for (QTableView* t : j.findChildren<QTableView*>())
            if (t->model() && t->model()->columnCount() >= 3) return t;
        return nullptr;
    }
    // The row of the right shown under `menu` as `acao`; -1 when none.
    static int Linha(QTableView& grade, const std::string& menu, const std::string& acao) {
        // Both columns must match, because one caption can stand under several menus: "Usuário
        // pode Lançar fora do Período Definido" is looked up under two of them.
        QAbstractItemModel* m = grade.model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (Texto(m->index(r, 0).data().toString()) == menu && Texto(m->index(r, 1).data().toString()) == acao)
                return r;
        return -1;
    }
    // Column 0 of every item of the window's message tree, parents before their children, so
    // back() is the last line shown.
    static std::vector<std::string> Linhas(kestro::qt::JanelaProcesso& j) {
        std::vector<std::string> out;
        for (QTreeWidgetItemIterator it(j.findChild<QTreeWidget*>()); *it; ++it) out.push_back(Texto((*it)->text(0)));
        return out;
    }
};

TEST_F(DireitosJanela, AdministradorConcedeOLancamentoForaDoPeriodoAUmUsuario) {
    Entrar(1, "ANA");
    AbrirJanelaPrincipal();
    Acionar("actTnDPDireitosUsuario");
    kestro::qt::JanelaProcesso& j = ProcessoAtivo();
    EXPECT_EQ(Texto(j.windowTitle()), "Direitos dos Usuários");
    auto* usuario = qobject_cast<QComboBox*>(j.Painel().Editor("pCodigoUsuario")->Controle());
    ASSERT_NE(usuario, nullptr);
    const int bia = usuario->findText("BIA");
    ASSERT_GE(bia, 0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand for whatever listens to it.
    usuario->setCurrentIndex(bia);
    emit usuario->activated(bia);
    j.Botao("actExecutar")->click();
    QApplication::processEvents();
    QTableView* grade = Grade(j);
    ASSERT_NE(grade, nullptr);
    const int pat = Linha(*grade, "Lançamento Patrimonial", "Usuário pode Lançar fora do Período Definido");
    // Located but left unticked on purpose: after saving, the accounting limit must still hold for
    // BIA although the asset one is lifted.
    const int ctb = Linha(*grade, "Lançamento Contábil", "Usuário pode Lançar fora do Período Definido");
    const int consulta = Linha(*grade, "Consultas", "Consulta de Bens Aglutinados");
    ASSERT_GE(pat, 0) << testing::PrintToString(Linhas(j));
    ASSERT_GE(ctb, 0);
    ASSERT_GE(consulta, 0);
    // Ticked as the grid's box is ticked with the mouse or the space bar.
    for (int linha : {pat, consulta}) {
        const QModelIndex caixa = grade->model()->index(linha, 2);
        ASSERT_TRUE(grade->model()->flags(caixa) & Qt::ItemIsUserCheckable);
        // Starting unticked matters: otherwise the rights found after saving could have been there
        // before.
        EXPECT_EQ(grade->model()->data(caixa, Qt::CheckStateRole).toInt(), Qt::Unchecked);
        ASSERT_TRUE(grade->model()->setData(caixa, Qt::Checked, Qt::CheckStateRole));
    }
    ASSERT_TRUE(j.Botao("actGravar")->isEnabled());
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    Janela().Area().activeSubWindow()->showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(Janela().grab().save(dir + "/direitos_usuarios.png"));
    j.Botao("actGravar")->click();
    EXPECT_EQ(Linhas(j).back(), "Direitos do usuário gravados.");
    // Sorting by upper(ACAO) fixes the order whatever the collation: "ACTTOVEX..." comes before
    // "DIREITOLCTOPAT", while a plain byte order would put the capital "D" before the small "a".
    auto gravados = Db().ExecutarSQL("select ACAO from USUARIODIREITO where CODIGOUSUARIO = 2 order by upper(ACAO)");
    ASSERT_EQ(gravados->RecordCount(), 2);
    EXPECT_EQ(gravados->Field(0).AsString(), "actTOvexDPConsultaAglutinacao");
    gravados->Next();
    EXPECT_EQ(gravados->Field(0).AsString(), "DireitoLctoPat");

    // BIA posts an asset entry outside the window and opens the consultation; CAIO does neither.
    const kestro::Date agosto = kestro::Date::FromYMD(2024, 8, 15);
    kestro::app::TnAction* acao = Ctx().Actions().FindByClass("TOvexDPConsultaAglutinacao");
    ASSERT_NE(acao, nullptr);
    Entrar(2, "BIA");
    EXPECT_NO_THROW(pack::ControleUsuario(Ctx()).ValidarData(1, agosto));
    // An empty string means the posting is allowed; otherwise the text is the refusal. The same
    // date passes for assets and fails for accounting, which shows the two rights are kept apart.
    EXPECT_EQ(pack::ControleUsuario(Ctx()).VerificarLimiteUsuarioLctoPat(1, 1, agosto, agosto), "");
    EXPECT_NE(pack::ControleUsuario(Ctx()).VerificarLimiteUsuarioCtb(1, 1, agosto, agosto), "");
    EXPECT_TRUE(Menu().Permitida(*acao));
    // A function that was not ticked stays closed to BIA, so saving has not opened the whole menu.
    EXPECT_FALSE(Menu().Permitida(*Ctx().Actions().FindByClass("TOvexDPBaixarPatBem")));
    Entrar(3, "CAIO");
    EXPECT_THROW(pack::ControleUsuario(Ctx()).ValidarData(1, agosto), kestro::Exception);
    // The counter-check: 1 March is inside the period, so CAIO's refusal above comes from the date
    // and not from a general ban on posting.
    EXPECT_NO_THROW(pack::ControleUsuario(Ctx()).ValidarData(1, kestro::Date::FromYMD(2024, 3, 1)));
    EXPECT_FALSE(Menu().Permitida(*acao));
    // Queued before Executar, since the refusal's dialog is answered while that call is still
    // running.
    Responder([](QDialog& d) { d.accept(); });
    Janela().Executar(*acao); // a toolbar or a link reaching it anyway is refused
    ASSERT_FALSE(Mensagens().empty());
    EXPECT_EQ(Mensagens().back(), "O usuário CAIO não tem direito a \"Consulta de Bens Aglutinados\". Peça a um "
                                  "administrador que o conceda em Utilitários > Usuários > Direitos dos Usuários.");
}

// Only an administrator changes rights, and the last administrator stays one.
TEST_F(DireitosJanela, SoOAdministradorConcedeEOUltimoPermanece) {
    Entrar(2, "BIA");
    AbrirJanelaPrincipal();
    Acionar("actTnDPDireitosUsuario");
    kestro::qt::JanelaProcesso& j = ProcessoAtivo();
    j.Botao("actExecutar")->click();
    // Comparing the whole list, not just its last line, proves that the refusal is the only thing
    // the run reports.
    EXPECT_EQ(Linhas(j), std::vector<std::string>{"Somente um administrador pode conceder ou retirar direitos dos "
                                                  "usuários."});
    Entrar(1, "ANA");
    // From here the rules are tested on the service directly, without the screen.
    kestro::app::TnDireitosUsuario& direitos = kestro::app::DireitosUsuario(Ctx());
    // The last argument is the administrator flag. ANA is the only administrator at this point, so
    // clearing hers must throw and leave it set.
    EXPECT_THROW(direitos.Gravar(1, {}, {}, false), kestro::Exception);
    EXPECT_TRUE(direitos.EhAdministrador(1));
    // The order is the point: once CAIO is an administrator, the very call that threw above
    // succeeds, because one still remains.
    direitos.Gravar(3, {}, {}, true);
    direitos.Gravar(1, {}, {}, false);
    EXPECT_FALSE(direitos.EhAdministrador(1));
    EXPECT_TRUE(direitos.EhAdministrador(3));
}

} // namespace
} // namespace ovex::test
