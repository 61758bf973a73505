#pragma once
// A row of buttons that wraps: what does not fit the width goes to the next line, so every button
// of a register stays in sight and clickable at any window width (a tool bar would hide them
// behind its extension arrow).
#include <QLayout>
#include <QList>

class QLayoutItem;

namespace kestro::qt {

class LayoutFluxo : public QLayout {
public:
    explicit LayoutFluxo(QWidget* parent = nullptr, int espaco = 2);
    ~LayoutFluxo() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(FItens.size()); }
    QLayoutItem* itemAt(int index) const override { return FItens.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when !aplicar); gives the height used.
    int Arrumar(const QRect& rect, bool aplicar) const;

    QList<QLayoutItem*> FItens;
    int FEspaco;
};

} // namespace kestro::qt
