#pragma once
// The program's window entry: checks there is a screen, starts Qt, logs in, chooses the company,
// shows the splash while the main window is built, and runs until the person closes it.
#include "kestro/program/ExecutarProjeto.h"

#include <string>

namespace kestro::qt {

// Whether Qt can open a window here: a platform chosen in QT_QPA_PLATFORM, or an X or Wayland display.
bool TemTela();

// The IniciarJanela of the program. Exit codes as ExecutarProjeto's: 0 done, 2 nothing could run
// (no screen, login given up).
int IniciarJanelaQt(app::Context& context, app::MenuModel& menu, program::SplashModel* splash,
                    const std::string& titulo);

} // namespace kestro::qt
