/*
 * Answers the logic's requests when no person is present and keeps a record of them for the
 * caller's messages. Each Do method appends an Interaction to one list, in the order asked, and
 * Lines later turns that list into text. A question can also end the run by throwing, which is
 * decided before anything is recorded.
 */
#include "kestro/ui/JobUserInterface.h"

#include "kestro/ui/FormModel.h"

#include <fmt/format.h>

namespace kestro::ui {
namespace {

constexpr const char* NoPerson = "cancelado: execução sem usuário";

// Gives a line something to start with when the dialog had no title or the form no caption.
std::string Named(const std::string& name, const char* fallback) {
    return name.empty() ? fallback : name;
}

} // namespace

// Works from the record alone, without the interface's current state, so a later SetConfirmar does
// not change how an earlier answer reads.
std::string JobUserInterface::Line(const Interaction& i) {
    switch (i.FKind) {
    // at() makes a question recorded without buttons, or with an index outside them, throw
    // std::out_of_range.
    case InteractionKind::Question:
        // A "Não" question answered "Sim" was answered by the job's pConfirmar, not by default.
        if (i.FButtons.at(std::size_t(i.FDefaultButton)) == Botao::Nao)
            return fmt::format("{} (resposta: {}, por pConfirmar)", i.FText, i.FAnswer.value_or(""));
        return fmt::format("{} (resposta automática: {})", i.FText, i.FAnswer.value_or(""));
    case InteractionKind::Message:
        return i.FText;
    case InteractionKind::Input:
        // With caption "Filial" and prompt "Código" the line reads "Filial: Código (cancelado:
        // execução sem usuário)"; without a caption it starts at the prompt.
        return fmt::format(
            "{} ({})", i.FCaption.empty() ? i.FText : fmt::format("{}: {}", i.FCaption, i.FText), NoPerson);
    case InteractionKind::OpenFile:
        return fmt::format("{} ({})", Named(i.FCaption, "Abrir arquivo"), NoPerson);
    case InteractionKind::SaveFile:
        return fmt::format("{} ({})", Named(i.FCaption, "Salvar arquivo"), NoPerson);
    case InteractionKind::Form:
        // DoShowModal stores the form's caption in FText, not in FCaption.
        return fmt::format("{} ({})", Named(i.FText, "Formulário"), NoPerson);
    }
    return i.FText;
}

std::vector<std::string> JobUserInterface::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(FInteractions.size());
    for (const Interaction& i : FInteractions)
        lines.push_back(Line(i));
    return lines;
}

// The question comes first, so whoever shows the error shows what was asked before the
// explanation.
EPerguntaSemResposta::EPerguntaSemResposta(const std::string& pergunta)
    : kestro::Exception(fmt::format("{}\nExecução sem usuário: a pergunta acima não foi respondida e nada foi "
                                    "gravado. Para responder \"Sim\", informe pConfirmar=Sim.",
                                    pergunta)) {}

// defaultButton must be a valid index into buttons. Only a default of "Não" is guarded: with OK
// and Cancelar and a default of 1, "Cancelar" is taken automatically, whether or not the job
// confirms.
int JobUserInterface::DoMessageDlg(const std::string& text, TipoDlg type, const std::vector<Botao>& buttons,
                                   int defaultButton) {
    int answer = defaultButton;
    if (buttons[std::size_t(defaultButton)] == Botao::Nao) {
        int sim = -1;
        // Stops at the first Sim or OK. For Sim, Nao with default 1 it finds 0, and a confirmed
        // job then records "Sim", which Line reports as given by pConfirmar.
        for (std::size_t i = 0; i < buttons.size() && sim < 0; ++i)
            if (buttons[i] == Botao::Sim || buttons[i] == Botao::OK) sim = int(i);
        // Confirmation is not enough when neither Sim nor OK is offered. The throw precedes the
        // recording, so this question appears in the exception and not in Lines.
        if (!FConfirmar || sim < 0) throw EPerguntaSemResposta(text);
        answer = sim;
    }
    // Both the default and the index answered are kept, because Line compares the default with
    // "Não" to tell a confirmed answer from an automatic one.
    FInteractions.push_back({.FKind = InteractionKind::Question,
                             .FType = type,
                             .FText = text,
                             .FButtons = buttons,
                             .FDefaultButton = defaultButton,
                             .FButton = answer,
                             .FAnswer = std::string(CaptionBotao(buttons[std::size_t(answer)]))});
    return answer;
}

void JobUserInterface::DoShowMessage(const std::string& text) {
    FInteractions.push_back({.FKind = InteractionKind::Message, .FText = text});
}

// The default text is recorded but not used as an answer: the caller gets nullopt, as if the
// person had cancelled.
std::optional<std::string> JobUserInterface::DoInputBox(const std::string& caption, const std::string& prompt,
                                                        const std::string& defaultText) {
    FInteractions.push_back(
        {.FKind = InteractionKind::Input, .FText = prompt, .FCaption = caption, .FDefault = defaultText});
    return std::nullopt;
}

std::optional<std::string> JobUserInterface::DoOpenFileDialog(const std::string& filter,
                                                              const std::string& title) {
    FInteractions.push_back({.FKind = InteractionKind::OpenFile, .FCaption = title, .FFilter = filter});
    return std::nullopt;
}

std::optional<std::string> JobUserInterface::DoSaveFileDialog(const std::string& filter,
                                                              const std::string& defaultName,
                                                              const std::string& title) {
    FInteractions.push_back(
        {.FKind = InteractionKind::SaveFile, .FCaption = title, .FFilter = filter, .FDefault = defaultName});
    return std::nullopt;
}

// The form is neither filled nor asked whether it can close; the caller just sees it as not
// confirmed.
bool JobUserInterface::DoShowModal(FormModel& form) {
    FInteractions.push_back({.FKind = InteractionKind::Form, .FText = form.Caption()});
    return false;
}

} // namespace kestro::ui
