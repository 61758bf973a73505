// The program's entry: everything a user sees at start is the framework's.
#include "Ovex/OvexSMenu.h"
#include "Ovex/OvexSSplash.h"
#include "kestro/program/ExecutarProjeto.h"
#ifdef OVEX_COM_JANELA
#include "kestro-qt/IniciarJanelaQt.h"
#include "kestro-qt/SaidaRelatorioQt.h"
#endif

#include <memory>

int main(int argc, char** argv) {
    void* mainForm = nullptr; // the framework may keep the main form here; never read
    kestro::program::IniciarJanela janela; // a build without Qt runs jobs and listings only
    kestro::program::MostrarErroInicio mostrarErro;
    kestro::program::FabricaSaidaRelatorio saidaRelatorio; // reports need the front end's drawing
#ifdef OVEX_COM_JANELA
    janela = kestro::qt::IniciarJanelaQt;
    mostrarErro = kestro::qt::MostrarErroInicioQt;
    saidaRelatorio = kestro::qt::CriarSaidaRelatorioQt;
#endif
    return kestro::program::ExecutarProjeto(
        "PAT - Dravik", [](kestro::app::Context&) { return std::make_unique<ovex::TOvexSSplash>(); },
        [](kestro::app::Context& c) { return std::make_unique<ovex::TOvexSMenu>(c); }, &mainForm, nullptr, argc,
        argv, janela, mostrarErro, saidaRelatorio);
}
