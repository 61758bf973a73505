/*
 * Draws a parameter panel as rows of label, editor and error line, and carries typed values back
 * to the parameters. The constructor makes a row for each item and hooks the panel's OnRedisplay
 * to Redesenhar, which reads each item's state again. A confirmed editor goes through Confirmado:
 * a refusal shows in the error line, and an accepted value is passed to the panel's ParamExit.
 * ConfirmarTodos checks the enabled editors together. The panel object must outlive this widget,
 * whose destructor unhooks itself from it.
 */
#include "kestro-qt/PainelParametros.h"

#include "kestro-qt/Digitacao.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/core/Text.h"
#include "kestro/process/ParamPanel.h"

#include <QGridLayout>
#include <QLabel>

namespace kestro::qt {

PainelParametros::PainelParametros(TnpqPowerParam& panel, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), FUI(ui), FPanel(panel) {
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    int row = 0;
    for (TnpqParamItem* item : panel.Items()) {
        auto* label = new QLabel(this);
        auto* editor = new EditorParametro(*item, ui, this);
        QLabel* error = CriarLinhaErro(*grid, row, this, ToQ("erro_" + item->Alias()));
        label->setBuddy(editor->Controle());
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(editor, row, 1);
        ++row;
        editor->SetAoConfirmar([this](EditorParametro& e) { Confirmado(e); });
        editor->SetAoAvisar([error](EditorParametro&, const std::string& aviso) { MostrarLinhaErro(*error, ToQ(aviso)); });
        FLinhas.push_back({editor, label, error});
    }
    // The empty row after the last one takes the spare height, so the parameters stay together at
    // the top.
    grid->setRowStretch(row, 1);
    // A single slot: assigning it replaces whatever callback the panel had before.
    FPanel.OnRedisplay = [this](TnpqPowerParam&) { Redesenhar(); };
    Redesenhar();
}

PainelParametros::~PainelParametros() {
    // The callback holds this widget, and the panel could otherwise call it after it is gone.
    FPanel.OnRedisplay = nullptr;
    // An editor losing the focus while the panel goes must not report to it.
    for (const Linha& l : FLinhas) {
        l.Editor->SetAoConfirmar({});
        l.Editor->SetAoAvisar({});
    }
}

// The pointer leads into FLinhas and stays good because rows are added only in the constructor. An
// unknown alias gives nullptr.
const PainelParametros::Linha* PainelParametros::Achar(std::string_view alias) const {
    for (const Linha& l : FLinhas)
        if (SameText(l.Editor->Item().Alias(), alias)) return &l;
    return nullptr;
}

EditorParametro* PainelParametros::Editor(std::string_view alias) const {
    const Linha* l = Achar(alias);
    return l ? l->Editor : nullptr;
}

QString PainelParametros::Rotulo(std::string_view alias) const {
    const Linha* l = Achar(alias);
    return l ? l->Rotulo->text() : QString();
}

QString PainelParametros::Erro(std::string_view alias) const {
    const Linha* l = Achar(alias);
    // isHidden tells whether the line itself was hidden. isVisible would also be false while the
    // panel is not yet on screen, and an error would be missed.
    return l && !l->Erro->isHidden() ? l->Erro->text() : QString();
}

// Hiding the error of an invisible item comes before the test that calls Mostrar, so that editor
// takes its item's value again instead of keeping a refused text.
void PainelParametros::Redesenhar() {
    for (const Linha& l : FLinhas) {
        const TnpqParamItem& item = l.Editor->Item();
        const bool visible = item.Visible() && !item.Def().Hidden && !item.Def().SomenteJob;
        l.Rotulo->setVisible(visible);
        l.Editor->setVisible(visible);
        // A hidden parameter's error line keeps no room: its row would stand empty in the panel.
        QSizePolicy policy = l.Erro->sizePolicy();
        policy.setRetainSizeWhenHidden(visible);
        l.Erro->setSizePolicy(policy);
        if (!visible) l.Erro->hide();
        l.Editor->setEnabled(item.Enabled());
        l.Rotulo->setEnabled(item.Enabled());
        std::string caption = item.Titulo();
        // An item named only by its dictionary shows the entry's caption ("Empresa"), not its name.
        if (item.Caption().empty() && !item.Def().Dictionary.empty())
            if (app::Context* context = FUI.Context())
                if (const TnDictionaryEntry* e = context->Singleton<TnDataDictionary>().Find(item.Def().Dictionary);
                    e && !e->Caption.empty())
                    caption = e->Caption;
        // Reached only when neither the item nor the dictionary gave another caption; company and
        // establishment items then get a fixed name.
        if (item.Caption().empty() && caption == item.Titulo() &&
            (item.Kind() == TnParamKind::Empresa || item.Kind() == TnParamKind::Estab))
            caption = item.Kind() == TnParamKind::Empresa ? "Empresa" : "Estabelecimento";
        // A required "Empresa" shows as "Empresa *", in bold.
        l.Rotulo->setText(ToQ(item.Obrigatorio() ? caption + " *" : caption));
        QFont font = l.Rotulo->font();
        font.setBold(item.Obrigatorio());
        l.Rotulo->setFont(font);
        // A refused text stays in its editor, with its error, until the person fixes it.
        if (l.Erro->isHidden()) l.Editor->Mostrar();
        if (!item.Enabled()) l.Erro->hide();
    }
}

void PainelParametros::Confirmado(EditorParametro& editor) {
    const Linha* l = Achar(editor.Item().Alias());
    const std::string error = editor.Confirmar();
    if (!error.empty()) {
        MostrarLinhaErro(*l->Erro, ToQ(error));
        editor.Controle()->setFocus();
        return;
    }
    // Hidden before ParamExit: should that lead to a redisplay, Redesenhar refreshes this editor
    // only if its error line is hidden.
    l->Erro->hide();
    FPanel.ParamExit(editor.Item());
}

// Doesn't stop at the first refusal, so the person sees each error at once; the focus goes to the
// first refused editor. Disabled items are skipped, and ParamExit is not called here.
bool PainelParametros::ConfirmarTodos() {
    bool ok = true;
    for (const Linha& l : FLinhas) {
        if (!l.Editor->Item().Enabled()) continue;
        const std::string error = l.Editor->Confirmar();
        if (error.empty()) {
            l.Erro->hide();
            continue;
        }
        MostrarLinhaErro(*l.Erro, ToQ(error));
        if (ok) l.Editor->Controle()->setFocus();
        ok = false;
    }
    return ok;
}

// Shows an error found outside the editor, such as by the caller, on the parameter's own line; an
// unknown alias is ignored.
void PainelParametros::MostrarErro(std::string_view alias, const std::string& message) {
    const Linha* l = Achar(alias);
    if (!l) return;
    MostrarLinhaErro(*l->Erro, ToQ(message));
    l->Editor->Controle()->setFocus();
}

void PainelParametros::LimparErros() {
    // Only the error lines go; the typed texts stay until the next Redesenhar, which then
    // overwrites them from the items.
    for (const Linha& l : FLinhas) l.Erro->hide();
}

} // namespace kestro::qt
