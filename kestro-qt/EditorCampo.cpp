/*
 * Builds the control that suits one field's kind and carries the value between it and the form's
 * data set. Montar creates the control once, Mostrar writes the field's value into it and
 * remembers the resulting text in FMostrado, and Confirmar hands over a text that differs from
 * that. Leaving the control, pressing Enter or picking from a list, calendar or dialog ends in
 * Terminou, which calls AoConfirmar; the receiver decides when Confirmar runs. FTerminado,
 * FMostrando and FConfirmando keep these paths from repeating or crossing each other.
 */
#include "kestro-qt/EditorCampo.h"

#include "kestro-qt/Digitacao.h"
#include "kestro-qt/EditorHistorico.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/data/RegisterForm.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace kestro::qt {

namespace {

// Reports focus changes and never consumes them; an empty callback is skipped.
class FiltroFoco : public QObject {
public:
    FiltroFoco(QObject* parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), FIn(std::move(in)), FOut(std::move(out)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && FIn) FIn();
        if (event->type() == QEvent::FocusOut && FOut) FOut();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FIn, FOut;
};

} // namespace

// Turns a value into the text its editor shows; null gives "". A month and year value that cannot
// be read as a date falls back to its plain text.
std::string TextoCampo(const Value& value, TnEditor kind, int decimals) {
    if (value.IsNull()) return {};
    if (kind == TnEditor::MesAno) {
        Date d;
        return value.TryAsDate(d) ? d.FormatMesAno() : value.AsString();
    }
    if (value.Type() == ValueType::Float) {
        const double x = value.AsFloat();
        // The fixed number of decimals is used only when it loses nothing: 12.5 with 2 decimals
        // passes, while 12.345 with 2 decimals goes to FloatToStrBr, so the editor does not show a
        // rounded number as the stored one. Negative decimals mean no fixed format.
        if (decimals >= 0 && RoundValor(x, decimals) == x) return FormatarValorBr(x, decimals);
        return FloatToStrBr(x);
    }
    return value.AsString();
}

EditorCampo::EditorCampo(TnFrmCadastro& form, const std::string& field, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), FForm(form), FCampo(field) {
    const TnFieldDefinition& def = form.Cadastro().DefinicaoCampo(field);
    // Set before Montar, which chooses the control by FTipo. The layout must exist by then as
    // well, because Montar adds to it.
    FTipo = form.Campo(field).Kind;
    FDecimais = def.Decimals;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Montar(ui);
    FControle->setObjectName(ToQ(field));
    // Codes, dates and numbers get an editor of their size, not the page's whole width.
    if (FTipo == TnEditor::Inteiro || FTipo == TnEditor::Numero || FTipo == TnEditor::Data ||
        FTipo == TnEditor::MesAno || FTipo == TnEditor::DataHora) {
        const int digits = FTipo == TnEditor::DataHora ? 20 : 16;
        // With a zero 8 pixels wide, this gives 16 * 8 + 24 = 152, or 184 for a date with time,
        // whose text has 19 characters.
        FControle->setMaximumWidth(FControle->fontMetrics().horizontalAdvance(QStringLiteral("0")) * digits + 24);
        static_cast<QHBoxLayout*>(QWidget::layout())->addStretch();
    }
    // Leaving a field runs its exit rules even when nothing was typed (the next addition is
    // suggested on leaving the asset number); a leave already told is not told twice.
    FControle->installEventFilter(new FiltroFoco(
        FControle,
        [this] {
            // Each entry starts a new round, so the next leave is reported even when nothing is
            // typed.
            FTerminado = false;
            auto* edit = qobject_cast<QLineEdit*>(FControle);
            // Taken before AoEntrar, which may change the text; only a changed text is selected
            // afterwards.
            const QString antes = edit ? edit->text() : QString();
            if (AoEntrar) AoEntrar(*this);
            // A value the entry filled in is selected, so typing replaces it instead of adding to it.
            if (edit && edit->text() != antes)
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasFocus()) edit->selectAll();
                });
        },
        [this] {
            // This filter sees the loss of focus before the line editor does, so it reports first
            // and the editingFinished that follows finds FTerminado set. After Enter it is the
            // other way round: the signal reported, and the leave stays quiet.
            if (!FTerminado) Terminou();
        }));
    Mostrar();
}

TnField& EditorCampo::Field() const { return FForm.Cadastro().nClientDataSet().FieldByName(FCampo); }

