#pragma once
// What logic asks of a person. Logic never blocks on a window itself: the program answers through
// the Qt front end, tests through ScriptedUserInterface, job mode through JobUserInterface. The
// public calls check their arguments and the answer, then hand over to the Do* implementation.
#include "kestro/ui/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace kestro::ui {

class FormModel;

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The 0-based index of the button pressed, in the order given ("Sim" is 0 for {Sim, Nao}).
    // defaultButton is the index of the button taken when the person just presses Enter, and the
    // answer of job mode. Throws kestro::Exception when there is no button, the default is out of
    // range or the implementation answers a button that was not offered.
    int nMessageDlg(const std::string& text, TipoDlg type, const std::vector<Botao>& buttons,
                    int defaultButton = 0);
    void nShowMessage(const std::string& text);
    // nullopt when cancelled.
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& defaultText = {});
    // filter as "Arquivo Texto(*.txt)|*.txt|Todos|*.*" (a malformed filter throws); nullopt when cancelled.
    std::optional<std::string> OpenFileDialog(const std::string& filter, const std::string& title = {});
    std::optional<std::string> SaveFileDialog(const std::string& filter, const std::string& defaultName = {},
                                              const std::string& title = {});
    // True when the person confirmed the form (its close check included).
    bool ShowModal(FormModel& form);

protected:
    virtual int DoMessageDlg(const std::string& text, TipoDlg type, const std::vector<Botao>& buttons,
                             int defaultButton) = 0;
    virtual void DoShowMessage(const std::string& text) = 0;
    virtual std::optional<std::string> DoInputBox(const std::string& caption, const std::string& prompt,
                                                  const std::string& defaultText) = 0;
    virtual std::optional<std::string> DoOpenFileDialog(const std::string& filter,
                                                        const std::string& title) = 0;
    virtual std::optional<std::string>
    DoSaveFileDialog(const std::string& filter, const std::string& defaultName, const std::string& title) = 0;
    virtual bool DoShowModal(FormModel& form) = 0;
};

} // namespace kestro::ui
