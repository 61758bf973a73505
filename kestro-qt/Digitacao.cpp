#include "kestro-qt/Digitacao.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace kestro::qt {

namespace {

// Selects a masked editor's text once the focus arrived (after the click that placed the cursor).
class SelecionarAoEntrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasFocus()) edit->selectAll();
                });
        return QObject::eventFilter(watched, event);
    }
};

class RodaSoComFoco : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus()) {
                event->ignore(); // the scroll area under it takes the wheel
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AplicarMascara(QLineEdit& edit, Mascara mascara) {
    switch (mascara) {
    case Mascara::Data: edit.setInputMask(QStringLiteral("00/00/0000;_")); break;
    case Mascara::MesAno: edit.setInputMask(QStringLiteral("00/0000;_")); break;
    case Mascara::DataHora: edit.setInputMask(QStringLiteral("00/00/0000 00:00:00;_")); break;
    }
    edit.installEventFilter(new SelecionarAoEntrar(&edit));
}

QString TextoDigitado(const QLineEdit& edit) {
    const QString text = edit.text().trimmed();
    if (edit.inputMask().isEmpty()) return text;
    for (const QChar c : text)
        if (c.isDigit()) return text;
    return {};
}

void SemRodaSemFoco(QWidget& control) {
    control.setFocusPolicy(Qt::StrongFocus); // a wheel turned over it no longer gives it the focus
    control.installEventFilter(new RodaSoComFoco(&control));
}

QLabel* CriarLinhaErro(QGridLayout& grid, int row, QWidget* parent, const QString& name) {
    auto* error = new QLabel(parent);
    error->setObjectName(name);
    error->setStyleSheet(QStringLiteral("color: #b00020;"));
    error->setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    error->setSizePolicy(policy);
    error->hide();
    grid.addWidget(error, row, 2, Qt::AlignVCenter);
    // The editors take most of the width; the error lines the rest, always.
    grid.setColumnStretch(1, 3);
    grid.setColumnStretch(2, 2);
    return error;
}

void MostrarLinhaErro(QLabel& label, const QString& text) {
    label.setText(text);
    label.setToolTip(text);
    label.show();
}

} // namespace kestro::qt
