// The main roads of merging, splitting and duplicating assets in the program's window: the
// processes opened from the menu, their panels typed, their selection and pieces built with their
// buttons and grid, saved with "Gravar"; the asset register's "Duplicar Bem" with its dialogs.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "QtTestApp.h"
#include "DigitarParametro.h"
#include "kestro/app/MenuModel.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/expr/FunctionRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::DigitarParametro;

using kestro::test::AppQt;
using kestro::test::Clicar;
using kestro::test::Texto;

// Runs the merge, split, duplicate and change-quantity processes inside the real main window, with
// both plugins loaded, and checks the result in the database. A process is found by caption in the
// nested menus and triggered, its panel is typed and confirmed with "actExecutar", and where
// pieces are built in the grid "actGravar" stores them. Dialogs are answered by a responder on FUi
// while the click that raised them is still running. Message texts collect in FMensagens and are
// printed when a check fails.
QAction* AcharAcao(const QList<QAction*>& acoes, const QString& caption) {
    for (QAction* a : acoes) {
        // An entry with a submenu is only searched, never returned, even if its own caption
        // matches. When the submenu has no match the loop goes on to the next entry.
        if (a->menu()) {
            if (QAction* dentro = AcharAcao(a->menu()->actions(), caption)) return dentro;
        } else if (a->text() == caption)
            return a;
    }
    return nullptr;
}

class JanelaAglutinacao : public MovimentosFixture {
protected:
    void SetUp() override {
        // Widgets need the Qt application, so it is made before anything else.
        AppQt();
        MovimentosFixture::SetUp();
        Ctx().SetExpressoes(&FFuncoes);
        Ctx().GetGlobals().SetUsuario(1, "ANA");
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        Ctx().GetGlobals().SetExternalVar("gCodigoEstab", "1");
        pack::ControlePat(Ctx()).SetCodigoEmpresa(1);
        // A failed load is fatal here, and a fatal failure in SetUp makes the framework skip the
        // test body, so no test runs with half of the plugins.
        for (const char* plugin : {OVEX_PK_PLUGIN, OVEX_PKPB_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
        // The order matters: the menu is assembled with both plugins in the context, and the main
        // window is built on the assembled menu and keeps working with it.
        FMenu = std::make_unique<kestro::app::MenuModel>(Ctx());
        FMenu->Montar();
        FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(Ctx(), *FMenu, FUi, "Kalvara - Dravik");
        FJanela->resize(1024, 700);
        FJanela->show();
        Ctx().SetUI(&FUi);
        // Every question is answered "Sim", every notice "OK"; the texts are kept.
        FUi.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) FMensagens.push_back(Texto(box->text()));
            // "Sim" is tried first and "OK" only if there is no such button, so one responder
            // covers questions and notices. Tests that must fill in a dialog replace it with their
            // own.
            if (!Clicar(d, "Sim")) Clicar(d, "OK");
        });
    }
    // Taken down from the outside in. The window goes before the menu it uses, and the owned data
    // modules go before the plugins are unloaded, because their destructors may be code that lives
    // in those plugins.
    void TearDown() override {
        Ctx().SetUI(nullptr);
        FJanela.reset();
        FMenu.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }

    kestro::qt::JanelaProcesso& AbrirPeloMenu(const char* caption) {
        QAction* acao = AcharAcao(FJanela->menuBar()->actions(), QString::fromUtf8(caption));
        EXPECT_NE(acao, nullptr) << caption;
        acao->trigger();
        // Qt lists the subwindows in creation order by default, so the last one is the window this
        // entry has just opened.
        auto* janela =
            dynamic_cast<kestro::qt::JanelaProcesso*>(FJanela->Area().subWindowList().back()->widget());
        EXPECT_NE(janela, nullptr);
        return *janela;
    }
    // The picture is of the whole main window, not of the widget passed in. This name also hides
    // the base fixture's Foto, which takes an asset and returns its state as text, so that one is
    // called with its class name.
    void Foto(QWidget& w, const char* nome) {
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        QApplication::processEvents();
        EXPECT_TRUE(FJanela->grab().save(dir + "/" + nome));
        (void)w;
    }
    std::vector<std::string> Linhas(kestro::qt::JanelaProcesso& j) {
        std::vector<std::string> linhas;
        // The iterator visits nested items too, so the result is the full log of the process in
        // display order, first column only.
        for (QTreeWidgetItemIterator it(j.findChild<QTreeWidget*>()); *it; ++it) linhas.push_back(Texto((*it)->text(0)));
        return linhas;
    }
    // A charge rate of zero keeps the asset at its full value, so merged values are plain sums.
    // The cost centre 50 and location 70 are the ones the merge tests type into the panel.
    std::int64_t BemSemDepreciacao(double valor) {
        const auto bem = NovoBem(valor, D(10, 1, 2024), 1);
        Alocar(bem, 1, valor, D(10, 1, 2024), {{"CODIGOCENTROCUSTO", 50}, {"CODIGOLOCALFISICO", 70}});
        Configurar(bem, 1, D(10, 1, 2024), {{"PERCENTUALENCARGO", 0}});
        Regerar(bem);
        return bem;
    }
    // For queries with a single result: it reads the first field of the first row and ignores the
    // rest.
    kestro::Value Valor(const std::string& sql) { return Db().ExecutarSQL(sql)->Field(0); }

    // The context holds pointers to FFuncoes and FUi, and the main window refers to FUi and the
    // menu. FJanela is declared after them so that it would also be destroyed first without
    // TearDown.
    kestro::expr::FunctionRegistry FFuncoes;
    kestro::qt::QtUserInterface FUi;
    std::unique_ptr<kestro::app::MenuModel> FMenu;
    std::unique_ptr<kestro::qt::JanelaPrincipal> FJanela;
    std::vector<std::string> FMensagens;
};