void EditorCampo::Montar(QtUserInterface& ui) {
    const TnFieldControl control = FForm.Campo(FCampo);
    auto addButton = [this](std::function<void()> onClick) {
        auto* button = new QToolButton(this);
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        layout()->addWidget(button);
        connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    };
    if (FTipo == TnEditor::Combo) {
        auto* combo = new QComboBox(this);
        // The first entry is empty and stands for null: its data is "", which Confirmar turns into
        // a null value.
        combo->addItem(QString(), QString());
        for (const TnComboItem& item : control.ComboItems) combo->addItem(ToQ(item.Caption), ToQ(item.Value));
        // activated comes only from the person's choice, not from the setCurrentIndex in Mostrar.
        connect(combo, &QComboBox::activated, this, [this] { Terminou(); });
        SemRodaSemFoco(*combo);
        layout()->addWidget(combo);
        FControle = combo;
        return;
    }
    // A memo has no signal for finished editing, so its changes are reported by the focus filter
    // when it is left.
    if (FTipo == TnEditor::Memo) {
        auto* memo = new QPlainTextEdit(this);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
        layout()->addWidget(memo);
        FControle = memo;
        return;
    }
    auto* edit = new QLineEdit(this);
    layout()->addWidget(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (!FTerminado) Terminou();
    });
    // Typing again after Enter reopens the round, so the new text is reported too. textEdited is
    // not sent for setText.
    connect(edit, &QLineEdit::textEdited, this, [this] { FTerminado = false; });
    FControle = edit;
    // Only texts and lookups are cut to the field's size; a size of 0 sets no limit.
    if (control.Size > 0 && (FTipo == TnEditor::Texto || FTipo == TnEditor::Lookup)) {
        edit->setMaxLength(control.Size);
        AvisarLimite(*edit, [this](const QString& aviso) {
            if (AoAvisar) AoAvisar(*this, FromQ(aviso));
        });
    }
    switch (FTipo) {
    case TnEditor::Inteiro:
        // Accepts the empty text and a lone minus, so that typing is not blocked halfway; turning
        // the text into a value is left to the field.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d*"), edit));
        edit->setAlignment(Qt::AlignRight);
        SelecionarTudoAoEntrar(*edit);
        break;
    case TnEditor::Numero:
        // Accepts forms like 1.234,56, with one comma at most and dots anywhere before it.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[\\d.]*,?\\d*"), edit));
        edit->setAlignment(Qt::AlignRight);
        SelecionarTudoAoEntrar(*edit);
        break;
    case TnEditor::MesAno: AplicarMascara(*edit, Mascara::MesAno); break;
    case TnEditor::DataHora: AplicarMascara(*edit, Mascara::DataHora); break;
    case TnEditor::Data: {
        AplicarMascara(*edit, Mascara::Data);
        const Calendario calendario = CriarCalendario(*this, *edit, [this] { Terminou(); });
        // The struct holds two pointers and is copied into the handler; the menu behind them
        // belongs to this editor.
        addButton([this, calendario] { calendario.Abrir(*this); });
        break;
    }
    case TnEditor::Lookup: {
        // Copied because control is local to Montar, while the click comes much later.
        const std::string lookupClass = control.LookupClass;
        // A code is typed as digits in a box of its size; what it names is read beside it.
        if (IsIntegerType(FForm.Cadastro().DefinicaoCampo(FCampo).Type)) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d*"), edit));
            edit->setAlignment(Qt::AlignRight);
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16 + 24);
            SelecionarTudoAoEntrar(*edit);
        }
        addButton([this, edit, lookupClass, &ui] {
            // The lookup opens modally on the rows the field may take; its pick gives the value.
            TnDMClientDataSet& cadastro = FForm.Cadastro();
            // The filter is built at the click, so it follows the record as it is then. An
            // exception from here, the search or the confirmation ends in a message, since Qt does
            // not support exceptions passing through its signal handling.
            try {
                const TnFieldDefinition& def = cadastro.DefinicaoCampo(FCampo);
                const std::string coluna = ColunaDoLookup(def.LookupLink, FCampo);
                const std::optional<std::vector<Value>> picked = SelecionarLookup(
                    cadastro.GetContext(),
                    {.Classe = lookupClass, .Filtro = cadastro.CriarFiltroLookup(FCampo), .Coluna = coluna});
                if (!picked) return; // cancelled: the field stays as it was
                edit->setText(ToQ(picked->front().AsString()));
                // Needed because setText alone does not report a finished edit.
                Terminou();
            } catch (const kestro::Exception& e) {
                ui.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
            }
        });
        FDescricao = new QLabel(this);
        FDescricao->setObjectName(ToQ("descricao_" + FCampo));
        FDescricao->setStyleSheet(QStringLiteral("color: #505050;"));
        FDescricao->setTextFormat(Qt::PlainText);
        // A long description is cut to the room left in the row instead of widening the page.
        FDescricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout()->addWidget(FDescricao);
        static_cast<QHBoxLayout*>(layout())->setStretchFactor(FDescricao, 1);
        break;
    }
    default: break;
    }
    // Reached only by kinds edited in a line editor, as combos and memos returned earlier. The
    // pointer is kept by the handler, so the form's object must remain valid while this editor
    // lives.
    if (const TnEditorHistorico* historico = FForm.EditorHistorico(FCampo)) {
        const int size = control.Size;
        addButton([this, edit, historico, size, &ui] {
            DialogoHistorico dialogo(*historico, edit->text(), size, this);
            if (ui.Executar(dialogo) != QDialog::Accepted) return; // cancelled: the field stays as it was
            edit->setText(dialogo.Texto());
            Terminou();
        });
    }
}

