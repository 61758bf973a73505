#pragma once
// The editor of a text written with insertable pieces (a history complement with its tokens, a
// value rule with its variables): the standard history it completes, when there is one, above the
// text; the pieces in a list beside it, each put where the cursor is by a double click, Enter or
// "Inserir". OK hands the text back.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kestro {
struct TnEditorHistorico;
}

namespace kestro::qt {

class DialogoHistorico : public QDialog {
public:
    // maxLength in characters; 0: no limit.
    DialogoHistorico(const TnEditorHistorico& editor, const QString& texto, int maxLength, QWidget* parent = nullptr);

    QString Texto() const;
    QLineEdit& Edicao() const { return *FTexto; }
    QListWidget& Itens() const { return *FItens; }
    // Puts the item of the list's row (0-based) where the cursor is.
    void Inserir(int row);

private:
    QLineEdit* FTexto;
    QListWidget* FItens;
};

} // namespace kestro::qt
