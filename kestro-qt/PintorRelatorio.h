#pragma once
// Report pages (kestro/report) drawn with Qt: on a painter for the preview, into a PDF file with
// Qt's own PDF writer, or on a printer. Pages are built and drawn one at a time.
#include <string>

class QPainter;
class QPrinter;
class QImage;

namespace kestro {
struct TnPaginaRelatorio;
class TnPaginadorRelatorio;
} // namespace kestro

namespace kestro::qt {

// Draws the page on the painter's device, `pontos` device pixels per point, from its top-left.
void PintarPaginaRelatorio(QPainter& painter, const TnPaginaRelatorio& pagina, double pontos);
// The page as a picture at `dpi` (the preview's zoom), white paper under it.
QImage ImagemPaginaRelatorio(const TnPaginaRelatorio& pagina, double dpi);
// Every page into a PDF file, replacing it; a kestro::Exception says why a file could not be written.
void GravarRelatorioPdf(const TnPaginadorRelatorio& paginas, const std::string& arquivo);
// Every page, the printer's range, or `paginaAtual` when the person chose the current page.
void ImprimirRelatorio(const TnPaginadorRelatorio& paginas, QPrinter& printer, int paginaAtual = 0);

} // namespace kestro::qt
