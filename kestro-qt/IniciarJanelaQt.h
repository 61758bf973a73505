#pragma once
// The program's window entry: checks there is a screen, starts Qt, logs in, chooses the company,
// shows the splash while the main window is built, and runs until the person closes it.
#include "kestro/program/ExecutarProjeto.h"

#include <memory>
#include <string>

class QMessageBox;

namespace kestro::qt {

// Whether Qt can open a window here: a platform chosen in QT_QPA_PLATFORM, or an X or Wayland display.
bool TemTela();

class QtUserInterface;

// The session's start in the window: the login (or the first user), the choice of company and
// branch, then the menu adapted to that company (it was built before anyone logged in). False
// when the person gave up.
bool IniciarSessao(app::Context& context, app::MenuModel& menu, QtUserInterface& ui, const std::string& titulo);

// The IniciarJanela of the program. Exit codes as ExecutarProjeto's: 0 done, 2 nothing could run
// (no screen, login given up).
int IniciarJanelaQt(app::Context& context, app::MenuModel& menu, program::SplashModel* splash,
                    const std::string& titulo);

// Why the window could not start, in a message box: the sentence that says what happened and what
// to do, the engine's own text ("Detalhe: ...") behind the box's details. Nothing without a screen.
void MostrarErroInicioQt(const std::string& titulo, const std::string& texto);
// The box itself, not yet shown.
std::unique_ptr<QMessageBox> CriarCaixaErroInicio(const std::string& titulo, const std::string& texto);

} // namespace kestro::qt
