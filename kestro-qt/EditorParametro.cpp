/*
 * Builds one input control for a parameter item and carries the value between the two. The
 * constructor calls Montar, which picks the control by the item's kind and wires its
 * end-of-editing signal to Terminou, and then Mostrar, which fills it. Terminou only tells the
 * handler given to SetAoConfirmar; the item receives the text when Confirmar is called. FMostrado
 * keeps the text last shown or handed over, and comparing it with TextoAtual is how Mostrar and
 * Confirmar know that something typed is still waiting. FMostrando is on while Mostrar fills the
 * control, so that filling is not taken for typing.
 */
#include "kestro-qt/EditorParametro.h"

#include "kestro-qt/Digitacao.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/app/Context.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/core/Text.h"
#include "kestro/process/Existencia.h"
#include "kestro/process/ParamItem.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace kestro::qt {

namespace {

// Tells when the focus leaves a control that has no signal of its own for it (memo).
class AoSairFoco : public QObject {
public:
    AoSairFoco(QObject* parent, std::function<void()> handler) : QObject(parent), FHandler(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is only observed: the base call returns false, so the memo still handles its
        // own loss of focus.
        if (event->type() == QEvent::FocusOut) FHandler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FHandler;
};

// Decides between a line edit and the other controls, and Montar relies on it to choose its first
// branch. A list of options comes first, whatever the kind. A single company is left to the spin
// box, while several need text, since a spin box cannot hold "1-5;8".
bool UsaLinha(const TnpqParamItem& item) {
    if (item.EhLista()) return false;
    const bool multiple = item.Def().Multiple;
    switch (item.Kind()) {
    case TnParamKind::Estab: return true; // a branch is typed or picked among the company's
    case TnParamKind::Empresa: return multiple;
    case TnParamKind::Combo:
    case TnParamKind::CheckList:
    case TnParamKind::SimNao:
    case TnParamKind::Memo: return false;
    default: return true;
    }
}

} // namespace

EditorParametro::EditorParametro(TnpqParamItem& item, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), FItem(item), FUI(ui) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Has to come before the rest: it creates FControle, and FDescricao when there is a lookup,
    // and both are used below.
    Montar();
    FControle->setObjectName(ToQ(item.Alias()));
    // Codes, dates and numbers get an editor of their size, not the panel's whole width.
    const TnParamKind kind = item.Kind();
    const bool curto = !item.Def().Multiple && !item.EhLista() &&
                       (kind == TnParamKind::Empresa || kind == TnParamKind::Estab || kind == TnParamKind::Inteiro ||
                        kind == TnParamKind::Float || kind == TnParamKind::Data || kind == TnParamKind::MesAno);
    if (curto) {
        // Room for sixteen digits in the control's own font, plus a fixed margin for the frame.
        FControle->setMaximumWidth(FControle->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16 + 24);
        // The rest of the row is the description's, when the code has one.
        if (FDescricao) static_cast<QHBoxLayout*>(QWidget::layout())->setStretchFactor(FDescricao, 1);
        else static_cast<QHBoxLayout*>(QWidget::layout())->addStretch();
    }
    if (!item.Def().Hint.empty()) FControle->setToolTip(ToQ(item.Def().Hint));
    // A new control holds nothing typed: an unticked box is its empty state, not the person's "Não",
    // so the item's value (a default "Sim") shows.
    FMostrado = TextoAtual();
    Mostrar();
}

QLineEdit* EditorParametro::CriarLinha() {
    auto* edit = new QLineEdit(this);
    layout()->addWidget(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { Terminou(); });
    return edit;
}

void EditorParametro::AdicionarBotao(const QString& text, std::function<void()> onClick) {
    auto* button = new QToolButton(this);
    button->setText(text);
    // Without focus of its own, the button does not take it from the line on a click, so
    // half-typed text is not reported as finished before the button's action runs.
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
}

