/*
 * Turns framework values and shortcut texts into the strings the Qt front end uses; the decimals
 * argument matters only for Float values.
 */
#include "kestro-qt/QtTexto.h"

#include "kestro/core/Numbers.h"

namespace kestro::qt {

std::string TextoValor(const Value& value, int decimals) {
    switch (value.Type()) {
    case ValueType::Float: return FormatarValorBr(value.AsFloat(), decimals);
    case ValueType::Boolean: return value.AsBoolean() ? "Sim" : "Não";
    default: return value.AsString();
    }
}

QString TextoAtalho(std::string_view shortcut) {
    QString text = ToQ(shortcut).trimmed();
    // "Shift + F12" becomes "Shift+F12".
    text.replace(QStringLiteral(" "), QString());
    return text;
}

} // namespace kestro::qt