// A merge followed by its cancellation must leave both assets exactly as they were, which is
// checked by comparing their state as text before and after.
TEST_F(JanelaAglutinacao, AglutinarPeloMenuECancelar) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(250.5);
    const std::string antesA = MovimentosFixture::Foto(a), antesB = MovimentosFixture::Foto(b);
    kestro::qt::JanelaProcesso& j = AbrirPeloMenu("Aglutinar Bens");
    EXPECT_EQ(Texto(j.windowTitle()), "Aglutinar Bens");
    DigitarParametro(j, "pDataAglutinacao", "15/03/2024");
    DigitarParametro(j, "pCodigoEstab", "1");
    DigitarParametro(j, "pContaContabil", "1010");
    DigitarParametro(j, "pCentroCusto", "50");
    DigitarParametro(j, "pLocalFisico", "70");
    DigitarParametro(j, "pDescrisao", QString::fromUtf8("Linha de envase"));
    // Confirms the panel. The assets to merge are added only afterwards, one code at a time.
    j.Botao("actExecutar")->click();
    for (auto bem : {a, b}) {
        DigitarParametro(j, "pCodigoBemIncluir", QString::number(bem));
        ASSERT_NE(j.Botao("actIncluirBem"), nullptr);
        j.Botao("actIncluirBem")->click();
    }
    ASSERT_EQ(j.Grade()->model()->rowCount(), 2);
    Foto(j, "aglutinar_bens.png");
    j.Botao("actGravar")->click();
    const auto novo = Valor("select CODIGOBEM from PATBEM where BEMAGLUTINADO = '1'");
    // A merge that was refused leaves no marked asset, so the process log and the messages are
    // printed to show why.
    ASSERT_FALSE(novo.IsNull()) << testing::PrintToString(Linhas(j)) << testing::PrintToString(FMensagens);
    // Compared in whole cents to keep floating-point noise out: 100.00 plus 250.50 is 350.50, or
    // 35050 cents.
    EXPECT_EQ(kestro::EmCentavos(Valor("select VALOR from PATBEM where BEMAGLUTINADO = '1'").AsFloat()), 35050);
    // The two source assets stay in the table with situation 3. Saving also empties the grid, so
    // the same pieces cannot be stored again from it.
    EXPECT_EQ(Valor("select count(*) from PATBEM where SITUACAO = 3").AsInteger(), 2);
    EXPECT_EQ(j.Grade()->model()->rowCount(), 0);

    kestro::qt::JanelaProcesso& c = AbrirPeloMenu("Cancelar Aglutinação Bens");
    DigitarParametro(c, "pCodigoBem", QString::number(novo.AsInteger()));
    c.Botao("actExecutar")->click();
    EXPECT_EQ(Linhas(c), std::vector<std::string>{"Cancelamento efetuado com sucesso"});
    Foto(c, "cancelar_aglutinacao.png");
    // Equal texts show that the cancellation restored everything the snapshot covers, not just the
    // situation.
    EXPECT_EQ(MovimentosFixture::Foto(a), antesA);
    EXPECT_EQ(MovimentosFixture::Foto(b), antesB);
}

