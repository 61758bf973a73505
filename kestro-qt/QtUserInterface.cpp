/*
 * Answers the requests of the logic with Qt dialogs that live on the stack, each run through
 * Executar, and turns the outcome back into plain values: a button index, an optional text or a
 * bool. A cancelled input box or file dialog gives nullopt, so an empty text that was confirmed
 * stays distinct. DoShowModal draws a form model as a DialogoForm, whose accept closes it only
 * when the model agrees. Texts cross into Qt as UTF-8 through ToQ and come back through FromQ.
 */
#include "kestro-qt/QtUserInterface.h"

#include "kestro-qt/QtTexto.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/FormModel.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestro::qt {

int QtUserInterface::Executar(QDialog& dialog) const {
    if (!FResponder) return dialog.exec();
    // The result starts as Rejected, so a dialog the responder merely hides counts as cancelled.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    FResponder(dialog);
    // An accept the dialog refused leaves it open, as DialogoForm does with an invalid value; it
    // is then rejected, so the caller still gets an answer.
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

namespace {

QMessageBox::Icon IconeTipo(ui::TipoDlg type) {
    switch (type) {
    case ui::TipoDlg::Confirmacao: return QMessageBox::Question;
    case ui::TipoDlg::Aviso: return QMessageBox::Warning;
    case ui::TipoDlg::Erro: return QMessageBox::Critical;
    case ui::TipoDlg::Informacao: break;
    }
    return QMessageBox::Information;
}

QMessageBox::ButtonRole PapelBotao(ui::Botao botao) {
    switch (botao) {
    case ui::Botao::Sim:
    case ui::Botao::OK:
    case ui::Botao::Todos: return QMessageBox::AcceptRole;
    case ui::Botao::Nao: return QMessageBox::NoRole;
    case ui::Botao::Cancelar:
    case ui::Botao::Abortar: return QMessageBox::RejectRole;
    case ui::Botao::Repetir:
    case ui::Botao::Ignorar: break;
    }
    return QMessageBox::ActionRole;
}

} // namespace

int QtUserInterface::DoMessageDlg(const std::string& text, ui::TipoDlg type, const std::vector<ui::Botao>& buttons,
                                  int defaultButton) {
    QMessageBox box(IconeTipo(type), ToQ(ui::CaptionTipoDlg(type)), ToQ(text), QMessageBox::NoButton, FParent);
    std::vector<QPushButton*> pushButtons;
    for (ui::Botao b : buttons)
        pushButtons.push_back(box.addButton(ToQ(ui::CaptionBotao(b)), PapelBotao(b)));
    // at() throws std::out_of_range when the default index is outside the buttons, so an empty
    // list is refused too.
    box.setDefaultButton(pushButtons.at(std::size_t(defaultButton)));
    // Escape (or closing the box) answers Cancelar, else Não, else the default.
    QPushButton* escape = pushButtons.at(std::size_t(defaultButton));
    // The last match wins, which is why Cancelar comes second: with Sim, Não, Cancelar and default
    // 0, escape moves from 0 to 1 and then to 2.
    for (ui::Botao wanted : {ui::Botao::Nao, ui::Botao::Cancelar})
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == wanted) escape = pushButtons[i];
    box.setEscapeButton(escape);
    Executar(box);
    for (std::size_t i = 0; i < pushButtons.size(); ++i)
        if (box.clickedButton() == pushButtons[i]) return int(i);
    // No button counts as clicked when Executar rejected a box left open, so the escape answer is
    // given.
    for (std::size_t i = 0; i < pushButtons.size(); ++i)
        if (escape == pushButtons[i]) return int(i);
    return defaultButton;
}

void QtUserInterface::DoShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, ToQ(ui::CaptionTipoDlg(ui::TipoDlg::Informacao)), ToQ(text),
                    QMessageBox::NoButton, FParent);
    box.setDefaultButton(box.addButton(ToQ(ui::CaptionBotao(ui::Botao::OK)), QMessageBox::AcceptRole));
    Executar(box);
}

std::optional<std::string> QtUserInterface::DoInputBox(const std::string& caption, const std::string& prompt,
                                                       const std::string& defaultText) {
    QInputDialog dialog(FParent);
    dialog.setWindowTitle(ToQ(caption));
    dialog.setLabelText(ToQ(prompt));
    dialog.setTextValue(ToQ(defaultText));
    dialog.setOkButtonText(ToQ(ui::CaptionBotao(ui::Botao::OK)));
    dialog.setCancelButtonText(ToQ(ui::CaptionBotao(ui::Botao::Cancelar)));
    if (Executar(dialog) != QDialog::Accepted) return std::nullopt;
    return FromQ(dialog.textValue());
}

