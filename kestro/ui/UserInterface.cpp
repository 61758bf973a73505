/*
 * Puts checks around the virtual Do* calls, so that an implementation sees only arguments that
 * passed and a caller gets only an answer in range. Questions are checked on both sides, file
 * dialogs only on their filter, while messages, input boxes and modal forms go straight through.
 */
#include "kestro/ui/UserInterface.h"

#include "kestro/core/Exception.h"
#include "kestro/ui/FormModel.h"

#include <fmt/format.h>

namespace kestro::ui {

int UserInterface::nMessageDlg(const std::string& text, TipoDlg type, const std::vector<Botao>& buttons,
                               int defaultButton) {
    if (buttons.empty()) throw kestro::Exception(fmt::format("Pergunta sem botões: \"{}\"", text));
    // The default must be an index into buttons: with two buttons 0 and 1 pass, while -1 and 2
    // throw.
    if (defaultButton < 0 || defaultButton >= int(buttons.size()))
        throw kestro::Exception(
            fmt::format("Botão padrão {} inexistente na pergunta \"{}\"", defaultButton, text));
    int answer = DoMessageDlg(text, type, buttons, defaultButton);
    // Callers compare the answer with a button's position, so an implementation's answer outside
    // the list must not reach them.
    if (answer < 0 || answer >= int(buttons.size()))
        throw kestro::Exception(fmt::format("Resposta {} fora dos botões da pergunta \"{}\"", answer, text));
    return answer;
}

void UserInterface::nShowMessage(const std::string& text) {
    DoShowMessage(text);
}

std::optional<std::string> UserInterface::InputBox(const std::string& caption, const std::string& prompt,
                                                   const std::string& defaultText) {
    return DoInputBox(caption, prompt, defaultText);
}

std::optional<std::string> UserInterface::OpenFileDialog(const std::string& filter,
                                                         const std::string& title) {
    // Called for its throw alone: the result is dropped and the implementation gets the filter
    // text as given.
    ParseFileFilter(filter);
    return DoOpenFileDialog(filter, title);
}

std::optional<std::string> UserInterface::SaveFileDialog(const std::string& filter,
                                                         const std::string& defaultName,
                                                         const std::string& title) {
    ParseFileFilter(filter);
    return DoSaveFileDialog(filter, defaultName, title);
}

bool UserInterface::ShowModal(FormModel& form) {
    return DoShowModal(form);
}

} // namespace kestro::ui
