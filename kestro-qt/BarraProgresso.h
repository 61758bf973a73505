#pragma once
// The progress of a process: one bar, a total and a partial bar, or a bar without an end, with
// their texts and a cancel button. Drawn from the model when the model tells (at its own pace).
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestro {
class TnFraProgresso;
}

namespace kestro::qt {

class BarraProgresso : public QWidget {
public:
    explicit BarraProgresso(QWidget* parent = nullptr);

    void Mostrar(const TnFraProgresso& progress);
    QPushButton& BotaoCancelar() const { return *FCancelar; }
    QProgressBar& Total() const { return *FTotal; }
    QProgressBar& Parcial() const { return *FParcial; }

private:
    QLabel* FTextoTotal;
    QProgressBar* FTotal;
    QLabel* FTextoParcial;
    QProgressBar* FParcial;
    QPushButton* FCancelar;
};

} // namespace kestro::qt