QStringList FiltrosQt(const std::string& filter) {
    QStringList filters;
    for (const ui::FileFilter& f : ui::ParseFileFilter(filter)) {
        QStringList patterns;
        for (const std::string& p : f.FPatterns) patterns << ToQ(p);
        // Captions often repeat their patterns ("Arquivo Texto(*.txt)"); Qt reads the patterns from
        // the parentheses, so they are written once, from the filter's own pattern part.
        QString caption = ToQ(f.FCaption).trimmed();
        // In "Arquivo Texto(*.txt)" the parenthesis is at index 13, so the first 13 characters
        // remain and the pattern is added back below.
        if (caption.endsWith(QLatin1Char(')')) && caption.contains(QLatin1Char('(')))
            caption = caption.left(caption.lastIndexOf(QLatin1Char('('))).trimmed();
        // Both places are filled in one call, so a "%2" inside a caption is not taken for a place
        // marker. Several patterns are joined with blanks, as in "(*.jpg *.png)".
        filters << QStringLiteral("%1 (%2)").arg(caption, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

std::optional<std::string> QtUserInterface::FileDialog(bool save, const std::string& filter,
                                                       const std::string& defaultName, const std::string& title) {
    QFileDialog dialog(FParent, ToQ(title.empty() ? (save ? "Salvar arquivo" : "Abrir arquivo") : title));
    // Our own dialog, so captions stay Portuguese and tests can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening takes only a file that exists; saving also takes a name that does not exist yet.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, ToQ(save ? "Salvar" : "Abrir"));
    dialog.setLabelText(QFileDialog::Reject, ToQ("Cancelar"));
    dialog.setLabelText(QFileDialog::LookIn, ToQ("Procurar em:"));
    dialog.setLabelText(QFileDialog::FileName, ToQ("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, ToQ("Tipo:"));
    const QStringList filters = FiltrosQt(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!defaultName.empty()) dialog.selectFile(ToQ(defaultName));
    if (Executar(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQ(dialog.selectedFiles().front());
}

std::optional<std::string> QtUserInterface::DoOpenFileDialog(const std::string& filter, const std::string& title) {
    return FileDialog(false, filter, {}, title);
}

std::optional<std::string> QtUserInterface::DoSaveFileDialog(const std::string& filter,
                                                             const std::string& defaultName,
                                                             const std::string& title) {
    return FileDialog(true, filter, defaultName, title);
}

namespace {

// A form model drawn as a dialog, with OK and Cancelar. A dialog with a parameter panel
// (TnFrmDlgScrollBox) shows the panel's editors; OK hands their texts to the items and asks the
// close check, which keeps the dialog open with the message beside its item. Other forms show
// their captions.
class DialogoForm : public QDialog {
public:
    DialogoForm(ui::FormModel& form, QtUserInterface& ui, QWidget* parent)
        : QDialog(parent), FForm(form), FScroll(dynamic_cast<TnFrmDlgScrollBox*>(&form)) {
        setWindowTitle(ToQ(form.Caption()));
        setObjectName("DialogoForm");
        auto* layout = new QVBoxLayout(this);
        if (FScroll) {
            FPainel = new PainelParametros(FScroll->GetParams(), ui, this);
            FPainel->setObjectName("pnlParametros");
            if (FScroll->GetParams().Count() > 12) {
                // A long panel scrolls; a short one is shown whole.
                auto* scroll = new QScrollArea(this);
                scroll->setWidget(FPainel);
                // The panel follows the width of the view and can grow with its rows; otherwise it
                // would not be resized with the dialog.
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                layout->addWidget(scroll);
                resize(QSize(560, 600));
            } else
                layout->addWidget(FPainel);
            // Holds a refusal that belongs to no parameter of the panel; hidden until accept has
            // one to show.
            FErro = new QLabel(this);
            FErro->setObjectName("lblErro");
            FErro->setStyleSheet(QStringLiteral("color: #b00020;"));
            FErro->setWordWrap(true);
            FErro->hide();
            layout->addWidget(FErro);
        } else {
            auto* fields = new QFormLayout;
            for (const ui::FormControl* c : form.ControlsOn(""))
                fields->addRow(new QLabel(ToQ(c->FCaption.empty() ? c->FName : c->FCaption)));
            layout->addLayout(fields);
        }
        layout->addWidget(CriarBotoesOkCancelar(*this));
        if (FScroll) setMinimumWidth(420);
    }
    PainelParametros* Painel() const { return FPainel; }

    // The OK button arrives here. Each return without QDialog::accept keeps the dialog open.
    void accept() override {
        if (!FScroll) {
            if (FForm.CanClose()) QDialog::accept();
            return;
        }
        // The texts must reach the items before DisplayParamsSave checks them. A refused one
        // already has its error and the focus, so nothing more is shown here.
        if (!FPainel->ConfirmarTodos()) return;
        // Messages of an earlier try go before the new check, so only its own refusal is shown.
        FPainel->LimparErros();
        FErro->hide();
        if (const std::optional<TnRecusaDialogo> recusa = FScroll->DisplayParamsSave()) {
            // A refusal naming a parameter the panel does not have goes to the line under the
            // panel, so its message is not lost.
            if (!recusa->Param.empty() && FScroll->GetParams().FindParam(recusa->Param))
                FPainel->MostrarErro(recusa->Param, recusa->Mensagem);
            else if (!recusa->Mensagem.empty()) {
                FErro->setText(ToQ(recusa->Mensagem));
                FErro->show();
            }
            return;
        }
        QDialog::accept();
    }

private:
    ui::FormModel& FForm;
    // Null when the form has no parameter panel; otherwise the same object as FForm, and FPainel
    // and FErro are then set too.
    TnFrmDlgScrollBox* FScroll;
    PainelParametros* FPainel = nullptr;
    QLabel* FErro = nullptr;
};

} // namespace

// The box belongs to the dialog through its parent, but the caller still has to place it in a
// layout.
QDialogButtonBox* CriarBotoesOkCancelar(QDialog& dialog, bool okPadrao) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(ToQ("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(okPadrao);
    ok->setAutoDefault(okPadrao);
    buttons->addButton(ToQ("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("btnCancelar");
    // accept is virtual, so an override such as DialogoForm::accept runs, not the base one.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The dialog only refers to the form, which must live until the dialog ends. True means the dialog
// was accepted, not just that OK was pressed.
bool QtUserInterface::DoShowModal(ui::FormModel& form) {
    DialogoForm dialog(form, *this, FParent);
    return Executar(dialog) == QDialog::Accepted;
}

} // namespace kestro::qt
