#pragma once
// The preview of a printed report: one page at a time at the chosen zoom, the page count, moving
// between pages, printing (all pages, a range or the page shown) and saving as PDF. Pages are
// drawn when shown, never all at once.
#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace kestro {
class TnRelatorio;
class TnPaginadorRelatorio;
} // namespace kestro

namespace kestro::qt {

class QtUserInterface;

class VisualizacaoRelatorio : public QDialog {
public:
    // Lays the report out (its data sets must not change while the preview is open).
    VisualizacaoRelatorio(std::unique_ptr<TnRelatorio> relatorio, QtUserInterface& ui,
                          QWidget* parent = nullptr);
    ~VisualizacaoRelatorio() override;

    const TnPaginadorRelatorio& Paginador() const { return *FPaginas; }
    int Pagina() const { return FPagina; }
    int Paginas() const;
    void IrPara(int pagina);
    // 1.0 is the paper's own size on the screen.
    double Zoom() const { return FZoom; }
    void SetZoom(double fator);
    // What the page count says: "de 3".
    QLabel* TotalPaginas() const { return FTotal; }
    QLabel* Imagem() const { return FImagem; }
    QPushButton* Botao(const QString& texto) const;

    // Asks where, writes the PDF; false when the person gave up or it failed (which is said).
    bool SalvarPdf();
    // The print dialog, then the pages it chose; false when cancelled or it failed.
    bool Imprimir();
    // On a printer already set up (all pages, or its range).
    void ImprimirEm(QPrinter& printer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Desenhar();
    void AjustarLargura();
    bool FMostrado = false;

    std::unique_ptr<TnRelatorio> FRelatorio;
    std::unique_ptr<TnPaginadorRelatorio> FPaginas;
    QtUserInterface& FUI;
    QScrollArea* FRolagem;
    QLabel* FImagem;
    QSpinBox* FNumero;
    QLabel* FTotal;
    QComboBox* FZooms;
    int FPagina = 1;
    double FZoom = 1.0;
};

// Shows the report in the preview, modally (through the interface, so tests answer it).
void VisualizarRelatorio(std::unique_ptr<TnRelatorio> relatorio, QtUserInterface& ui,
                         QWidget* parent = nullptr);

} // namespace kestro::qt
