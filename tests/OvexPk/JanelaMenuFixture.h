#pragma once
// A package fixture with the program's main window over the menu of the loaded plug-ins, offscreen
// at 1024 x 700: menu entries triggered by name, the process window in front, its message lines,
// pictures of the window. A dialog nobody expected fails the test.
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/MenuModel.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovex::test {

template <class Base> class JanelaMenuFixture : public Base {
protected:
    // The plug-ins loaded and `antes` run (a switch the menu reads) before the menu is built.
    void AbrirJanela(std::initializer_list<const char*> plugins, const std::function<void()>& antes = {}) {
        kestro::test::AppQt();
        for (const char* plugin : plugins)
            ASSERT_TRUE(this->Ctx().Plugins().CarregarArquivo(plugin))
                << testing::PrintToString(this->Ctx().Plugins().Falhas());
        if (antes) antes();
        this->Ctx().SetUI(&FUi);
        FUi.SetResponder([](QDialog& d) {
            auto* box = qobject_cast<QMessageBox*>(&d);
            ADD_FAILURE() << "diálogo inesperado: "
                          << kestro::test::Texto(box ? box->text() : d.windowTitle());
            d.reject();
        });
        FMenu = std::make_unique<kestro::app::MenuModel>(this->Ctx());
        FMenu->Montar();
        FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(this->Ctx(), *FMenu, FUi, "PAT - Dravik");
        FJanela->resize(1024, 700);
        FJanela->show();
    }
    void TearDown() override {
        FUi.SetResponder({});
        FJanela.reset();
        FMenu.reset();
        this->Ctx().SetUI(nullptr);
        this->Ctx().Classes().DestroyAllOwned();
        this->Ctx().Plugins().DescarregarTodos();
        Base::TearDown();
    }
    // The menu entry of this object name triggered; the process window it opens, maximized.
    kestro::qt::JanelaProcesso& Abrir(const char* acao) {
        QAction* a = nullptr;
        for (QAction* c : FJanela->menuBar()->template findChildren<QAction*>())
            if (c->objectName().compare(acao, Qt::CaseInsensitive) == 0) a = c;
        if (!a) throw std::logic_error(acao);
        a->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = FJanela->Area().activeSubWindow();
        auto* janela = sub ? dynamic_cast<kestro::qt::JanelaProcesso*>(sub->widget()) : nullptr;
        if (!janela) throw std::logic_error("nenhum processo aberto");
        sub->showMaximized();
        return *janela;
    }
    static std::vector<std::string> Linhas(kestro::qt::JanelaProcesso& j) {
        std::vector<std::string> linhas;
        static_cast<kestro::TnDMPowerParam&>(j.Modulo()).GetMsgTree().Walk(
            [&](const kestro::TnMsgNode& n, int) { linhas.push_back(n.Texto()); });
        return linhas;
    }
    void Foto(const char* nome) {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        EXPECT_TRUE(FJanela->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png"));
    }

    kestro::qt::QtUserInterface FUi;
    std::unique_ptr<kestro::app::MenuModel> FMenu;
    std::unique_ptr<kestro::qt::JanelaPrincipal> FJanela;
};

} // namespace ovex::test