// Splits an asset worth 1,200 into pieces of 800 and 400 by editing the grid's cells.
TEST_F(JanelaAglutinacao, DesmembrarPelaGrade) {
    const auto bem = BemFiscal(1, 3);
    kestro::qt::JanelaProcesso& j = AbrirPeloMenu("Pela Quantidade");
    DigitarParametro(j, "pCodigoBem", QString::number(bem));
    j.Botao("actExecutar")->click();
    QTableView& grade = *j.Grade();
    ASSERT_EQ(grade.model()->rowCount(), 1);
    // Columns are found by their title, so the test does not depend on their order. The -1 stays
    // if a title is missing and the assertions below catch it.
    int colValor = -1, colDescricao = -1;
    for (int c = 0; c < grade.model()->columnCount(); ++c) {
        const std::string titulo = Texto(grade.model()->headerData(c, Qt::Horizontal).toString());
        if (titulo == "Valor") colValor = c;
        if (titulo == "Descrição") colDescricao = c;
    }
    ASSERT_GE(colValor, 0);
    ASSERT_GE(colDescricao, 0);
    // Calling setData directly bypasses the view, which would refuse to edit a locked cell, so the
    // flag is checked first.
    ASSERT_TRUE(grade.model()->flags(grade.model()->index(0, colValor)) & Qt::ItemIsEditable);
    ASSERT_TRUE(grade.model()->setData(grade.model()->index(0, colValor), "800,00", Qt::EditRole))
        << testing::PrintToString(FMensagens);
    // The new piece takes what is left: 1,200 less the 800 typed in the first row is 400.
    j.Botao("actIncluirBem")->click();
    ASSERT_EQ(grade.model()->rowCount(), 2);
    EXPECT_EQ(Texto(grade.model()->index(1, colValor).data().toString()), "400,00");
    ASSERT_TRUE(grade.model()->setData(grade.model()->index(1, colDescricao), "Motor reserva", Qt::EditRole));
    // The running total below the pieces, beside the original value in the panel.
    QLabel* total = nullptr;
    for (QLabel* l : j.findChildren<QLabel*>())
        if (l->objectName().startsWith("Totaisdbg")) total = l;
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(Texto(total->text()), "Valor: 1.200,00");
    Foto(j, "desmembrar_bem.png");
    j.Botao("actGravar")->click();
    auto pecas = Db().ExecutarSQL("select ADICAO, VALOR, DESCRISAO from PATBEM order by ADICAO");
    ASSERT_EQ(pecas->RecordCount(), 2) << testing::PrintToString(Linhas(j)) << testing::PrintToString(FMensagens);
    // Ordered by addition, the first row is the original asset, so one step forward reaches the
    // new piece, stored as addition 1 with the description typed in the grid.
    pecas->Next();
    EXPECT_EQ(pecas->Field(0).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(pecas->Field(1).AsFloat(), 400);
    EXPECT_EQ(pecas->Field(2).AsString(), "Motor reserva");
}

TEST_F(JanelaAglutinacao, DuplicarBemPeloCadastro) {
    const auto bem = BemFiscal();
    kestro::TnDataModule& cadastro = Ctx().CriarDM("TOvexDMPATBEM");
    ASSERT_TRUE(Ctx().Apresentar(cadastro, false));
    // No window was opened before this one, so the first subwindow is the register.
    auto* janela = dynamic_cast<kestro::qt::JanelaRegistro*>(FJanela->Area().subWindowList().at(0)->widget());
    ASSERT_NE(janela, nullptr);
    std::vector<std::string> dialogos;
    // Three dialogs come one after another and this responder answers them all. A lookup gives
    // null where a dialog lacks the field, so each value is typed only where it belongs.
    FUi.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            FMensagens.push_back(Texto(box->text()));
            if (!Clicar(d, "Sim")) Clicar(d, "OK");
            return;
        }
        dialogos.push_back(Texto(d.windowTitle()));
        if (auto* q = d.findChild<QLineEdit*>("pQuantidade")) q->setText("2");
        // The numbering starts at zero: with two copies asked for, pDescricao1 is the description
        // of the second, as the rows read below confirm.
        if (auto* desc = d.findChild<QLineEdit*>("pDescricao1")) desc->setText("Segunda cópia");
        d.resize(1024, 700);
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        // The title was added to the list just above, so the pictures are numbered from 1.
        EXPECT_TRUE(d.grab().save(dir + "/duplicar_bem_" + QString::number(dialogos.size()) + ".png"));
        d.findChild<QPushButton*>("btnOK")->click();
    });
    QPushButton* duplicar = janela->BotaoExtra("actDuplicarBem");
    ASSERT_NE(duplicar, nullptr);
    duplicar->click();
    EXPECT_EQ(dialogos, (std::vector<std::string>{"Dados Adicionais", "Adições", "Novos Bens Criados"}));
    auto novos = Db().ExecutarSQL("select NUMEROBEM, DESCRISAO from PATBEM where CODIGOBEM <> :B order by NUMEROBEM",
                                  {{"B", bem}});
    ASSERT_EQ(novos->RecordCount(), 2) << testing::PrintToString(FMensagens);
    novos->Next();
    EXPECT_EQ(novos->Field(1).AsString(), "Segunda cópia");
    // Three rows are the original's allocation and one for each of the two copies. The same three
    // assets must have charges, so the copies are complete and not only registered.
    EXPECT_EQ(Valor("select count(*) from PATBEMCONTACONTABIL").AsInteger(), 3);
    EXPECT_EQ(Valor("select count(distinct CODIGOBEM) from PATENCCONTACONTABIL").AsInteger(), 3);
}

