#pragma once
// The program's start: one application context (database, function registry, user interface,
// clock), the command line, the database, the plug-ins, then the mode the command line asks for.
// Returns the program's exit code: 0 done, 1 the work reported errors, 2 nothing could run.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
class MenuModel;
} // namespace kestro::app
namespace kestro {
class TnSaidaRelatorio;
}

namespace kestro::program {

// What a splash shows while the program starts; a program's splash derives from it.
class SplashModel {
public:
    virtual ~SplashModel() = default;
    virtual std::vector<std::string> GetListaSplashItens() const { return {}; }
};

// The splash and main-menu classes of a program. Empty: no splash, and the framework's own menu.
using FabricaSplash = std::function<std::unique_ptr<SplashModel>(app::Context&)>;
using FabricaMenu = std::function<std::unique_ptr<app::MenuModel>(app::Context&)>;

// The front end: shows the window over the built menu until the person closes it; gives the exit
// code. The splash may be null.
using IniciarJanela = std::function<int(app::Context&, app::MenuModel&, SplashModel*, const std::string& titulo)>;

// Shows a person, in a message box, why the window could not start (a database locked by another
// program, missing, not a database, newer than the program...): the message's first line says
// what happened and what to do; what follows "Detalhe:" is the engine's own text.
using MostrarErroInicio = std::function<void(const std::string& titulo, const std::string& texto)>;

// Where reports go without a window (job mode's PDF files); made once per run, when the front end
// is built in.
using FabricaSaidaRelatorio = std::function<std::unique_ptr<TnSaidaRelatorio>()>;

struct Projeto {
    std::string Titulo;
    FabricaSplash Splash;
    FabricaMenu Menu;
    IniciarJanela Janela; // empty until the program has a window
    // Receives the main menu while the window is up, and null again before the start returns.
    void** MainForm = nullptr;
    // Window mode only; the terminal gets the same text in every mode.
    MostrarErroInicio MostrarErro{};
    FabricaSaidaRelatorio SaidaRelatorio{};
};

// `args` without the program's name.
int ExecutarProjeto(const Projeto& projeto, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

// The call the program's entry makes. The nullptr stands for the class the entry passes as nil;
// `janela` is where the front end plugs in.
int ExecutarProjeto(const std::string& titulo, FabricaSplash splash, FabricaMenu menu, void** mainForm,
                    std::nullptr_t, int argc, char** argv, IniciarJanela janela = {},
                    MostrarErroInicio mostrarErro = {}, FabricaSaidaRelatorio saidaRelatorio = {});

} // namespace kestro::program