// Finds the lookup class and the column to pick from, then adds the button. The item's own class
// wins over the dictionary entry's. The column starts as the dictionary name, is refined by the
// entry's link, and falls back on the alias. When no class is found there is no button and no
// description, and TemLookup stays false.
void EditorParametro::AdicionarLookup(std::function<void(const std::string&)> put) {
    const TnParamDef& def = FItem.Def();
    std::string classe = def.LookupClass;
    // A company or a branch is picked in its lookup whatever entry the item names, if any.
    const std::string dicionario = !def.Dictionary.empty()               ? def.Dictionary
                                   : def.Kind == TnParamKind::Estab   ? "CODIGOESTAB"
                                   : def.Kind == TnParamKind::Empresa ? "CODIGOEMPRESA"
                                                                      : std::string();
    std::string coluna = dicionario;
    // Without a context the dictionary cannot be read, so only a class named by the item itself
    // gives a button.
    if (app::Context* context = FUI.Context()) {
        const TnDictionaryEntry* entry =
            dicionario.empty() ? nullptr : context->Singleton<TnDataDictionary>().Find(dicionario);
        if (classe.empty() && entry) classe = entry->LookupClass;
        // The lookup's own column is the last of the entry's link ("CODIGOEMPRESA;CONTACTB"): an
        // entry may be named after its use ("CONTACTBIMOB") while it picks the chart's account.
        if (entry) coluna = ColunaDoLookup(entry->LookupLink, coluna);
    }
    if (classe.empty()) return;
    // Last resort for the column: the alias without its first character, so "pConta" gives
    // "Conta"; an alias of a single character is used whole.
    if (coluna.empty()) coluna = def.Alias.size() > 1 ? def.Alias.substr(1) : def.Alias;
    AdicionarBotao(QStringLiteral("…"), [this, put = std::move(put), classe, coluna] {
        app::Context* context = FUI.Context();
        if (!context) return;
        try {
            const std::optional<std::vector<Value>> picked =
                SelecionarLookup(*context, {.Classe = classe,
                                            .Filtro = FiltroLookupParametro(*context, FItem),
                                            .Varios = FItem.Def().Multiple,
                                            .Coluna = coluna,
                                            .Empresa = EmpresaLookupParametro(*context, FItem),
                                            .Igual = FItem.RestricoesLookup()});
            if (!picked) return; // cancelled: the item stays as it was
            put(FItem.Def().Multiple ? TextoIntervalo(*picked) : picked->front().AsString());
            // put changes the control from code, which does not emit editingFinished, so the end
            // of the editing has to be told here.
            Terminou();
        } catch (const kestro::Exception& e) {
            FUI.nMessageDlg(e.Message(), ui::TipoDlg::Erro, {ui::Botao::OK});
        }
    });
    FBotaoLookup = true;
    // Several codes have no single description, so the label and the fields that serve it are left
    // unset and MostrarDescricao returns at once.
    if (def.Multiple) return;
    // What the code picked names, beside it.
    FLookupClasse = classe;
    FLookupColuna = coluna;
    FDescricao = new QLabel(this);
    FDescricao->setObjectName(ToQ("descricao_" + def.Alias));
    FDescricao->setStyleSheet(QStringLiteral("color: #505050;"));
    FDescricao->setTextFormat(Qt::PlainText);
    // With its width ignored by the layout, a long description is cut at the space left instead of
    // widening the panel.
    FDescricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout()->addWidget(FDescricao);
}

// Runs at the end of Mostrar and reads the lookup again only when the code differs from the last
// one described, because a panel redraw calls it often with nothing new.
void EditorParametro::MostrarDescricao() {
    if (!FDescricao) return;
    const std::string codigo = FItem.IsEmpty() ? std::string() : FItem.AsString();
    // FDescricaoLida lets the first call through even for an empty code, which would otherwise
    // equal the initial FCodigoDescrito.
    if (codigo == FCodigoDescrito && FDescricaoLida) return;
    FCodigoDescrito = codigo;
    FDescricaoLida = true;
    app::Context* context = FUI.Context();
    const std::string descricao =
        codigo.empty() || !context
            ? std::string()
            : DescricaoLookup(*context,
                              {.Classe = FLookupClasse,
                               .Filtro = FiltroLookupParametro(*context, FItem),
                               .Coluna = FLookupColuna,
                               .Empresa = EmpresaLookupParametro(*context, FItem),
                               .Igual = FItem.RestricoesLookup()},
                              Value(codigo));
    FDescricao->setText(ToQ(descricao));
    FDescricao->setToolTip(ToQ(descricao));
}

