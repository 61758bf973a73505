#pragma once
// The titles of a grid with its manager's bands above them: one row per level of bands, each band
// drawn across the columns under it, wherever the person moved or hid them; the columns' own
// titles in the last row.
#include <QHeaderView>

namespace kestro {
class TnGerenteDBGrid;
}

namespace kestro::qt {

class ModeloDataSet;

class CabecalhoBandas : public QHeaderView {
public:
    CabecalhoBandas(const TnGerenteDBGrid& gerente, const ModeloDataSet& modelo, QWidget* parent);

    // Rows of bands drawn above the titles.
    int Niveis() const;
    // The band's caption over a column (model column) at a level; "" for none.
    QString Banda(int coluna, int nivel) const;
    // Whether the columns of each band sit side by side as shown (moving one out of its band is refused).
    bool BandasContiguas() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int AlturaLinha() const;
    std::string NomeBanda(int coluna, int nivel) const;
    const TnGerenteDBGrid& FGerente;
    const ModeloDataSet& FModelo;
};

} // namespace kestro::qt
