#include "kestro-qt/Digitacao.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/core/Date.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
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

Calendario CriarCalendario(QWidget& dono, QLineEdit& edit, std::function<void()> escolhido) {
    auto* calendar = new QCalendarWidget;
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setGridVisible(true);
    auto* menu = new QMenu(&dono);
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(calendar);
    menu->addAction(holder);
    QObject::connect(calendar, &QCalendarWidget::clicked, &dono,
                     [edit = &edit, menu, escolhido = std::move(escolhido)](QDate date) {
                         menu->close();
                         edit->setText(ToQ(Date::FromYMD(date.year(), date.month(), date.day()).FormatBr()));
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
