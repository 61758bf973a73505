#pragma once
// Fills a process panel's parameter as a person would, whatever control the panel drew for it: a
// number typed, a caption picked in a combo, "Sim" ticking a box, text typed in a line or a memo.
// The control's editing-finished signal follows, as when the person leaves the field.
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace kestro::test {

inline void DigitarParametro(kestro::qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    auto* editor = j.Painel().Editor(alias);
    ASSERT_NE(editor, nullptr) << alias;
    QWidget* controle = editor->Controle();
    if (auto* spin = qobject_cast<QSpinBox*>(controle)) {
        spin->setValue(texto.toInt());
        emit spin->editingFinished();
    } else if (auto* combo = qobject_cast<QComboBox*>(controle)) {
        const int i = combo->findText(texto);
        if (i < 0 && combo->isEditable()) {
            combo->setEditText(texto);
            return;
        }
        ASSERT_GE(i, 0) << alias << ": " << texto.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    } else if (auto* check = qobject_cast<QCheckBox*>(controle)) {
        check->setChecked(texto == QStringLiteral("Sim"));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(controle)) {
        memo->setPlainText(texto);
    } else {
        auto* edit = qobject_cast<QLineEdit*>(controle);
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
}

} // namespace kestro::test
