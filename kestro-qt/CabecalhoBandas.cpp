/*
 * Adds rows of band titles above the column titles of a horizontal header. sizeHint reserves the
 * extra height, paintSection pushes each column title down into the last row, and paintEvent then
 * draws the bands in the space left above. All of them use Niveis and AlturaLinha, so the three
 * must keep agreeing on the same geometry. Bands are worked out from the visual order of the
 * columns at each paint, so moved and hidden columns need no bookkeeping.
 */
#include "kestro-qt/CabecalhoBandas.h"

#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/QtTexto.h"
#include "kestro/data/GerenteDBGrid.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <map>

namespace kestro::qt {

CabecalhoBandas::CabecalhoBandas(const TnGerenteDBGrid& gerente, const ModeloDataSet& modelo, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), FGerente(gerente), FModelo(modelo) {
    setSectionsClickable(true);
    setHighlightSections(true);
    setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
}

int CabecalhoBandas::Niveis() const {
    // Bands without a title (every column in one untitled band) draw no empty strip over the titles.
    bool titulo = false;
    for (const TnBandaGrid& b : FGerente.Bandas()) titulo = titulo || !b.Caption.empty();
    return titulo ? FGerente.NiveisBandas() : 0;
}

// Compares bands by name, not caption, so two neighbouring bands with the same title stay apart. A
// column with fewer levels than asked gives "".
std::string CabecalhoBandas::NomeBanda(int coluna, int nivel) const {
    if (coluna < 0 || coluna >= FModelo.columnCount()) return {};
    const auto caminho = FGerente.CaminhoBandas(FModelo.Campo(coluna));
    return nivel < int(caminho.size()) ? caminho[std::size_t(nivel)]->Nome : std::string();
}

QString CabecalhoBandas::Banda(int coluna, int nivel) const {
    if (coluna < 0 || coluna >= FModelo.columnCount()) return {};
    const auto caminho = FGerente.CaminhoBandas(FModelo.Campo(coluna));
    return nivel < int(caminho.size()) ? ToQ(caminho[std::size_t(nivel)]->Caption) : QString();
}

// Walks the visible columns in visual order and fails when a band starts again after its run
// ended. In the order A, A, B, A, reaching B closes A, and the last A is then found in fechadas. A
// column without a band closes a run too, so A, none, A also fails.
bool CabecalhoBandas::BandasContiguas() const {
    for (int nivel = 0; nivel < Niveis(); ++nivel) {
        std::map<std::string, int> fechadas; // bands whose run of columns ended
        std::string atual;
        for (int v = 0; v < count(); ++v) {
            const int logico = logicalIndex(v);
            if (isSectionHidden(logico)) continue;
            const std::string nome = NomeBanda(logico, nivel);
            if (nome == atual) continue;
            if (!atual.empty()) fechadas[atual] = 1;
            if (!nome.empty() && fechadas.count(nome)) return false;
            atual = nome;
        }
    }
    return true;
}

int CabecalhoBandas::AlturaLinha() const { return fontMetrics().height() + 10; }

QSize CabecalhoBandas::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // With a row of 26 pixels, two levels and a Qt hint of 24, the height is 26 + 2 * 26 = 78.
    s.setHeight(std::max(s.height(), AlturaLinha()) + Niveis() * AlturaLinha());
    return s;
}

void CabecalhoBandas::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const int topo = Niveis() * AlturaLinha();
    QRect titulo = rect;
    titulo.setTop(rect.top() + topo);
    painter->save();
    // The clip keeps the base class's drawing out of the band rows.
    painter->setClipRect(titulo);
    QHeaderView::paintSection(painter, titulo, logicalIndex);
    painter->restore();
}

void CabecalhoBandas::paintEvent(QPaintEvent* event) {
    // The base goes first: it draws the titles through paintSection, and its painter must be
    // finished before another one opens on the same viewport.
    QHeaderView::paintEvent(event);
    const int niveis = Niveis();
    if (niveis == 0) return;
    QPainter painter(viewport());
    const int altura = AlturaLinha();
    for (int nivel = 0; nivel < niveis; ++nivel) {
        int v = 0;
        while (v < count()) {
            const int logico = logicalIndex(v);
            if (isSectionHidden(logico)) {
                ++v;
                continue;
            }
            const std::string nome = NomeBanda(logico, nivel);
            int fim = v;
            // Extends the run to the last visible column of the same band. Hidden columns are
            // skipped without ending it: for A, hidden A, A, B, fim stops at the third column and
            // the next run starts at B.
            for (int w = v + 1; w < count(); ++w) {
                const int l = logicalIndex(w);
                if (isSectionHidden(l)) continue;
                if (NomeBanda(l, nivel) != nome) break;
                fim = w;
            }
            // Viewport positions already include the horizontal scroll, so a band partly scrolled
            // away starts at a negative x and keeps its full width.
            const int x = sectionViewportPosition(logico);
            const int ultimo = logicalIndex(fim);
            const int largura = sectionViewportPosition(ultimo) + sectionSize(ultimo) - x;
            QStyleOptionHeader opcao;
            initStyleOption(&opcao);
            opcao.rect = QRect(x, nivel * altura, largura, altura);
            opcao.section = logico;
            opcao.position = QStyleOptionHeader::Middle;
            // Neighbouring columns without a band at this level share one empty header cell.
            const TnBandaGrid* banda = nome.empty() ? nullptr : FGerente.Banda(nome);
            opcao.text = banda ? ToQ(banda->Caption) : QString();
            opcao.textAlignment = banda && !banda->Centralizada ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            style()->drawControl(QStyle::CE_Header, &opcao, &painter, this);
            v = fim + 1;
        }
    }
}

} // namespace kestro::qt