QString EditorParametro::Descricao() const { return FDescricao ? FDescricao->text() : QString(); }

// Creates the control and sets FControle in three stages: a line edit where UsaLinha says so, a
// combo for an item with a list of options, and otherwise a control by kind. Each branch must set
// FControle, since the constructor uses it right after.
void EditorParametro::Montar() {
    const TnParamDef& def = FItem.Def();
    // Captures the edit's pointer by value, because the function returned is kept by the lookup
    // button long after Montar ends.
    const auto naLinha = [](QLineEdit* edit) {
        return [edit](const std::string& text) { edit->setText(ToQ(text)); };
    };
    if (UsaLinha(FItem)) {
        QLineEdit* edit = CriarLinha();
        FControle = edit;
        if (def.Multiple) edit->setPlaceholderText(ToQ("ex.: 1-5;8"));
        switch (def.Kind) {
        case TnParamKind::Empresa:
        case TnParamKind::Estab:
        case TnParamKind::Inteiro:
            // Several codes are typed as intervals ("1-5;8"): digits and their separators only.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(def.Multiple ? "[\\d\\s;,-]*" : "-?\\d*"), edit));
            if (!def.Multiple) SelecionarTudoAoEntrar(*edit);
            AdicionarLookup(naLinha(edit));
            break;
        case TnParamKind::Float:
            // Dots may stand among the digits before one decimal comma: "-1.234,5" passes, while
            // "1,2,3" and "1,5.0" do not.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[\\d.]*,?\\d*"), edit));
            edit->setAlignment(Qt::AlignRight);
            SelecionarTudoAoEntrar(*edit);
            break;
        case TnParamKind::Data: {
            AplicarMascara(*edit, Mascara::Data);
            const Calendario calendario = CriarCalendario(*this, *edit, [this] { Terminou(); });
            AdicionarBotao(QStringLiteral("…"), [this, calendario] {
                Date current;
                // The calendar opens on the item's value, not on text still being typed; when the
                // item is empty or holds no date, its selection is left alone.
                if (!FItem.IsEmpty() && FItem.GetValue().TryAsDate(current))
                    calendario.Mes->setSelectedDate(QDate(current.Year(), current.Month(), current.Day()));
                calendario.Abrir(*this);
            });
            break;
        }
        case TnParamKind::MesAno: AplicarMascara(*edit, Mascara::MesAno); break;
        case TnParamKind::ArquivoAbrir:
        case TnParamKind::ArquivoSalvar: {
            const bool save = def.Kind == TnParamKind::ArquivoSalvar;
            AdicionarBotao(QStringLiteral("…"), [this, edit, save] {
                const std::string filter = FItem.Def().Filter;
                std::optional<std::string> file = save ? FUI.SaveFileDialog(filter, FromQ(edit->text()))
                                                       : FUI.OpenFileDialog(filter);
                // A cancelled dialog leaves both the line and the item untouched.
                if (!file) return;
                edit->setText(ToQ(*file));
                Terminou();
            });
            break;
        }
        case TnParamKind::Diretorio:
            AdicionarBotao(QStringLiteral("…"), [this, edit] {
                const QString dir = QFileDialog::getExistingDirectory(this, ToQ("Selecionar pasta"), edit->text(),
                                                                      QFileDialog::DontUseNativeDialog |
                                                                          QFileDialog::ShowDirsOnly);
                if (dir.isEmpty()) return;
                edit->setText(dir);
                Terminou();
            });
            break;
        case TnParamKind::Texto:
            // A length of 0 means no limit, so neither the cut nor the warning is set up.
            if (def.MaxLength > 0) {
                edit->setMaxLength(def.MaxLength);
                AvisarLimite(*edit, [this](const QString& aviso) {
                    if (FAoAvisar) FAoAvisar(*this, FromQ(aviso));
                });
            }
            break;
        default: break;
        }
        return;
    }
    if (FItem.EhLista()) {
        auto* combo = new QComboBox(this);
        // This row must stay first: Mostrar falls back on index 0, and its empty data is what
        // TextoAtual reads as not filled.
        combo->addItem(QString(), QString()); // not filled
        for (const TnParamOpcao& o : FItem.Opcoes()) combo->addItem(ToQ(o.Caption), ToQ(o.Code));
        layout()->addWidget(combo);
        // activated comes only from the person's choice, not from the setCurrentIndex in Mostrar.
        connect(combo, &QComboBox::activated, this, [this] { Terminou(); });
        SemRodaSemFoco(*combo);
        FControle = combo;
        return;
    }
    switch (def.Kind) {
    case TnParamKind::Empresa:
    case TnParamKind::Estab: {
        auto* spin = new QSpinBox(this);
        // 0 is the minimum and stands for empty: the special text shows a blank for it and
        // TextoAtual gives "". Picked text that is no number also becomes 0.
        spin->setRange(0, 999999);
        spin->setSpecialValueText(QStringLiteral(" ")); // 0: not filled
        layout()->addWidget(spin);
        connect(spin, &QSpinBox::editingFinished, this, [this] { Terminou(); });
        SemRodaSemFoco(*spin);
        FControle = spin;
        AdicionarLookup([spin](const std::string& text) { spin->setValue(int(StrToIntDef(text, 0))); });
        break;
    }
    case TnParamKind::CheckList: {
        auto* list = new QListWidget(this);
        for (const TnParamOpcao& o : FItem.Opcoes()) {
            auto* row = new QListWidgetItem(ToQ(o.Caption), list);
            row->setData(Qt::UserRole, ToQ(o.Code));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
        }
        const int rows = std::min<int>(int(FItem.Opcoes().size()), 6);
        // Up to six rows are visible and the rest scroll: ten options give the height of six,
        // three options the height of three.
        list->setFixedHeight(rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
        layout()->addWidget(list);
        // Connected after the rows are made, so building the list does not report a change; later,
        // FMostrando covers the ticks that Mostrar sets.
        connect(list, &QListWidget::itemChanged, this, [this] {
            if (!FMostrando) Terminou();
        });
        FControle = list;
        break;
    }
    case TnParamKind::SimNao: {
        auto* check = new QCheckBox(ToQ("Sim"), this);
        layout()->addWidget(check);
        connect(check, &QCheckBox::toggled, this, [this] {
            if (!FMostrando) Terminou();
        });
        FControle = check;
        break;
    }
    default: { // memo
        auto* memo = new QPlainTextEdit(this);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
        // The filter is a child of the memo and is deleted with it.
        memo->installEventFilter(new AoSairFoco(memo, [this] { Terminou(); }));
        layout()->addWidget(memo);
        FControle = memo;
        break;
    }
    }
}

// Gives the control's content in the form Confirmar hands to the item. Ticked codes are joined in
// list order: with A, B and C in the list and A and C ticked, the result is "A;C".
std::string EditorParametro::TextoAtual() const {
    if (auto* edit = dynamic_cast<QLineEdit*>(FControle)) return FromQ(TextoDigitado(*edit));
    if (auto* spin = dynamic_cast<QSpinBox*>(FControle)) return spin->value() == 0 ? "" : std::to_string(spin->value());
    if (auto* combo = dynamic_cast<QComboBox*>(FControle)) return FromQ(combo->currentData().toString());
    if (auto* check = dynamic_cast<QCheckBox*>(FControle)) return check->isChecked() ? "Sim" : "Não";
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(FControle)) return FromQ(memo->toPlainText());
    if (auto* list = dynamic_cast<QListWidget*>(FControle)) {
        std::string codes;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked) {
                if (!codes.empty()) codes += ";";
                codes += FromQ(list->item(i)->data(Qt::UserRole).toString());
            }
        return codes;
    }
    return {};
}

