/*
 * Writes report PDFs through GravarRelatorioPdf after making sure a Qt application exists; one
 * started here stays in FApp, so later calls on the same object reuse it.
 */
#include "kestro-qt/SaidaRelatorioQt.h"

#include "kestro-qt/PintorRelatorio.h"

#include <QGuiApplication>

namespace kestro::qt {

SaidaRelatorioQt::SaidaRelatorioQt() = default;

SaidaRelatorioQt::~SaidaRelatorioQt() = default;

void SaidaRelatorioQt::GravarPdf(const TnPaginadorRelatorio& paginas, const std::string& arquivo) {
    if (!QCoreApplication::instance()) {
        // Fonts need a GUI application; the offscreen platform needs no display.
        static int argc = 3;
        // QGuiApplication keeps using argc and argv after its constructor, so they are static to
        // outlive it.
        static char nome[] = "Ovex", opcao[] = "-platform", plataforma[] = "offscreen";
        static char* argv[] = {nome, opcao, plataforma, nullptr};
        FApp = std::make_unique<QGuiApplication>(argc, argv);
    }
    GravarRelatorioPdf(paginas, arquivo);
}

std::unique_ptr<TnSaidaRelatorio> CriarSaidaRelatorioQt() {
    return std::make_unique<SaidaRelatorioQt>();
}

} // namespace kestro::qt
