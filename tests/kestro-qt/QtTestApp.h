#pragma once
// One QApplication per test binary (offscreen), and helpers to act on widgets as a person would.
#include "kestro-qt/Estilo.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <cstdlib>
#include <unistd.h>

#include <string>

namespace kestro::test {

inline QApplication& AppQt() {
    static int argc = 1;
    static char name[] = "kestro_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv); // lives until the binary ends, like a program's
        kestro::qt::AplicarEstilo(*a);
        // Sizes the windows keep go to a folder of this process, never the person's own nor
        // another test's, and go with it.
        static const QString pasta = QDir::tempPath() + QStringLiteral("/kestro-qt-%1").arg(getpid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta);
        std::atexit([] { QDir(pasta).removeRecursively(); });
        return a;
    }();
    return *app;
}

// Clicks the button with this caption on a message box; false when it has none.
inline bool Clicar(QDialog& dialog, const QString& caption) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == caption) {
            b->click();
            return true;
        }
    return false;
}

inline std::string Texto(const QString& s) { return s.toUtf8().toStdString(); }

} // namespace kestro::test