// Copies the item's value into the control, then records what the control shows. It can be called
// at any redraw, since it returns early when unconfirmed text is waiting.
void EditorParametro::Mostrar() {
    // What the person typed and has not handed over yet stays (another item's change redraws the panel).
    if (FControle && !FMostrando && TextoAtual() != FMostrado) return;
    FMostrando = true;
    // Stops toggled, itemChanged and the like from reaching handlers while the value is being put
    // in.
    const QSignalBlocker block(FControle);
    const Value& value = FItem.GetValue();
    std::string text;
    switch (FItem.Kind()) {
    case TnParamKind::MesAno: text = FItem.IsEmpty() ? "" : FItem.AsDate().FormatMesAno(); break;
    case TnParamKind::Data: text = FItem.IsEmpty() ? "" : FItem.AsDate().FormatBr(); break;
    // The exact number, never rounded for show: leaving the editor must not change the value.
    default: text = FItem.AsString(); break;
    }
    if (auto* edit = dynamic_cast<QLineEdit*>(FControle)) edit->setText(ToQ(text));
    else if (auto* spin = dynamic_cast<QSpinBox*>(FControle)) spin->setValue(int(FItem.AsInteger()));
    else if (auto* combo = dynamic_cast<QComboBox*>(FControle)) {
        // A code that is not among the options shows the empty row. FMostrado is then read as
        // empty too, so leaving the combo untouched does not erase the item's code.
        const int index = combo->findData(ToQ(FItem.IsEmpty() ? std::string() : FItem.AsString()));
        combo->setCurrentIndex(index < 0 ? 0 : index);
    } else if (auto* check = dynamic_cast<QCheckBox*>(FControle)) check->setChecked(!value.IsNull() && FItem.AsBoolean());
    else if (auto* memo = dynamic_cast<QPlainTextEdit*>(FControle)) {
        // Setting the same text again would move the cursor to the start and drop the undo
        // history.
        if (memo->toPlainText() != ToQ(text)) memo->setPlainText(ToQ(text));
    } else if (auto* list = dynamic_cast<QListWidget*>(FControle))
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(FItem.Checked(FromQ(list->item(i)->data(Qt::UserRole).toString()))
                                             ? Qt::Checked
                                             : Qt::Unchecked);
    // Read back from the control rather than taken from text, because the control may reshape the
    // value: "007" in the spin box reads as "7", which must not count as a change.
    FMostrado = TextoAtual();
    FMostrando = false;
    MostrarDescricao();
}

// Hands changed text to the item and returns its refusal, if any. With "5" shown and "12" typed,
// FMostrado becomes "12" before the item is set, so a Mostrar called during the change finds
// nothing waiting and may redraw.
std::string EditorParametro::Confirmar() {
    const std::string text = TextoAtual();
    if (text == FMostrado) return {};
    const std::string shown = FMostrado;
    FMostrado = text; // handed over: the redraw the change causes may show the item's value
    try {
        if (FItem.Kind() == TnParamKind::SimNao) FItem.SetAsBoolean(text == "Sim");
        else FItem.SetValue(text);
    } catch (const kestro::Exception& e) {
        // Going back to the old text keeps the refused one marked as waiting: Mostrar will not
        // overwrite it, and the next Confirmar tries it again.
        FMostrado = shown;
        return e.Message();
    }
    Mostrar(); // the value as the item keeps it (a month typed as a date, a code for a caption)
    return {};
}

// May also run when the person leaves without changing anything; Confirmar finds the text equal to
// FMostrado then and does nothing.
void EditorParametro::Terminou() {
    if (FMostrando) return;
    if (FAoConfirmar) FAoConfirmar(*this);
}

} // namespace kestro::qt
