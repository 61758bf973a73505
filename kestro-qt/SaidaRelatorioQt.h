#pragma once
// The report output of job mode: PDF files written with Qt's PDF writer, without a screen. When no
// Qt application runs yet, one is started on the offscreen platform for the time of the program.
#include "kestro/report/SaidaRelatorio.h"

#include <memory>

class QGuiApplication;

namespace kestro::qt {

class SaidaRelatorioQt : public TnSaidaRelatorio {
public:
    SaidaRelatorioQt();
    ~SaidaRelatorioQt() override;
    void GravarPdf(const TnPaginadorRelatorio& paginas, const std::string& arquivo) override;

private:
    std::unique_ptr<QGuiApplication> FApp;
};

// The program's FabricaSaidaRelatorio.
std::unique_ptr<TnSaidaRelatorio> CriarSaidaRelatorioQt();

} // namespace kestro::qt
