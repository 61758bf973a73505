/*
 * Gathers the typing behaviour shared by editors: selection on entry, length warnings, input
 * masks, a drop-down calendar, wheel handling and error lines. Most of it is done by event filters
 * installed on the control and owned by it, so they end with it and callers keep nothing. The
 * filters for selection and length only watch and let the event go on; the wheel filter is the one
 * that stops an event.
 */
#include "kestro-qt/Digitacao.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/core/Date.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>

namespace kestro::qt {

namespace {

// Selects a masked editor's text once the focus arrived (after the click that placed the cursor).
class SelecionarAoEntrar : public QObject {
public:
    using QObject::QObject;
    // A zero timer runs the selection after the pending click has been handled, which would
    // otherwise undo it. The editor is the timer's context, so nothing runs if it is destroyed
    // first, and the focus is checked again because it may have moved on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasFocus()) edit->selectAll();
                });
        return QObject::eventFilter(watched, event);
    }
};

// Tells when a key would add to a text already at its editor's length: the editor drops it.
class LimiteTexto : public QObject {
public:
    LimiteTexto(QLineEdit& edit, std::function<void(const QString&)> aviso) : QObject(&edit), FAviso(std::move(aviso)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && event->type() == QEvent::KeyPress && edit->maxLength() > 0) {
            auto* key = static_cast<QKeyEvent*>(event);
            int adding = 0;
            // A paste is measured by the clipboard, because the key's own text is not what gets
            // inserted.
            if (key->matches(QKeySequence::Paste)) {
                if (const QClipboard* clipboard = QGuiApplication::clipboard()) adding = int(clipboard->text().size());
            } else if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                adding = int(key->text().size());
            }
            // Selected text counts as room, since typing replaces it. With a limit of 10, 9
            // characters present and 2 selected, the room is 10 - 9 + 2 = 3, so a paste of 4 warns
            // and one of 3 does not.
            const int room = edit->maxLength() - int(edit->text().size()) + int(edit->selectedText().size());
            if (adding > room)
                FAviso(QStringLiteral("O campo aceita no máximo %1 caracteres.").arg(edit->maxLength()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QString&)> FAviso;
};

class RodaSoComFoco : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus()) {
                event->ignore(); // the scroll area under it takes the wheel
                // Returning true keeps the event from the control, and the ignored event is what
                // lets Qt offer it to the parent.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SelecionarTudoAoEntrar(QLineEdit& edit) { edit.installEventFilter(new SelecionarAoEntrar(&edit)); }

void AvisarLimite(QLineEdit& edit, std::function<void(const QString&)> aviso) {
    edit.installEventFilter(new LimiteTexto(edit, std::move(aviso)));
}

// In these masks 0 stands for an optional digit and the part after the semicolon sets the blank
// character. The mask fixes the shape only; 99/99/9999 can still be typed.
void AplicarMascara(QLineEdit& edit, Mascara mascara) {
    switch (mascara) {
    case Mascara::Data: edit.setInputMask(QStringLiteral("00/00/0000;_")); break;
    case Mascara::MesAno: edit.setInputMask(QStringLiteral("00/0000;_")); break;
    case Mascara::DataHora: edit.setInputMask(QStringLiteral("00/00/0000 00:00:00;_")); break;
    }
    SelecionarTudoAoEntrar(edit);
}

Calendario CriarCalendario(QWidget& dono, QLineEdit& edit, std::function<void()> escolhido) {
    // Created without a parent: setDefaultWidget hands it to the action, the action belongs to the
    // menu, and the menu to dono.
    auto* calendar = new QCalendarWidget;
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setGridVisible(true);
    auto* menu = new QMenu(&dono);
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(calendar);
    menu->addAction(holder);
    // dono is the context, so the connection ends with it. edit is kept as a bare pointer and must
    // live as long as dono.
    QObject::connect(calendar, &QCalendarWidget::clicked, &dono,
                     [edit = &edit, menu, escolhido = std::move(escolhido)](QDate date) {
                         menu->close();
                         edit->setText(ToQ(Date::FromYMD(date.year(), date.month(), date.day()).FormatBr()));
                         // setText emits neither textEdited nor editingFinished, so the choice has
                         // to be reported here.
                         escolhido();
                     });
    return {menu, calendar};
}

void Calendario::Abrir(QWidget& dono) const {
    Menu->popup(dono.mapToGlobal(QPoint(0, dono.height())));
}

QString TextoDigitado(const QLineEdit& edit) {
    const QString text = edit.text().trimmed();
    if (edit.inputMask().isEmpty()) return text;
    // Qt leaves the blanks out of text(), so an untouched date mask reads "//" and counts as
    // empty, while a half-typed one such as "12//" is returned as it stands.
    for (const QChar c : text)
        if (c.isDigit()) return text;
    return {};
}

void SemRodaSemFoco(QWidget& control) {
    // Qt drops this policy's wheel focus; with it, the control would already have the focus when
    // the filter asks.
    control.setFocusPolicy(Qt::StrongFocus); // a wheel turned over it no longer gives it the focus
    control.installEventFilter(new RodaSoComFoco(&control));
}

QLabel* CriarLinhaErro(QGridLayout& grid, int row, QWidget* parent, const QString& name) {
    auto* error = new QLabel(parent);
    error->setObjectName(name);
    error->setStyleSheet(QStringLiteral("color: #b00020;"));
    error->setTextFormat(Qt::PlainText);
    // Its column's width whatever the text, which wraps in it and is read whole; hidden, it
    // keeps one line of room.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setRetainSizeWhenHidden(true);
    error->setSizePolicy(policy);
    error->setWordWrap(true);
    error->setMinimumHeight(error->fontMetrics().height());
    error->hide();
    grid.addWidget(error, row, 2);
    // The editors take most of the width; the error lines the rest, always.
    grid.setColumnStretch(1, 3);
    grid.setColumnStretch(2, 2);
    return error;
}

void MostrarLinhaErro(QLabel& label, const QString& text) {
    label.setText(text);
    // An earlier tooltip is removed, since the label shows the text in full.
    label.setToolTip(QString());
    label.show();
}

} // namespace kestro::qt
