#pragma once
// The program's main window over a fresh converted database with every plug-in loaded by the real
// loader, driven as a person would: menu entries triggered, fields typed, dialogs answered in the
// order they come. A dialog nobody expected fails the test, so a refusal cannot pass unseen.
#include "pack/PackFixture.h"

#include "Ovex/OvexSMenu.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/expr/FunctionRegistry.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QLabel;

namespace ovex::test {

class JanelaFixture : public PackFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The menu built over the loaded plug-ins and the main window over it (after the login).
    void AbrirJanelaPrincipal();
    kestro::qt::JanelaPrincipal& Janela() { return *FJanela; }
    TOvexSMenu& Menu() { return *FMenu; }

    // The window's menu entry whose object name is `name` ("actTnGornDMEmpresa"), triggered.
    void Acionar(const char* name);
    QAction* Acao(const char* name) const;
    // Every entry of the window's menus that opens something ("Sair" left out), in menu order.
    std::vector<QAction*> AcoesDoMenu() const;
    // Closes every window of the area, answering "Não" to any question on the way.
    void FecharJanelas();
    // The register window in front; fails when the front window is not a register.
    kestro::qt::JanelaRegistro& RegistroAtivo();
    // The process window in front; throws when the front window is no process.
    kestro::qt::JanelaProcesso& ProcessoAtivo();
    // The grid of a window by its name; throws when there is none.
    static kestro::qt::GradeDados& Grade(QWidget& janela, const char* nome);
    // A picture of the window in front, maximized in the area, in the screenshots' folder.
    void FotoDaFrente(const char* nome);
    // A parameter's text typed into its line edit and left, as a person does.
    static void DigitarParametro(kestro::qt::JanelaProcesso& janela, const char* alias, const QString& text);

    // Answers the next dialog.
    void Responder(std::function<void(QDialog&)> passo) { FPassos.push_back(std::move(passo)); }
    bool SemPassos() const { return FPassos.empty(); }
    // Drops the answers no dialog asked for.
    void LimparPassos() { FPassos.clear(); }
    // The texts of every message shown by the front end, in order.
    const std::vector<std::string>& Mensagens() const { return FMensagens; }

    static void Digitar(kestro::qt::JanelaRegistro& w, const char* field, const QString& text);
    static void Escolher(kestro::qt::JanelaRegistro& w, const char* field, const QString& caption);
    static void Preencher(QDialog& d, const char* name, const QString& text);
    // The status panel whose text starts with `prefixo` ("Empresa:").
    static QString Status(const kestro::qt::JanelaPrincipal& w, const char* prefixo);

    // The register window inside a dialog (a modal register); nullptr when none.
    static kestro::qt::JanelaRegistro* RegistroEm(QDialog& d);

    kestro::qt::QtUserInterface Ui;

private:
    kestro::expr::FunctionRegistry FFuncoes;
    std::unique_ptr<TOvexSMenu> FMenu;
    std::unique_ptr<kestro::qt::JanelaPrincipal> FJanela;
    std::vector<std::function<void(QDialog&)>> FPassos;
    std::vector<std::string> FMensagens;
};

} // namespace ovex::test
