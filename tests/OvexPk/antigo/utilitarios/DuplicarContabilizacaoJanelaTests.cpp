// The posting-table duplication from the program's menu, as a person runs it: the panel typed,
// the warning answered in its dialog, the message tree read and the database checked. Pictures of
// the window go to the build folder.
#include "OvexPk/antigo/utilitarios/DuplicarContabilizacaoFixture.h"
#include "kestro-qt/QtTestApp.h"
#include "kestro-qt/DigitarParametro.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::DigitarParametro;

using kestro::test::Texto;
using testing::Contains;
using testing::HasSubstr;
namespace qt = kestro::qt;

// Searches one level only and compares the caption exactly. An entry with the right caption that
// opens no menu is passed over, and nullptr comes back when nothing matches.
QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

class DuplicarContabilizacaoJanela : public DuplicarContabilizacaoFixture {
protected:
    // The order matters: the Qt application has to exist before any widget is built, and the
    // window takes the context, the menu model and the interface by reference. A fatal failure in
    // the base SetUp only returns from that function, so it is checked here before going on.
    void SetUp() override {
        kestro::test::AppQt();
        DuplicarContabilizacaoFixture::SetUp();
        if (HasFatalFailure()) return;
        Ctx().SetUI(&Qui);
        Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
        Menu->Montar();
        Janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
        Janela->resize(1024, 700);
        Janela->show();
        // Every dialog handed to the responder is answered "Sim". Only message boxes leave their
        // text in Perguntas, which is how the test knows afterwards what was asked.
        Qui.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) Perguntas.push_back(Texto(box->text()));
            kestro::test::Clicar(d, "Sim");
        });
    }
    // Undone in reverse. The responder captures this, so it goes first, and the window goes before
    // the menu model it was built on. Qui is declared after Janela and would be destroyed before
    // it, so the window cannot be left to the destructor.
    void TearDown() override {
        Qui.SetResponder({});
        Janela.reset();
        Menu.reset();
        DuplicarContabilizacaoFixture::TearDown();
    }
    // Pending events are processed first so that the picture shows the window as it stands after
    // the last action.
    void Foto(const char* nome) {
        QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        Janela->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
    }
    std::unique_ptr<kestro::app::MenuModel> Menu;
    std::unique_ptr<qt::JanelaPrincipal> Janela;
    qt::QtUserInterface Qui;
    std::vector<std::string> Perguntas;
};

TEST_F(DuplicarContabilizacaoJanela, DuplicadaPeloMenu) {
    QMenu* menu = Submenu(Janela->menuBar()->actions(), "Antigo Patrimonial");
    // Goes down one caption at a time. Once a level is missing, menu stays null through the
    // remaining steps and the assertion below reports it.
    for (const QString& s : {QString("Cadastros"), QString::fromUtf8("Contabilização")})
        menu = menu ? Submenu(menu->actions(), s) : nullptr;
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    QAction* acao = nullptr;
    for (QAction* a : menu->actions()) {
        itens << a->text();
        if (a->text() == QString::fromUtf8("Duplicar Contabilização")) acao = a;
    }
    ASSERT_NE(acao, nullptr) << Texto(itens.join(" | "));
    acao->trigger();
    QApplication::processEvents();
    // The MDI area lists its windows in creation order by default, so the last one is the window
    // the menu entry has just opened.
    auto* j = dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
    ASSERT_NE(j, nullptr);
    // Captions, not aliases; the job-mode answer is not drawn.
    std::vector<std::string> rotulos;
    for (QLabel* l : j->Painel().findChildren<QLabel*>()) rotulos.push_back(Texto(l->text()));
    for (const char* c : {"Empresa Origem", "Filial Origem", "Empresa Destino", "Filial Destino", "Conta Contábil",
                          "Deseja alterar existentes"})
        EXPECT_THAT(rotulos, Contains(HasSubstr(c))) << testing::PrintToString(rotulos);
    // Passes both when the panel has no such editor and when it has one that is hidden.
    const qt::EditorParametro* confirmar = j->Painel().Editor("pConfirmar");
    EXPECT_TRUE(!confirmar || !confirmar->isVisible());

    DigitarParametro(*j, "pCodigoEmpresaOri", "1");
    DigitarParametro(*j, "pCodigoEstabOri", "1");
    // The destination branch is left blank, so all branches of companies 1 and 2 are taken, except
    // the source branch itself.
    DigitarParametro(*j, "pCodigoEmpresaDest", "1-2");
    DigitarParametro(*j, "pContaCtb", "1231-1232");
    auto* alterar = dynamic_cast<QCheckBox*>(j->Painel().Editor("pAlterarDestino")->Controle());
    ASSERT_NE(alterar, nullptr);
    alterar->setChecked(true);
    Foto("duplicar_contabilizacao_painel");
    j->Botao("actExecutar")->click();
    QApplication::processEvents();
    ASSERT_FALSE(Perguntas.empty());
    EXPECT_THAT(Perguntas.front(), HasSubstr("Deseja realmente continuar?"));

    std::vector<std::string> linhas;
    // The window may hold more than one tree, so the first column of each item in all of them is
    // gathered, at whatever depth it sits.
    for (QTreeWidget* arvore : j->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(arvore); *it; ++it) linhas.push_back(Texto((*it)->text(0)));
    EXPECT_THAT(linhas, Contains("0002 - Empresa 2")) << testing::PrintToString(linhas);
    EXPECT_THAT(linhas, Contains("Registros Alterados: 1"));
    EXPECT_THAT(linhas, Contains(HasSubstr("Operação concluída! Tempo decorrido: ")));
    Foto("duplicar_contabilizacao_resultado");
    // Branch 2 overwritten, branch 3 and company 2's branches inserted; the source untouched.
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "CONTACTBDEBENC", "CODIGOEMPRESA = 1 and CODIGOESTAB = 2 and "
                                                                     "CONTACTB = 1231")
                  .AsInteger(),
              3311);
    // Four destinations with two accounts each: 1/2, 1/3, 2/1 and 2/2, times 1231 and 1232, make 8
    // rows.
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "not (CODIGOEMPRESA = 1 and CODIGOESTAB = 1)").AsInteger(),
              8);
    EXPECT_EQ(Db().PegarValorCampo("TABELACTBPAT", "count(*)", "CODIGOEMPRESA = 1 and CODIGOESTAB = 1").AsInteger(), 3);
}

} // namespace
} // namespace ovex::test