// Merges two assets to have something to list, then checks that the query shows the result above
// and its parts below, and that a part can be opened in the register from the keyboard.
TEST_F(JanelaAglutinacao, ConsultaDeAglutinadosAbreOCadastroDaLinha) {
    const auto a = BemSemDepreciacao(100), b = BemSemDepreciacao(200);
    kestro::qt::JanelaProcesso& j = AbrirPeloMenu("Aglutinar Bens");
    DigitarParametro(j, "pDataAglutinacao", "15/03/2024");
    DigitarParametro(j, "pCodigoEstab", "1");
    DigitarParametro(j, "pContaContabil", "1010");
    DigitarParametro(j, "pCentroCusto", "50");
    DigitarParametro(j, "pLocalFisico", "70");
    DigitarParametro(j, "pDescrisao", QString::fromUtf8("Conjunto"));
    j.Botao("actExecutar")->click();
    for (auto bem : {a, b}) {
        DigitarParametro(j, "pCodigoBemIncluir", QString::number(bem));
        j.Botao("actIncluirBem")->click();
    }
    j.Botao("actGravar")->click();
    const auto novo = Valor("select CODIGOBEM from PATBEM where BEMAGLUTINADO = '1'").AsInteger();

    kestro::qt::JanelaProcesso& c = AbrirPeloMenu("Consulta de Bens Aglutinados");
    DigitarParametro(c, "pDataInicial", "01/03/2024");
    DigitarParametro(c, "pDataFinal", "31/03/2024");
    c.Botao("actExecutar")->click();
    QApplication::processEvents();
    // The merged asset above, the assets merged into it below.
    auto* bens = c.findChild<QTableView*>("nDBGridBemAglutinado");
    auto* itens = c.findChild<QTableView*>("nDBGridItensBemAglutinado");
    ASSERT_NE(bens, nullptr);
    ASSERT_NE(itens, nullptr);
    ASSERT_TRUE(bens->isVisible());
    ASSERT_EQ(bens->model()->rowCount(), 1) << testing::PrintToString(Linhas(c));
    EXPECT_EQ(bens->model()->index(0, 0).data().toLongLong(), novo);
    ASSERT_EQ(itens->model()->rowCount(), 2);
    EXPECT_EQ(itens->model()->index(0, 0).data().toLongLong(), a);
    Foto(c, "consulta_aglutinacao.png");
    // Ctrl+Enter on the first item opens the register on it.
    itens->setFocus();
    // The shortcut acts on the current row, so the first item is made current before the key is
    // sent.
    itens->setCurrentIndex(itens->model()->index(0, 0));
    // Counted before the key so that the check can demand exactly one new window, which is then
    // the last in the list.
    const int janelas = int(FJanela->Area().subWindowList().size());
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(itens, &tecla);
    ASSERT_EQ(int(FJanela->Area().subWindowList().size()), janelas + 1) << testing::PrintToString(FMensagens);
    auto* cadastro = dynamic_cast<kestro::qt::JanelaRegistro*>(FJanela->Area().subWindowList().back()->widget());
    ASSERT_NE(cadastro, nullptr);
    // The register stands on the merged item.
    kestro::qt::EditorCampo* codigo = cadastro->Editor("CODIGOBEM");
    ASSERT_NE(codigo, nullptr);
    auto* edit = dynamic_cast<QLineEdit*>(codigo->Controle());
    ASSERT_NE(edit, nullptr);
    // Opening the register is not enough: it must show the asset of the chosen row and not the
    // merged one.
    EXPECT_EQ(edit->text().toLongLong(), a);
}