// The text in the form Confirmar hands over: a combo gives the data of its entry, not the caption,
// and a masked editor without digits gives "". Alterado compares this same form.
std::string EditorCampo::TextoAtual() const {
    if (auto* edit = dynamic_cast<QLineEdit*>(FControle)) return FromQ(TextoDigitado(*edit));
    if (auto* combo = dynamic_cast<QComboBox*>(FControle)) return FromQ(combo->currentData().toString());
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(FControle)) return FromQ(memo->toPlainText());
    return {};
}

// Without forcar, a text not yet handed over is kept; with it, the field's value replaces whatever
// the control holds.
void EditorCampo::Mostrar(bool forcar) {
    if (FConfirmando) return; // the edit that starts now redraws before the typed text is taken
    // While the row is edited, what the person typed into this editor and has not handed over yet
    // stays when another field's change redraws the page.
    if (!forcar && Alterado()) return;
    // Two guards against taking this writing for the person's: the flag stops Terminou, and the
    // blocker below silences the control's own signals.
    FMostrando = true;
    const QSignalBlocker block(FControle);
    const TnClientDataSet& ds = FForm.Cadastro().nClientDataSet();
    // A closed data set is shown as an empty editor without touching the field.
    const Value value = ds.Active() ? Field().Value() : Value();
    const std::string text = TextoCampo(value, FTipo, FDecimais);
    if (auto* edit = dynamic_cast<QLineEdit*>(FControle)) edit->setText(ToQ(text));
    else if (auto* combo = dynamic_cast<QComboBox*>(FControle)) {
        const int index = combo->findData(ToQ(text));
        // A value missing from the list shows the empty entry. FMostrado then becomes "" as well,
        // so the editor does not count as changed and the field keeps its value until something is
        // picked.
        combo->setCurrentIndex(index < 0 ? 0 : index);
    } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(FControle)) {
        // An equal text is not set again, because setPlainText would reset the cursor and the undo
        // history.
        if (memo->toPlainText() != ToQ(text)) memo->setPlainText(ToQ(text));
    }
    // Read back from the control, which may hold something other than the text given to it, such
    // as one cut to the maximum length. Comparing with the original text would make an untouched
    // editor look changed.
    FMostrado = TextoAtual();
    FMostrando = false;
    MostrarDescricao();
}

QString EditorCampo::Descricao() const { return FDescricao ? FDescricao->text() : QString(); }

// Follows FMostrado, not what is being typed, so the description changes once a code was taken or
// redrawn.
void EditorCampo::MostrarDescricao() {
    if (!FDescricao) return;
    TnDMClientDataSet& cadastro = FForm.Cadastro();
    std::string filtro;
    try {
        filtro = cadastro.CriarFiltroLookup(FCampo);
    } catch (const kestro::Exception&) {
        // Without a filter the code is still looked up, only unrestricted.
        filtro.clear();
    }
    // Read again only when the code or what restricts it changed.
    const std::string chave = filtro + '\n' + FMostrado;
    if (chave == FChaveDescricao) return;
    FChaveDescricao = chave;
    const TnFieldDefinition& def = cadastro.DefinicaoCampo(FCampo);
    const std::string descricao =
        FMostrado.empty() ? std::string()
                          : DescricaoLookup(cadastro.GetContext(), {.Classe = FForm.Campo(FCampo).LookupClass,
                                                                    .Filtro = filtro,
                                                                    .Coluna = ColunaDoLookup(def.LookupLink, FCampo)},
                                            Value(FMostrado));
    FDescricao->setText(ToQ(descricao));
    FDescricao->setToolTip(ToQ(descricao));
}

bool EditorCampo::Alterado() const { return TextoAtual() != FMostrado; }

// Returns "" when the value was taken or nothing had changed, and otherwise the message of the
// error.
std::string EditorCampo::Confirmar() {
    if (!Alterado()) return {};
    TnClientDataSet& ds = FForm.Cadastro().nClientDataSet();
    // Taken before the edit starts, so whatever Editar sets off cannot affect the text handed
    // over.
    const std::string text = TextoAtual();
    FConfirmando = true;
    try {
        // Only a row being browsed has to be opened for editing; in other states the value is set
        // directly.
        if (ds.State() == TnDataSetState::Browse) FForm.Executar(TnAcaoCadastro::Editar);
        // An emptied editor stores null, not an empty text.
        Field().SetValue(text.empty() ? Value() : Value(text));
    } catch (const kestro::Exception& e) {
        // After a failure the typed text stays in the control and FMostrado is untouched, so
        // Alterado remains true and the next Confirmar tries again.
        FConfirmando = false;
        return e.Message();
    }
    FConfirmando = false;
    // Forced, because the typed text still differs from FMostrado and a plain Mostrar would leave
    // it alone. The flag is already down, or the redraw would return at once.
    Mostrar(true); // the value as the field keeps it
    return {};
}

void EditorCampo::Terminou() {
    if (FMostrando || !AoConfirmar) return;
    // Set before the call: if AoConfirmar moves the focus or opens a dialog, the leave this causes
    // must not report the same edit again.
    FTerminado = true;
    AoConfirmar(*this);
}

} // namespace kestro::qt
