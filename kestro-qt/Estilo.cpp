/*
 * Sets the Fusion style, a light palette and a minimum font size on the application.
 */
#include "kestro-qt/Estilo.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kestro::qt {

void AplicarEstilo(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starting from Fusion's own palette keeps its colours for the roles not set below.
    QPalette palette = app.style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xf3, 0xf4, 0xf6));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xee, 0xf2, 0xf7));
    palette.setColor(QPalette::Highlight, QColor(0x1f, 0x5f, 0xa8));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    app.setPalette(palette);
    // Sizes in points follow the screen's scale (100%, 150%) on their own in Qt 6.
    QFont font = app.font();
    // A font of 8 points grows to 9.5 and one of 11 stays; a font sized in pixels reports -1 and
    // also becomes 9.5.
    if (font.pointSizeF() < 9.5) font.setPointSizeF(9.5);
    app.setFont(font);
}

} // namespace kestro::qt
