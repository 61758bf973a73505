/*
 * Builds a dialog that edits one line of text and lets ready pieces be put into it. The double
 * click, the Enter caught by ListaItens and the button all end in Inserir, so the checks on the
 * row and on the length are made in one place. The text lives only in FTexto: nothing here writes
 * it back to the caller, who reads it with Texto after the dialog closes.
 */
#include "kestro-qt/EditorHistorico.h"

#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/data/RegisterForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestro::qt {

namespace {

// Enter on a piece of the list inserts it instead of closing the dialog.
class ListaItens : public QListWidget {
public:
    explicit ListaItens(QWidget* parent) : QListWidget(parent) {}
    std::function<void()> AoEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && AoEnter) {
            AoEnter();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

DialogoHistorico::DialogoHistorico(const TnEditorHistorico& editor, const QString& texto, int maxLength,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName("DialogoHistorico");
    setWindowTitle(ToQ(editor.Titulo));
    auto* layout = new QVBoxLayout(this);
    if (editor.GetHistorico) {
        auto* padrao = new QLabel(ToQ("Histórico padrão: ") + ToQ(editor.GetHistorico()), this);
        padrao->setObjectName("lblHistorico");
        padrao->setWordWrap(true);
        layout->addWidget(padrao);
    }
    FTexto = new QLineEdit(texto, this);
    FTexto->setObjectName("texto");
    if (maxLength > 0) FTexto->setMaxLength(maxLength);
    layout->addWidget(FTexto);

    auto* linha = new QHBoxLayout;
    auto* lista = new ListaItens(this);
    lista->setObjectName("itens");
    for (const TnComboItem& item : editor.Itens) {
        auto* row = new QListWidgetItem(ToQ(item.Caption), lista);
        // The list shows the caption, but Inserir puts this value in the text.
        row->setData(Qt::UserRole, ToQ(item.Value));
    }
    FItens = lista;
    lista->AoEnter = [this] { Inserir(FItens->currentRow()); };
    connect(lista, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Inserir(FItens->row(item)); });
    linha->addWidget(lista);
    auto* inserir = new QPushButton(ToQ("Inserir"), this);
    inserir->setObjectName("btnInserir");
    // Push buttons in a dialog are auto-default, and this one could then take an Enter meant for
    // OK.
    inserir->setAutoDefault(false);
    connect(inserir, &QPushButton::clicked, this, [this] { Inserir(FItens->currentRow()); });
    linha->addWidget(inserir, 0, Qt::AlignTop);
    layout->addLayout(linha);

    layout->addWidget(CriarBotoesOkCancelar(*this, false)); // Enter on a piece inserts it
    if (lista->count() > 0) lista->setCurrentRow(0);
    resize(560, 360);
    FTexto->setFocus();
}

QString DialogoHistorico::Texto() const { return FTexto->text(); }

void DialogoHistorico::Inserir(int row) {
    // currentRow is -1 when no piece is current, as with an empty list.
    if (row < 0 || row >= FItens->count()) return;
    // A piece that would not fit whole is not cut in two: the text keeps its limit.
    const QString piece = FItens->item(row)->data(Qt::UserRole).toString();
    // insert replaces the selection, so the selected characters do not count: with a limit of 40,
    // 38 characters of which 3 are selected and a piece of 5 give 40, which fits.
    if (FTexto->maxLength() > 0 && FTexto->text().size() - FTexto->selectedText().size() + piece.size() > FTexto->maxLength())
        return;
    FTexto->insert(piece);
    FTexto->setFocus();
}

} // namespace kestro::qt
