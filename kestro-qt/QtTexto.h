#pragma once
// Texts between the framework (UTF-8 std::string, Brazilian formats) and Qt. Values are shown
// with kestro/core's formats, never with Qt's locale guesses.
#include "kestro/core/Value.h"

#include <QString>
#include <string>
#include <string_view>

namespace kestro::qt {

inline QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

// A value as a grid or an editor shows it: dd/mm/yyyy, 1.234,56 (decimals places), "Sim"/"Não".
std::string TextoValor(const Value& value, int decimals = 2);
// The shortcut of an action written "Shift+Ctrl+F12" in the form Qt reads ("Ctrl+Shift+F12" order
// does not matter to Qt; only the separators and key names do).
QString TextoAtalho(std::string_view shortcut);

} // namespace kestro::qt
