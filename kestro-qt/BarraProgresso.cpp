/*
 * Shows the state of a TnFraProgresso in one or two bars with texts and a cancel button. The
 * widget starts hidden, and each call to Mostrar reads the whole state again, so no earlier call
 * matters.
 */
#include "kestro-qt/BarraProgresso.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/process/Progresso.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace kestro::qt {

BarraProgresso::BarraProgresso(QWidget* parent)
    : QWidget(parent), FTextoTotal(new QLabel(this)), FTotal(new QProgressBar(this)),
      FTextoParcial(new QLabel(this)), FParcial(new QProgressBar(this)),
      FCancelar(new QPushButton(ToQ("Cancelar"), this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->addWidget(FTextoTotal, 0, 0);
    grid->addWidget(FTotal, 1, 0);
    grid->addWidget(FTextoParcial, 2, 0);
    grid->addWidget(FParcial, 3, 0);
    grid->addWidget(FCancelar, 1, 1, Qt::AlignTop);
    FCancelar->setObjectName("btnCancelarProgresso");
    hide();
}

namespace {

// Qt's bars count in int; long runs are scaled so the bar still moves.
void Posicionar(QProgressBar& bar, std::int64_t maximum, std::int64_t position) {
    // Qt draws a bar whose minimum and maximum are both 0 as busy, so an unknown total moves
    // without a percentage.
    if (maximum <= 0) {
        bar.setRange(0, 0); // endless
        return;
    }
    // Keeps the range below one million: a maximum of 5000000 gives scale 6 and range 833333, and
    // position 2500000 becomes 416666. Below 1000000 the scale is 1 and the numbers go through
    // unchanged.
    const std::int64_t scale = std::max<std::int64_t>(1, maximum / 1000000 + 1);
    bar.setRange(0, int(maximum / scale));
    // Clamped before scaling, since Qt ignores a value outside the range and the bar would stay
    // where it was.
    bar.setValue(int(std::clamp<std::int64_t>(position, 0, maximum) / scale));
}

} // namespace

void BarraProgresso::Mostrar(const TnFraProgresso& progress) {
    setVisible(progress.Visivel());
    if (!progress.Visivel()) return;
    const bool endless = progress.Visual() == TnProgressoVisual::npvInfinito;
    const bool multiple = progress.Visual() == TnProgressoVisual::npvMultiplo;
    FTextoTotal->setText(ToQ(progress.TextoTotal()));
    FTextoTotal->setVisible(!progress.TextoTotal().empty());
    if (endless) FTotal->setRange(0, 0);
    else Posicionar(*FTotal, progress.MaximoTotal(), progress.PosicaoTotal());
    FTextoParcial->setVisible(multiple && !progress.TextoParcial().empty());
    FTextoParcial->setText(ToQ(progress.TextoParcial()));
    FParcial->setVisible(multiple);
    if (multiple) Posicionar(*FParcial, progress.MaximoParcial(), progress.PosicaoParcial());
    // Once a cancel was requested the button goes grey, and comes back when a later state has no
    // request pending.
    FCancelar->setEnabled(!progress.CancelamentoSolicitado());
}

} // namespace kestro::qt