// The change from 10 to 12 must reach both the asset and its allocation. With a single asset in
// the database the queries need no filter.
TEST_F(JanelaAglutinacao, AlterarQuantidadePeloMenu) {
    const auto bem = BemFiscal(1, 10);
    kestro::qt::JanelaProcesso& j = AbrirPeloMenu("Alterar Quantidade do Bem");
    DigitarParametro(j, "pCodigoBem", QString::number(bem));
    DigitarParametro(j, "pQuantidade", "12");
    j.Botao("actExecutar")->click();
    // Exactly one dialog was shown and answered. A second one would mean an extra question or an
    // error notice.
    ASSERT_EQ(FMensagens.size(), 1u);
    const std::vector<std::string> linhas = Linhas(j);
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas.back(), "Quantidade alterada com sucesso para 12,00");
    Foto(j, "alterar_quantidade.png");
    EXPECT_DOUBLE_EQ(Valor("select QUANTIDADE from PATBEM").AsFloat(), 12);
    EXPECT_DOUBLE_EQ(Valor("select QUANTIDADE from PATBEMCONTACONTABIL").AsFloat(), 12);
}

TEST_F(JanelaAglutinacao, DuplicarAdicaoPeloCadastro) {
    BemFiscal();
    const auto adicao = NovoBem(600, D(5, 2, 2024), 1);
    // Makes the second asset addition 1 of number 1, which gives the process an addition to copy.
    // The third asset keeps its own number and is the target.
    Db().ExecutarSQLDireto("update PATBEM set NUMEROBEM = 1, ADICAO = 1 where CODIGOBEM = :B", {{"B", adicao}});
    Alocar(adicao, 1, 600, D(5, 2, 2024));
    const auto outro = NovoBem(100, D(5, 1, 2024), 1);
    const auto numOutro = Valor("select NUMEROBEM from PATBEM where CODIGOBEM = " + std::to_string(outro)).AsInteger();
    Ctx().GetGlobals().SetEhUsoInterno(true); // where the register offers the button
    kestro::TnDataModule& cadastro = Ctx().CriarDM("TOvexDMPATBEM");
    ASSERT_TRUE(Ctx().Apresentar(cadastro, false));
    auto* janela = dynamic_cast<kestro::qt::JanelaRegistro*>(FJanela->Area().subWindowList().at(0)->widget());
    ASSERT_NE(janela, nullptr);
    auto& dm = dynamic_cast<kestro::TnDMClientDataSet&>(cadastro);
    // The button works on the register's current row, so the register is first placed on the
    // addition. A failed search would leave it on another asset, hence the assertion.
    ASSERT_TRUE(dm.nClientDataSet().Locate("CODIGOBEM", kestro::Value(static_cast<long long>(adicao))));
    std::vector<std::string> linhas;
    FUi.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            FMensagens.push_back(Texto(box->text()));
            if (!Clicar(d, "Sim")) Clicar(d, "OK");
            return;
        }
        // Here the dialog holds a whole process window, which is typed and run from inside the
        // responder.
        auto* processo = d.findChild<kestro::qt::JanelaProcesso*>();
        ASSERT_NE(processo, nullptr);
        EXPECT_EQ(Texto(d.windowTitle()), "Duplicar Adição");
        DigitarParametro(*processo, "pNumeroBem", QString::number(numOutro));
        processo->Botao("actExecutar")->click();
        // The log is copied out now because the process window belongs to the dialog and may be
        // gone once the click returns.
        linhas = Linhas(*processo);
        d.resize(1024, 700);
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(d.grab().save(dir + "/duplicar_adicao.png"));
    });
    QPushButton* botao = janela->BotaoExtra("actDuplicarAdicao");
    ASSERT_NE(botao, nullptr);
    botao->click();
    EXPECT_EQ(linhas, std::vector<std::string>{"1 Adições incluídas com sucesso."}) << testing::PrintToString(FMensagens);
    // The copy must exist as addition 1 under the target's number, where there was none before.
    EXPECT_EQ(Valor("select count(*) from PATBEM where ADICAO = 1 and NUMEROBEM = " + std::to_string(numOutro)).AsInteger(),
              1);
}

} // namespace
} // namespace ovex::test
