/*
 * Shows a report page by page in a dialog, with printing and PDF export. The navigation and zoom
 * controls end in IrPara or SetZoom, which clamp the value, store it in FPagina or FZoom and call
 * Desenhar to render the current page at screen dpi times zoom. Printing and saving use the same
 * paginator but ignore the zoom. Signals of the page box and the zoom list are blocked while these
 * methods update them, so an update does not start another.
 */
#include "kestro-qt/VisualizacaoRelatorio.h"

#include "kestro-qt/PintorRelatorio.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/report/PaginadorRelatorio.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kestro::qt {

namespace {

// A file name a person recognises, from the report's title: letters, digits and blanks kept.
std::string NomeArquivo(const std::string& titulo) {
    std::string nome;
    // Bytes from 0x80 up are kept so that accented UTF-8 letters stay whole; "Vendas 01/2024"
    // gives "Vendas 01 2024". The unsigned char keeps std::isalnum within its valid range.
    for (unsigned char c : titulo)
        nome += (std::isalnum(c) || c >= 0x80 || c == ' ' || c == '-') ? char(c) : ' ';
    while (!nome.empty() && nome.back() == ' ')
        nome.pop_back();
    // A title of nothing but symbols ends up empty here and gives "Relatorio.pdf".
    return (nome.empty() ? std::string("Relatorio") : nome) + ".pdf";
}

} // namespace

VisualizacaoRelatorio::VisualizacaoRelatorio(std::unique_ptr<TnRelatorio> relatorio, QtUserInterface& ui,
                                             QWidget* parent)
    : QDialog(parent), FRelatorio(std::move(relatorio)),
      FPaginas(std::make_unique<TnPaginadorRelatorio>(*FRelatorio)), FUI(ui) {
    // relatorio must not be null, as the paginator is built on it. FRelatorio has to be declared
    // before FPaginas, since members are initialised in declaration order.
    setObjectName(QStringLiteral("VisualizacaoRelatorio"));
    setWindowTitle(QStringLiteral("Visualização - ") + ToQ(FRelatorio->Titulo));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto botao = [&](const QString& texto, const QString& dica, auto acao) {
        auto* b = new QPushButton(texto, this);
        b->setToolTip(dica);
        // Push buttons in a dialog are auto-default, so Enter in the page box could otherwise
        // click one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        barra->addWidget(b);
        return b;
    };
    botao(QStringLiteral("Imprimir..."), QStringLiteral("Imprimir o relatório (Ctrl+P)"),
          [this] { Imprimir(); });
    botao(QStringLiteral("Salvar PDF..."), QStringLiteral("Gravar o relatório num arquivo PDF (Ctrl+S)"),
          [this] { SalvarPdf(); });
    barra->addSpacing(16);
    botao(QStringLiteral("|<"), QStringLiteral("Primeira página"), [this] { IrPara(1); });
    botao(QStringLiteral("<"), QStringLiteral("Página anterior (PgUp)"), [this] { IrPara(FPagina - 1); });
    barra->addWidget(new QLabel(QStringLiteral("Página"), this));
    FNumero = new QSpinBox(this);
    FNumero->setRange(1, Paginas());
    // Typing 12 moves once, to page 12, when the entry is finished, not first to page 1.
    FNumero->setKeyboardTracking(false);
    connect(FNumero, &QSpinBox::valueChanged, this, [this](int n) { IrPara(n); });
    barra->addWidget(FNumero);
    FTotal = new QLabel(QStringLiteral("de %1").arg(Paginas()), this);
    FTotal->setObjectName(QStringLiteral("TotalPaginas"));
    barra->addWidget(FTotal);
    botao(QStringLiteral(">"), QStringLiteral("Próxima página (PgDown)"), [this] { IrPara(FPagina + 1); });
    botao(QStringLiteral(">|"), QStringLiteral("Última página"), [this] { IrPara(Paginas()); });
    barra->addSpacing(16);
    barra->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    FZooms = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        FZooms->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // 0 stands for no fixed zoom; the handler below then fits the width.
    FZooms->addItem(QStringLiteral("Largura da página"), 0.0);
    FZooms->setCurrentIndex(2);
    // activated comes only from a choice by the person, so setCurrentIndex in SetZoom does not
    // trigger it.
    connect(FZooms, &QComboBox::activated, this, [this](int i) {
        const double z = FZooms->itemData(i).toDouble();
        if (z > 0)
            SetZoom(z);
        else
            AjustarLargura();
    });
    barra->addWidget(FZooms);
    barra->addStretch();
    botao(QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"), [this] { reject(); });
    layout->addLayout(barra);

    FRolagem = new QScrollArea(this);
    FRolagem->setAlignment(Qt::AlignHCenter);
    FRolagem->setBackgroundRole(QPalette::Dark);
    FImagem = new QLabel(FRolagem);
    FImagem->setObjectName(QStringLiteral("PaginaRelatorio"));
    FRolagem->setWidget(FImagem);
    layout->addWidget(FRolagem, 1);

    auto atalho = [this](QKeySequence tecla, auto acao) {
        connect(new QShortcut(tecla, this), &QShortcut::activated, this, acao);
    };
    atalho(QKeySequence::Print, [this] { Imprimir(); });
    atalho(QKeySequence::Save, [this] { SalvarPdf(); });
    atalho(QKeySequence(Qt::Key_PageDown), [this] { IrPara(FPagina + 1); });
    atalho(QKeySequence(Qt::Key_PageUp), [this] { IrPara(FPagina - 1); });
    atalho(QKeySequence::ZoomIn, [this] { SetZoom(FZoom * 1.25); });
    atalho(QKeySequence::ZoomOut, [this] { SetZoom(FZoom / 1.25); });
    resize(1000, 700);
    Desenhar();
}

VisualizacaoRelatorio::~VisualizacaoRelatorio() = default;

void VisualizacaoRelatorio::showEvent(QShowEvent* event) {
    // The fit below waits for this event because the viewport has its real width only once the
    // dialog is laid out.
    QDialog::showEvent(event);
    // A landscape page opens as wide as the view, so no row is out of sight.
    if (!FMostrado && FPaginas->LarguraPagina() > FPaginas->AlturaPagina()) AjustarLargura();
    // Later shows keep the zoom the person left.
    FMostrado = true;
}

void VisualizacaoRelatorio::AjustarLargura() {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // A page 842 points wide at 96 dpi measures 1122.7 pixels; a viewport of 980 leaves 956 after
    // the 24 taken off, so the zoom is 0.85.
    const double largura = FPaginas->LarguraPagina() / 72.0 * dpi;
    SetZoom(std::max(0.25, (FRolagem->viewport()->width() - 24) / largura));
}

int VisualizacaoRelatorio::Paginas() const {
    return FPaginas->Paginas();
}

// The caption must match exactly, dots included; null when no button has it.
QPushButton* VisualizacaoRelatorio::Botao(const QString& texto) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == texto) return b;
    return nullptr;
}

