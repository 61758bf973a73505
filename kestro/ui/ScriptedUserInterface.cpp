/*
 * Plays a person from a script: the Answer methods queue replies, and each question, input box,
 * file dialog or modal form takes the next one from the front. A request is recorded before its
 * reply is taken, so a failure can name what was being asked. Messages are recorded without using
 * up a reply. A missing or unsuitable reply throws ScriptError, so the script must follow the
 * order in which the logic asks.
 */
#include "kestro/ui/ScriptedUserInterface.h"

#include "kestro/ui/FormModel.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro::ui {
namespace {

const char* KindName(InteractionKind kind) {
    switch (kind) {
    case InteractionKind::Question:
        return "pergunta";
    case InteractionKind::Message:
        return "mensagem";
    case InteractionKind::Input:
        return "caixa de entrada";
    case InteractionKind::OpenFile:
        return "abrir arquivo";
    case InteractionKind::SaveFile:
        return "salvar arquivo";
    case InteractionKind::Form:
        return "formulário";
    }
    return "?";
}

} // namespace

// The index is checked only when a question takes it, since the buttons offered are not known yet.
// Returning the object lets replies be chained.
ScriptedUserInterface& ScriptedUserInterface::AnswerButton(int index) {
    FScript.push_back({.FKind = AnswerKind::ButtonIndex, .FIndex = index});
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::AnswerButton(Botao button) {
    FScript.push_back({.FKind = AnswerKind::ButtonOf, .FButton = button});
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::AnswerText(std::string text) {
    FScript.push_back({.FKind = AnswerKind::Text, .FText = std::move(text)});
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::AnswerFile(std::string fileName) {
    FScript.push_back({.FKind = AnswerKind::File, .FText = std::move(fileName)});
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::AnswerCancel() {
    FScript.push_back({.FKind = AnswerKind::Cancel});
    return *this;
}

// The function runs when the form is shown, not now, so whatever it captures by reference must
// still exist then. An empty one confirms the form as it stands.
ScriptedUserInterface& ScriptedUserInterface::AnswerConfirm(std::function<void(FormModel&)> fill) {
    FScript.push_back({.FKind = AnswerKind::Confirm, .FFill = std::move(fill)});
    return *this;
}

// Questions and messages only, in the order they appeared; input prompts and form captions are
// left out.
std::vector<std::string> ScriptedUserInterface::Texts() const {
    std::vector<std::string> texts;
    for (const Interaction& i : FInteractions)
        if (i.FKind == InteractionKind::Question || i.FKind == InteractionKind::Message)
            texts.push_back(i.FText);
    return texts;
}

// Needs at least one recorded interaction, which callers ensure by recording first. It always
// throws, and names the latest interaction by its text, or by its caption when the text is empty,
// as for file dialogs.
void ScriptedUserInterface::Fail(const std::string& problem) const {
    const Interaction& last = FInteractions.back();
    throw ScriptError(fmt::format("Interface roteirizada: {} ({} \"{}\", interação nº {})", problem,
                                  KindName(last.FKind), last.FText.empty() ? last.FCaption : last.FText,
                                  FInteractions.size()));
}

// Recording comes first because Take may fail, and Fail describes the last interaction recorded.
ScriptedUserInterface::Answer ScriptedUserInterface::Next(Interaction interaction,
                                                          std::initializer_list<AnswerKind> accepted) {
    FInteractions.push_back(std::move(interaction));
    return Take(accepted);
}

// Takes a reply without recording a new request; DoShowModal uses it directly when a form stays
// open and needs another one.
ScriptedUserInterface::Answer ScriptedUserInterface::Take(std::initializer_list<AnswerKind> accepted) {
    if (FScript.empty()) Fail(fmt::format("pedido além das {} respostas roteirizadas", FAnswered));
    // Checked before the pop, so a reply of the wrong kind stays in the queue and is not counted.
    // After two replies used, the message speaks of number 3.
    if (std::find(accepted.begin(), accepted.end(), FScript.front().FKind) == accepted.end())
        Fail(fmt::format("a resposta roteirizada nº {} não serve para este pedido", FAnswered + 1));
    Answer answer = std::move(FScript.front());
    FScript.pop_front();
    ++FAnswered;
    return answer;
}

int ScriptedUserInterface::DoMessageDlg(const std::string& text, TipoDlg type,
                                        const std::vector<Botao>& buttons, int defaultButton) {
    Answer answer = Next({.FKind = InteractionKind::Question,
                          .FType = type,
                          .FText = text,
                          .FButtons = buttons,
                          .FDefaultButton = defaultButton},
                         {AnswerKind::ButtonIndex, AnswerKind::ButtonOf});
    // Meaningful only for a reply given by index; one given by button has it replaced below.
    int index = answer.FIndex;
    // With Sim, Nao, Cancelar offered, a scripted Botao::Nao becomes index 1. Naming the button
    // keeps a script valid when the order changes.
    if (answer.FKind == AnswerKind::ButtonOf) {
        auto it = std::find(buttons.begin(), buttons.end(), answer.FButton);
        if (it == buttons.end())
            Fail(fmt::format("o botão \"{}\" não foi oferecido", CaptionBotao(answer.FButton)));
        index = int(it - buttons.begin());
    }
    // Guards the access to buttons below against an index from the script: with two buttons, 2 and
    // -1 both fail. The reply has already been taken from the queue by then.
    if (index < 0 || index >= int(buttons.size()))
        Fail(fmt::format("botão {} fora dos {} oferecidos", index, buttons.size()));
    // Still the question itself, since nothing is recorded between Next and here.
    Interaction& recorded = FInteractions.back();
    recorded.FButton = index;
    recorded.FAnswer = std::string(CaptionBotao(buttons[std::size_t(index)]));
    return index;
}

void ScriptedUserInterface::DoShowMessage(const std::string& text) {
    FInteractions.push_back({.FKind = InteractionKind::Message, .FText = text});
}

std::optional<std::string> ScriptedUserInterface::DoInputBox(const std::string& caption,
                                                             const std::string& prompt,
                                                             const std::string& defaultText) {
    Answer answer =
        Next({.FKind = InteractionKind::Input, .FText = prompt, .FCaption = caption, .FDefault = defaultText},
             {AnswerKind::Text, AnswerKind::Cancel});
    // The recorded answer stays nullopt, which tells a cancelled box from one answered with empty
    // text.
    if (answer.FKind == AnswerKind::Cancel) return std::nullopt;
    FInteractions.back().FAnswer = answer.FText;
    return answer.FText;
}

// Shared by the open and save dialogs, which differ only in what they record. The file name is
// returned as scripted, without looking at the disk or the filter.
std::optional<std::string> ScriptedUserInterface::FileAnswer(Interaction interaction) {
    Answer answer = Next(std::move(interaction), {AnswerKind::File, AnswerKind::Cancel});
    if (answer.FKind == AnswerKind::Cancel) return std::nullopt;
    FInteractions.back().FAnswer = answer.FText;
    return answer.FText;
}

std::optional<std::string> ScriptedUserInterface::DoOpenFileDialog(const std::string& filter,
                                                                   const std::string& title) {
    return FileAnswer({.FKind = InteractionKind::OpenFile, .FCaption = title, .FFilter = filter});
}

std::optional<std::string> ScriptedUserInterface::DoSaveFileDialog(const std::string& filter,
                                                                   const std::string& defaultName,
                                                                   const std::string& title) {
    return FileAnswer(
        {.FKind = InteractionKind::SaveFile, .FCaption = title, .FFilter = filter, .FDefault = defaultName});
}

// Each Confirm fills the form and tries to close it. If the close check refuses, the next reply
// must be another Confirm or a Cancel, so a script can correct a field and try again.
bool ScriptedUserInterface::DoShowModal(FormModel& form) {
    // An index, not a reference: filling the form or checking it may record more interactions,
    // which can reallocate the vector and leave the form no longer last. If the form is number 4
    // and a message follows as 5, the "OK" still goes to 4.
    const std::size_t recorded = FInteractions.size();
    Answer answer = Next({.FKind = InteractionKind::Form, .FText = form.Caption()},
                         {AnswerKind::Confirm, AnswerKind::Cancel});
    for (;;) {
        if (answer.FKind == AnswerKind::Cancel) return false;
        // This reply has already left the queue, so a question raised while filling takes the one
        // after it. Scripts list such answers between this Confirm and the next.
        if (answer.FFill) answer.FFill(form);
        if (form.CanClose()) {
            // Set only on success, so a form cancelled after failed attempts keeps no answer.
            FInteractions[recorded].FAnswer = "OK";
            return true;
        }
        // still open: whatever the close check showed is recorded after the form
        answer = Take({AnswerKind::Confirm, AnswerKind::Cancel});
    }
}

} // namespace kestro::ui
