/*
 * Starts the Qt side of the program and runs it to its exit code. IniciarJanelaQt checks for a
 * screen, creates the application, lends its own user interface to the context, and lets
 * IniciarSessao log in and choose the company before the splash and the main window are built.
 * MostrarErroInicioQt is a separate path for a start that failed, so it can create a QApplication
 * of its own.
 */
#include "kestro-qt/IniciarJanelaQt.h"

#include "kestro-qt/Entrada.h"
#include "kestro-qt/Estilo.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <memory>

namespace kestro::qt {

namespace {

// A variable that is set but empty counts as not defined, so DISPLAY="" does not pass for a
// screen.
bool Definida(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The splash: the program's title and what its splash model lists, while the main window is built.
std::unique_ptr<QWidget> CriarSplash(program::SplashModel* splash, const std::string& titulo) {
    auto widget = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    widget->setObjectName("Splash");
    auto* layout = new QVBoxLayout(widget.get());
    layout->setContentsMargins(32, 24, 32, 24);
    auto* title = new QLabel(ToQ(titulo), widget.get());
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    if (splash)
        for (const std::string& line : splash->GetListaSplashItens()) layout->addWidget(new QLabel(ToQ(line)));
    layout->addWidget(new QLabel(ToQ("Carregando..."), widget.get()));
    widget->setStyleSheet(QStringLiteral("background: white;"));
    return widget;
}

} // namespace

// The order matters: the company is asked for only after the login succeeded, and the menu is
// adapted last because it depends on that company. Giving up at either question leaves the menu
// untouched.
bool IniciarSessao(app::Context& context, app::MenuModel& menu, QtUserInterface& ui, const std::string& titulo) {
    if (!Entrar(context, ui, titulo) || !EscolherEmpresa(context, ui)) return false;
    menu.ConfigurarVisualMenu();
    return true;
}

void MostrarErroInicioQt(const std::string& titulo, const std::string& texto) {
    if (!TemTela()) return;
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than temporaries.
    static int argc = 1;
    static char name[] = "Ovex";
    static char* argv[] = {name, nullptr};
    // Declared before the box so that it is destroyed after it: a widget must not outlive its
    // QApplication. An instance that already exists is used as it is.
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    std::unique_ptr<QMessageBox> caixa = CriarCaixaErroInicio(titulo, texto);
    caixa->exec();
}

std::unique_ptr<QMessageBox> CriarCaixaErroInicio(const std::string& titulo, const std::string& texto) {
    const std::size_t detalhe = texto.find("\nDetalhe: ");
    auto caixa = std::make_unique<QMessageBox>(QMessageBox::Critical, ToQ(titulo),
                                               ToQ(texto.substr(0, detalhe)), QMessageBox::Ok);
    // The 10 skips the marker itself: line break, "Detalhe:" and space. "Falhou\nDetalhe: x" shows
    // "Falhou" and puts "x" in the details; without the marker, the substr above keeps the whole
    // text.
    if (detalhe != std::string::npos) caixa->setDetailedText(ToQ(texto.substr(detalhe + 10)));
    return caixa;
}

bool TemTela() {
    return Definida("QT_QPA_PLATFORM") || Definida("DISPLAY") || Definida("WAYLAND_DISPLAY");
}

int IniciarJanelaQt(app::Context& context, app::MenuModel& menu, program::SplashModel* splash,
                    const std::string& titulo) {
    if (!TemTela()) {
        // Without a screen Qt would abort or wait; say why and how to work without one.
        std::cerr << fmt::format("{}: nenhuma tela disponível (DISPLAY, WAYLAND_DISPLAY e QT_QPA_PLATFORM vazios); "
                                 "para executar um processo sem janela use --job CLASSE [pNome=valor ...]\n",
                                 titulo);
        return 2;
    }
    static int argc = 1;
    static char name[] = "Ovex";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(ToQ(titulo));
    AplicarEstilo(app);

    QtUserInterface ui;
    ui::UserInterface* previous = context.UI();
    context.SetUI(&ui);
    // Destroyed before ui, being declared after it, so on every return the context gets its former
    // interface back while ui still exists.
    struct RestaurarUI {
        app::Context& Ctx;
        ui::UserInterface* Previous;
        ~RestaurarUI() { Ctx.SetUI(Previous); }
    } restaurar{context, previous};

    try {
        if (!IniciarSessao(context, menu, ui, titulo)) return 2;
    } catch (const std::exception& e) {
        std::cerr << fmt::format("{}: {}\n", titulo, e.what());
        return 2;
    }

    std::unique_ptr<QWidget> splashWidget = CriarSplash(splash, titulo);
    splashWidget->show();
    // The event loop is not running yet, so the splash is painted only if pending events are
    // handled here.
    QApplication::processEvents();
    // Must come before the window is built, since its constructor reads this switch to restore the
    // saved geometry.
    JanelaPrincipal::SetLembrarTamanhos(true);
    JanelaPrincipal window(context, menu, ui, titulo);
    window.show();
    splashWidget.reset();
    return QApplication::exec() == 0 ? 0 : 1;
}

} // namespace kestro::qt
