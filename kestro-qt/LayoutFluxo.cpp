#include "kestro-qt/LayoutFluxo.h"

#include <QWidget>

namespace kestro::qt {

LayoutFluxo::LayoutFluxo(QWidget* parent, int espaco) : QLayout(parent), FEspaco(espaco) {
    setContentsMargins(0, 0, 0, 0);
}

LayoutFluxo::~LayoutFluxo() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void LayoutFluxo::addItem(QLayoutItem* item) { FItens.append(item); }

QLayoutItem* LayoutFluxo::takeAt(int index) {
    return index >= 0 && index < FItens.size() ? FItens.takeAt(index) : nullptr;
}

QSize LayoutFluxo::minimumSize() const {
    // As narrow as its widest button, one row high.
    QSize size;
    for (const QLayoutItem* item : FItens) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFluxo::sizeHint() const {
    // Every button on one row.
    int width = 0, height = 0;
    for (const QLayoutItem* item : FItens) {
        const QSize hint = item->sizeHint();
        width += hint.width() + (width > 0 ? FEspaco : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void LayoutFluxo::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // The rows this width needs become the bar's height; the window's layout takes it on its
    // next pass (asking the height for a width would make narrow windows ask for a tall one).
    // A page in the back keeps the height it had: it is laid out at the width it gets when shown.
    const int altura = Arrumar(rect, true);
    QWidget* w = parentWidget();
    if (w && w->isVisibleTo(w->window()) && w->minimumHeight() != altura) w->setMinimumHeight(altura);
}

int LayoutFluxo::Arrumar(const QRect& rect, bool aplicar) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), alturaLinha = 0;
    for (QLayoutItem* item : FItens) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += alturaLinha + FEspaco;
            alturaLinha = 0;
        }
        if (aplicar) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + FEspaco;
        alturaLinha = std::max(alturaLinha, hint.height());
    }
    return y + alturaLinha - rect.y() + m.bottom();
}

} // namespace kestro::qt
