#pragma once
// The program's window entry: checks there is a screen, starts Qt, logs in, chooses the company,
// shows the splash while the main window is built, and runs until the person closes it.
#include "kestro/program/ExecutarProjeto.h"

#include <string>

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

} // namespace kestro::qt
