#pragma once
// Stand-in for a person in tests: answers from a script given in order and records everything
// asked and shown. Asking more than was scripted, or something the next answer does not fit,
// throws ScriptError, which is no kestro::Exception, so logic that reports its own errors in a
// message tree cannot swallow it and the test fails loudly. Messages need no answer.
#include "kestro/ui/Interaction.h"
#include "kestro/ui/UserInterface.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace kestro::ui {

class ScriptError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedUserInterface : public UserInterface {
public:
    // A question: the button at this index of the buttons offered.
    ScriptedUserInterface& AnswerButton(int index);
    // A question: this button, which must be among those offered.
    ScriptedUserInterface& AnswerButton(Botao button);
    // An input box: the text typed.
    ScriptedUserInterface& AnswerText(std::string text);
    // An open or save dialog: the file chosen.
    ScriptedUserInterface& AnswerFile(std::string fileName);
    // An input box, a file dialog or a modal form: cancelled.
    ScriptedUserInterface& AnswerCancel();
    // A modal form: OK, after `fill` (when given) has done what the person would on the form. A
    // form whose close check refuses stays open and takes the next answer.
    ScriptedUserInterface& AnswerConfirm(std::function<void(FormModel&)> fill = {});

    const std::vector<Interaction>& Interactions() const { return FInteractions; }
    // Texts of the questions and messages, in order.
    std::vector<std::string> Texts() const;
    std::size_t PendingAnswers() const { return FScript.size(); }

protected:
    int DoMessageDlg(const std::string& text, TipoDlg type, const std::vector<Botao>& buttons,
                     int defaultButton) override;
    void DoShowMessage(const std::string& text) override;
    std::optional<std::string> DoInputBox(const std::string& caption, const std::string& prompt,
                                          const std::string& defaultText) override;
    std::optional<std::string> DoOpenFileDialog(const std::string& filter, const std::string& title) override;
    std::optional<std::string> DoSaveFileDialog(const std::string& filter, const std::string& defaultName,
                                                const std::string& title) override;
    bool DoShowModal(FormModel& form) override;

private:
    enum class AnswerKind { ButtonIndex, ButtonOf, Text, File, Cancel, Confirm };
    struct Answer {
        AnswerKind FKind = AnswerKind::Cancel;
        int FIndex = -1;
        Botao FButton = Botao::OK;
        std::string FText{};
        std::function<void(FormModel&)> FFill{};
    };

    std::deque<Answer> FScript;
    std::vector<Interaction> FInteractions;
    std::size_t FAnswered = 0;

    // Records the interaction and takes the next answer, which must be one of `accepted`.
    Answer Next(Interaction interaction, std::initializer_list<AnswerKind> accepted);
    // The next answer for the last interaction recorded (a form shown again after its check refused).
    Answer Take(std::initializer_list<AnswerKind> accepted);
    [[noreturn]] void Fail(const std::string& problem) const;
    std::optional<std::string> FileAnswer(Interaction interaction);
};

} // namespace kestro::ui