void VisualizacaoRelatorio::IrPara(int pagina) {
    pagina = std::clamp(pagina, 1, Paginas());
    // Pressing "<" on page 1 asks for 0, is clamped to 1 and stops here. While no picture exists
    // yet, the page is drawn all the same.
    if (pagina == FPagina && !FImagem->pixmap().isNull()) return;
    FPagina = pagina;
    Desenhar();
}

void VisualizacaoRelatorio::SetZoom(double fator) {
    FZoom = std::clamp(fator, 0.25, 4.0);
    // The combo tells the zoom in force, one of its own or the one reached by Ctrl++ and Ctrl+-.
    const QSignalBlocker bloqueio(FZooms);
    int achado = -1;
    // Factors are compared with a tolerance because they can come from multiplications. The
    // fit-width entry holds 0 and cannot match, since FZoom is at least 0.25.
    for (int i = 0; i < FZooms->count(); ++i)
        if (std::abs(FZooms->itemData(i).toDouble() - FZoom) < 0.001) achado = i;
    if (achado < 0) {
        // A zoom outside the list gets one extra entry at the top, marked in UserRole + 1 so the
        // next such zoom reuses it: 125% zoomed in is 1.5625, shown as 156%.
        if (FZooms->itemData(0).toDouble() > 0 && !FZooms->itemData(0, Qt::UserRole + 1).toBool()) {
            FZooms->insertItem(0, QString(), FZoom);
            FZooms->setItemData(0, true, Qt::UserRole + 1);
        }
        FZooms->setItemText(0, QStringLiteral("%1%").arg(qRound(FZoom * 100)));
        FZooms->setItemData(0, FZoom);
        achado = 0;
    }
    FZooms->setCurrentIndex(achado);
    Desenhar();
}

void VisualizacaoRelatorio::Desenhar() {
    const double dpi = (logicalDpiX() > 0 ? logicalDpiX() : 96) * FZoom;
    FImagem->setPixmap(QPixmap::fromImage(ImagemPaginaRelatorio(FPaginas->Pagina(FPagina), dpi)));
    // The scroll area does not resize its widget here, so the label must take the size of the new
    // picture itself.
    FImagem->adjustSize();
    const QSignalBlocker bloqueio(FNumero);
    FNumero->setValue(FPagina);
}

bool VisualizacaoRelatorio::SalvarPdf() {
    const std::optional<std::string> arquivo = FUI.SaveFileDialog(
        "Arquivo PDF(*.pdf)|*.pdf", NomeArquivo(FRelatorio->Titulo), "Salvar relatório em PDF");
    if (!arquivo || arquivo->empty()) return false;
    std::string nome = *arquivo;
    // The length test comes first, so end() - 4 stays inside the name. "Vendas.PDF" is kept and
    // "Vendas" becomes "Vendas.pdf".
    if (nome.size() < 4 || !std::equal(nome.end() - 4, nome.end(), ".pdf",
                                       [](char a, char b) { return std::tolower((unsigned char)a) == b; }))
        nome += ".pdf";
    try {
        GravarRelatorioPdf(*FPaginas, nome);
    } catch (const std::exception& e) {
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
        return false;
    }
    return true;
}

bool VisualizacaoRelatorio::Imprimir() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQ(FRelatorio->Titulo));
    printer.setFromTo(1, Paginas());
    QPrintDialog dialogo(&printer, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir ") + ToQ(FRelatorio->Titulo));
    dialogo.setMinMax(1, Paginas());
    // These two offer the choices that ImprimirRelatorio reads back from the printer as
    // CurrentPage and PageRange.
    dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (FUI.Executar(dialogo) != QDialog::Accepted) return false;
    try {
        ImprimirEm(printer);
    } catch (const std::exception& e) {
        FUI.nMessageDlg(e.what(), ui::TipoDlg::Erro, {ui::Botao::OK});
        return false;
    }
    return true;
}

void VisualizacaoRelatorio::ImprimirEm(QPrinter& printer) {
    ImprimirRelatorio(*FPaginas, printer, FPagina);
}

// Returns when the window is closed; the preview owns the report and destroys it then.
void VisualizarRelatorio(std::unique_ptr<TnRelatorio> relatorio, QtUserInterface& ui, QWidget* parent) {
    VisualizacaoRelatorio previa(std::move(relatorio), ui, parent);
    ui.Executar(previa);
}

} // namespace kestro::qt
