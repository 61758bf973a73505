#pragma once
// Job mode: nobody is there. A question takes its default button, a message is kept, and input
// boxes, file dialogs and modal forms answer "cancelled". Everything is recorded, and Lines() gives
// it as the lines the caller's message tree shows.
//
// A question whose default answer is "Não" guards something the person must want: it is never
// answered for them. With the job's confirmation (SetConfirmar, from "pConfirmar=Sim") it takes
// "Sim"; without it the job stops there: EPerguntaSemResposta, whose message is the question's
// text, goes up like any error, so the run's transaction writes nothing.
#include "kestro/core/Exception.h"
#include "kestro/ui/Interaction.h"
#include "kestro/ui/UserInterface.h"

namespace kestro::ui {

class EPerguntaSemResposta : public kestro::Exception {
public:
    explicit EPerguntaSemResposta(const std::string& pergunta);
};

class JobUserInterface : public UserInterface {
public:
    void SetConfirmar(bool on) { FConfirmar = on; }
    bool Confirmar() const { return FConfirmar; }

    const std::vector<Interaction>& Interactions() const { return FInteractions; }
    // One line per interaction, e.g. "Deseja continuar? (resposta automática: Não)".
    std::vector<std::string> Lines() const;
    static std::string Line(const Interaction& interaction);
    // Drops what was recorded, once the caller has moved it into its message tree.
    void Clear() { FInteractions.clear(); }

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
    std::vector<Interaction> FInteractions;
    bool FConfirmar = false;
};

} // namespace kestro::ui
