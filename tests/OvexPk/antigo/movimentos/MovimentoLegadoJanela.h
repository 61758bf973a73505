#pragma once
// The legacy movements in the program's window, offscreen: the main window over the menu, a
// person's answers to every dialog (questions answered "Sim", process windows filled and run,
// register dialogs handed to the test), and the helpers that type as a person does.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"

#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/MenuModel.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ovex::test {

namespace qt = kestro::qt;

QMenu* Submenu(const QList<QAction*>& actions, const QString& caption);
// A PNG of the widget at 1024 x 700 in the test's screenshot folder.
void Fotografar(QWidget& w, const QString& nome);
// A parameter typed as a person does: the company or branch in its number box, a memo in its
// text box, the rest in a line.
void Preencher(qt::JanelaProcesso& j, const char* alias, const QString& texto);
void Escolher(qt::JanelaProcesso& j, const char* alias, const QString& texto);
// A field of a register window: entered (its suggestion offered), then typed when a text is given.
void Campo(qt::JanelaRegistro& j, const char* campo, const QString& texto = {});
// One row of a dialog's grid: "Inserir", the destination typed, the quantity and value taken as
// offered or typed, "Gravar"; the click that may close the dialog is let through.
void NovaLinha(qt::JanelaRegistro& j, const char* destino, const QString& codigo, const QString& quantidade = {},
               const QString& valor = {});
std::vector<std::string> LinhasDe(qt::JanelaProcesso& p);
std::string Celula(const QAbstractItemView* grade, int linha, int coluna);

// The window a dialog shows (the front end's windows declare no meta-object of their own, so
// Qt's own typed search would take any widget).
template <class T> T* Dentro(QDialog& d) {
    for (QWidget* w : d.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

class MovimentoLegadoJanela : public MovimentoLegadoFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every dialog goes to its handler: questions are answered "Sim" and kept; a process window
    // is filled, run and its lines kept; a register dialog (a distribution, a picker) goes to
    // `registro`.
    void Responder(std::function<void(qt::JanelaProcesso&)> processo,
                   std::function<void(qt::JanelaRegistro&, QDialog&)> registro);
    qt::JanelaRegistro& CadastroDeItens();
    // The menu entry at "Antigo Patrimonial" > "Movimentos" > `grupo` > `caption`; nullptr when none.
    QAction* Entrada(const QString& grupo, const QString& caption);
    // The process window the entry opens, in the main window's area.
    qt::JanelaProcesso* Abrir(const QString& grupo, const QString& caption);

    std::unique_ptr<kestro::app::MenuModel> Menu;
    std::unique_ptr<qt::JanelaPrincipal> Janela;
    qt::QtUserInterface Qui;
    std::vector<std::string> Perguntas, Janelas;
};

} // namespace ovex::test
