#pragma once
// One thing asked of or shown to a person, as the scripted and job-mode interfaces record it.
#include "kestro/ui/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace kestro::ui {

enum class InteractionKind { Question, Message, Input, OpenFile, SaveFile, Form };

struct Interaction {
    InteractionKind FKind = InteractionKind::Message;
    TipoDlg FType = TipoDlg::Informacao; // a question's kind; Informacao for the rest
    std::string FText{};                 // question or message, input prompt, form caption
    std::string FCaption{};              // input box caption, file dialog title
    std::string FFilter{};               // file dialogs
    std::string FDefault{};              // input box default text, save dialog default name
    std::vector<Botao> FButtons{};       // questions
    int FDefaultButton = 0;              // questions
    int FButton = -1;                    // questions: index answered
    // The answer: button caption, text typed, file chosen, "OK" for a confirmed form; nullopt when
    // cancelled (and for messages, which need none).
    std::optional<std::string> FAnswer{};
};

} // namespace kestro::ui
