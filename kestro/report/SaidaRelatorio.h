#pragma once
// Where a report goes when no window shows it: the front end installs one in the application
// context (job mode writes the PDF a parameter names). Nothing here knows how a page is drawn.
#include "kestro/report/Export.h"

#include <string>

namespace kestro {

class TnPaginadorRelatorio;

class KESTRO_REPORT_API TnSaidaRelatorio {
public:
    virtual ~TnSaidaRelatorio();
    // Writes every page into a PDF file, replacing it; throws kestro::Exception with the reason
    // when the file cannot be written.
    virtual void GravarPdf(const TnPaginadorRelatorio& paginas, const std::string& arquivo) = 0;
};

} // namespace kestro
