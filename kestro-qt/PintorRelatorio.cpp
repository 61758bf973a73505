/*
 * Draws laid-out report pages, with each output ending in PintarPaginaRelatorio. Item positions
 * and sizes are in points, 72 to the inch, so the caller passes the pixels per point of its
 * device. The picture path derives that factor from the dpi it is given; the PDF and printer paths
 * set the page layout, begin the painter and let Pintar read the factor from the device. Page
 * numbers run from 1 to Paginas().
 */
#include "kestro-qt/PintorRelatorio.h"

#include "kestro-qt/QtTexto.h"
#include "kestro/core/Exception.h"
#include "kestro/report/PaginadorRelatorio.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <fmt/format.h>

#include <algorithm>

namespace kestro::qt {

namespace {

QColor Cor(const std::string& texto, const QColor& padrao) {
    return texto.empty() ? padrao : QColor(ToQ(texto));
}

Qt::Alignment Alinhamento(TnAlinhamento a) {
    switch (a) {
    case TnAlinhamento::Direita:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TnAlinhamento::Centro:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Margins are zero because item positions count from the corner of the paper. The page is A4
// either way, and only a width above the height turns it to landscape.
QPageLayout Layout(const TnPaginadorRelatorio& paginas) {
    const bool paisagem = paginas.LarguraPagina() > paginas.AlturaPagina();
    return QPageLayout(QPageSize(QPageSize::A4), paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Pages one after the other on a device already begun; the painter ends with them.
void Pintar(const TnPaginadorRelatorio& paginas, QPainter& painter, QPagedPaintDevice& device, int de,
            int ate) {
    // At 300 dpi this is 300 / 72 = 4.17 pixels per point, so an item at X = 36 starts at pixel
    // 150.
    const double pontos = device.logicalDpiX() / 72.0;
    for (int n = de; n <= ate; ++n) {
        // Beginning the painter already opened the first page, so a new one is asked for only
        // between pages; otherwise a blank sheet would come out.
        if (n > de) device.newPage();
        PintarPaginaRelatorio(painter, paginas.Pagina(n), pontos);
    }
}

} // namespace

void PintarPaginaRelatorio(QPainter& painter, const TnPaginaRelatorio& pagina, double pontos) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TnItemPagina& item : pagina.Itens) {
        const QRectF r(item.X * pontos, item.Y * pontos, item.Largura * pontos, item.Altura * pontos);
        switch (item.Kind) {
        case TnItemPagina::Tipo::Retangulo:
            if (!item.Fundo.empty()) painter.fillRect(r, Cor(item.Fundo, Qt::white));
            if (!item.Cor.empty()) {
                painter.setPen(QPen(Cor(item.Cor, Qt::black), 0));
                painter.drawRect(r);
            }
            break;
        case TnItemPagina::Tipo::Linha:
            // Half a point, but at least one pixel: 0.67 becomes 1 at 96 dpi, while 300 dpi gives
            // 2.08.
            painter.setPen(QPen(Cor(item.Cor, Qt::black), std::max(0.5 * pontos, 1.0)));
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
            break;
        case TnItemPagina::Tipo::Texto: {
            QFont fonte(QStringLiteral("DejaVu Sans"));
            // The size stays in points, not multiplied by pontos: Qt scales it by the dpi of the
            // device, which is why ImagemPaginaRelatorio sets the picture's dots per metre.
            fonte.setPointSizeF(item.TamanhoFonte);
            fonte.setBold(item.Negrito);
            fonte.setItalic(item.Italico);
            painter.setFont(fonte);
            painter.setPen(Cor(item.Cor, Qt::black));
            // A text wider than its cell is cut with an ellipsis, never drawn over the next cell.
            const QFontMetricsF medidas(fonte, painter.device());
            const QString texto = medidas.elidedText(ToQ(item.Texto), Qt::ElideRight, r.width());
            painter.drawText(r, int(Alinhamento(item.Alinhamento)) | Qt::TextSingleLine, texto);
            break;
        }
        }
    }
    painter.restore();
}

QImage ImagemPaginaRelatorio(const TnPaginaRelatorio& pagina, double dpi) {
    const double pontos = dpi / 72.0;
    // Adding 0.5 rounds to the nearest pixel: 595 by 842 points at 96 dpi gives 793 by 1123.
    QImage imagem(int(pagina.Largura * pontos + 0.5), int(pagina.Altura * pontos + 0.5),
                  QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi becomes 3780 dots per metre. Without this, text would keep
    // its size while the boxes grow with the zoom.
    imagem.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    imagem.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    imagem.fill(Qt::white);
    QPainter painter(&imagem);
    PintarPaginaRelatorio(painter, pagina, pontos);
    return imagem;
}

void GravarRelatorioPdf(const TnPaginadorRelatorio& paginas, const std::string& arquivo) {
    const QString nome = ToQ(arquivo);
    // Written beside the file and moved over it at the end: a failure leaves no half a PDF and the
    // file as it was.
    const QString parcial = nome + QStringLiteral(".parcial");
    {
        // The writer says nothing of a file it cannot open: ask the file system first, for the reason.
        QFile teste(parcial);
        // Opening creates or empties the .parcial file, and the end of this block closes it before
        // the writer opens the same name.
        if (!teste.open(QIODevice::WriteOnly))
            throw Exception(
                fmt::format("Não foi possível gravar o arquivo {}: {}", arquivo, FromQ(teste.errorString())));
    }
    {
        QPdfWriter writer(parcial);
        writer.setCreator(QStringLiteral("Kalvara - Dravik"));
        writer.setTitle(ToQ(paginas.Relatorio().Titulo));
        writer.setResolution(300);
        writer.setPageLayout(Layout(paginas));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(fmt::format("Não foi possível gravar o arquivo {}.", arquivo));
        try {
            Pintar(paginas, painter, writer, 1, paginas.Paginas());
        } catch (...) {
            painter.end();
            QFile::remove(parcial);
            throw;
        }
        // The PDF is completed when the painter ends, so this has to come before the rename.
        painter.end();
    }
    QFile::remove(nome);
    if (!QFile::rename(parcial, nome)) {
        QFile::remove(parcial);
        throw Exception(fmt::format("Não foi possível gravar o arquivo {}.", arquivo));
    }
}

void ImprimirRelatorio(const TnPaginadorRelatorio& paginas, QPrinter& printer, int paginaAtual) {
    // This replaces the paper and orientation picked in a print dialog, and must come before the
    // painter begins.
    printer.setPageLayout(Layout(paginas));
    printer.setDocName(ToQ(paginas.Relatorio().Titulo));
    int de = 1, ate = paginas.Paginas();
    // In a report of 10 pages, 8 to 20 prints 8 to 10, and 5 to 3 prints page 5 alone. A fromPage
    // of 0 means no range was set, which leaves every page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        de = std::max(1, printer.fromPage());
        ate = std::min(paginas.Paginas(), std::max(de, printer.toPage()));
    } else if (printer.printRange() == QPrinter::CurrentPage && paginaAtual > 0) {
        de = ate = std::clamp(paginaAtual, 1, paginas.Paginas());
    }
    QPainter painter;
    if (!painter.begin(&printer)) throw Exception("Não foi possível iniciar a impressão.");
    Pintar(paginas, painter, printer, de, ate);
    painter.end();
}

} // namespace kestro::qt
