/*
 * Drives the user interface that tests use in place of a person. Answers are queued first, then
 * each request takes the next one and is recorded with what was asked and answered. A modal form
 * can take several answers in one showing, because a confirmation may be refused by the form's own
 * check. A missing or unsuitable answer raises ScriptError, which has to get past code that
 * catches the library's ordinary exceptions.
 */
#include "kestro/ui/ScriptedUserInterface.h"

#include "kestro/core/Exception.h"
#include "kestro/ui/FormModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestro::ui;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::vector<Botao> SimNao{Botao::Sim, Botao::Nao};
const std::vector<Botao> SimNaoCancelar{Botao::Sim, Botao::Nao, Botao::Cancelar};

// Logic that reports its own failures instead of letting them out, as processes do with their message tree.
std::string AskAndReport(UserInterface& ui) {
    try {
        return std::to_string(ui.nMessageDlg("Continuar?", TipoDlg::Confirmacao, SimNao));
    } catch (const kestro::Exception& e) {
        return e.Message();
    }
}

} // namespace

TEST(ScriptedUserInterface, AnswersInTheOrderScriptedAndRecordsEverything) {
    ScriptedUserInterface ui;
    // Six answers serve the six requests below that need one; the message between them takes none.
    // A button can be given by index or by value.
    ui.AnswerButton(1)
        .AnswerButton(Botao::Cancelar)
        .AnswerText("42")
        .AnswerCancel()
        .AnswerFile("/tmp/lctos.txt")
        .AnswerCancel();

    EXPECT_EQ(ui.nMessageDlg("Deseja excluir?", TipoDlg::Confirmacao, SimNao), 1);
    ui.nShowMessage("Registro excluído");
    // Cancelar is looked up among the buttons offered and comes back as its index, 2. The default
    // of 1 plays no part once an answer is scripted.
    EXPECT_EQ(ui.nMessageDlg("Gravar alterações?", TipoDlg::Aviso, SimNaoCancelar, 1), 2);
    EXPECT_EQ(ui.InputBox("Quantidade", "Informe a quantidade", "1"), "42");
    EXPECT_EQ(ui.InputBox("Quantidade", "Informe a quantidade"), std::nullopt);
    EXPECT_EQ(ui.SaveFileDialog("Arquivo Texto(*.txt)|*.txt|Todos|*.*", "lctos.txt", "Salvar lançamentos"),
              "/tmp/lctos.txt");
    EXPECT_EQ(ui.OpenFileDialog("Todos|*.*"), std::nullopt);
    EXPECT_EQ(ui.PendingAnswers(), 0u);

    const auto& asked = ui.Interactions();
    // Six answered requests and one message. The message takes index 1, so the second question is
    // found at index 2.
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked[0].FKind, InteractionKind::Question);
    EXPECT_EQ(asked[0].FText, "Deseja excluir?");
    EXPECT_EQ(asked[0].FType, TipoDlg::Confirmacao);
    EXPECT_EQ(asked[0].FButtons, SimNao);
    EXPECT_EQ(asked[0].FButton, 1);
    EXPECT_EQ(asked[0].FAnswer, "Não");
    EXPECT_EQ(asked[1].FKind, InteractionKind::Message);
    EXPECT_EQ(asked[2].FDefaultButton, 1);
    EXPECT_EQ(asked[2].FAnswer, "Cancelar");
    EXPECT_EQ(asked[3].FKind, InteractionKind::Input);
    EXPECT_EQ(asked[3].FCaption, "Quantidade");
    EXPECT_EQ(asked[3].FDefault, "1");
    EXPECT_EQ(asked[4].FAnswer, std::nullopt);
    EXPECT_EQ(asked[5].FKind, InteractionKind::SaveFile);
    EXPECT_EQ(asked[5].FDefault, "lctos.txt");
    EXPECT_EQ(asked[5].FFilter, "Arquivo Texto(*.txt)|*.txt|Todos|*.*");
    EXPECT_EQ(asked[6].FKind, InteractionKind::OpenFile);
    // Only questions and messages appear here; input boxes and file dialogs are left out.
    EXPECT_THAT(ui.Texts(), ElementsAre("Deseja excluir?", "Registro excluído", "Gravar alterações?"));
}

TEST(ScriptedUserInterface, ModalFormIsFilledAndStaysOpenWhileItsCheckRefuses) {
    FormModel form("Informe a conta");
    form.Add({.FKind = ControlKind::Parameter, .FName = "pConta", .FCaption = "Conta"});
    std::string conta;
    // The check reads the local variable by reference, so an answer that fills it changes the
    // outcome of the next try.
    form.SetCloseQuery([&](FormModel&) { return !conta.empty(); });

    ScriptedUserInterface ui;
    // The first confirmation meets an empty account, so the form stays open and takes the second.
    // That one fills in "1.2.01" before the check runs and closes the form. The cancel is left for
    // the second showing.
    ui.AnswerConfirm()                                        // refused: nothing typed yet
        .AnswerConfirm([&](FormModel&) { conta = "1.2.01"; }) // accepted
        .AnswerCancel();
    EXPECT_TRUE(ui.ShowModal(form));
    EXPECT_EQ(conta, "1.2.01");
    EXPECT_FALSE(ui.ShowModal(form));

    ASSERT_EQ(ui.Interactions().size(), 2u); // one per showing, however many tries
    EXPECT_EQ(ui.Interactions()[0].FText, "Informe a conta");
    EXPECT_EQ(ui.Interactions()[0].FAnswer, "OK");
    EXPECT_EQ(ui.Interactions()[1].FAnswer, std::nullopt);
}

TEST(ScriptedUserInterface, AskingMoreOrOtherThanScriptedFailsLoudly) {
    FormModel form("Parâmetros");
    // One mismatch: what to queue, then what to ask. Each runs on a fresh interface, so no answer
    // is left over from another case.
    struct Case {
        const char* what;
        std::function<void(ScriptedUserInterface&)> script;
        std::function<void(ScriptedUserInterface&)> ask;
    };
    // The questions offer Sim and Não only, so Cancelar is not among their buttons and index 2 is
    // one past the last.
    const Case cases[] = {
        {"nothing scripted", [](auto&) {},
         [](auto& ui) { ui.nMessageDlg("Continuar?", TipoDlg::Confirmacao, SimNao); }},
        {"text for a question", [](auto& ui) { ui.AnswerText("x"); },
         [](auto& ui) { ui.nMessageDlg("Continuar?", TipoDlg::Confirmacao, SimNao); }},
        {"button not offered", [](auto& ui) { ui.AnswerButton(Botao::Cancelar); },
         [](auto& ui) { ui.nMessageDlg("Continuar?", TipoDlg::Confirmacao, SimNao); }},
        {"index past the buttons", [](auto& ui) { ui.AnswerButton(2); },
         [](auto& ui) { ui.nMessageDlg("Continuar?", TipoDlg::Confirmacao, SimNao); }},
        {"button for an input box", [](auto& ui) { ui.AnswerButton(0); },
         [](auto& ui) { ui.InputBox("a", "b"); }},
        {"file for a form", [&](auto& ui) { ui.AnswerFile("x.txt"); }, [&](auto& ui) { ui.ShowModal(form); }},
        {"confirm for a file dialog", [](auto& ui) { ui.AnswerConfirm(); },
         [](auto& ui) { ui.OpenFileDialog("Todos|*.*"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUserInterface ui;
        c.script(ui);
        EXPECT_THROW(c.ask(ui), ScriptError);
        // The request must be recorded before its answer is looked for, or the failed one would be
        // missing.
        EXPECT_EQ(ui.Interactions().size(), 1u); // what was asked is still on record
    }

    // logic that catches its own errors cannot swallow an unscripted question
    ScriptedUserInterface ui;
    // If the helper could catch the error, it would return the text normally and the test would
    // reach FAIL.
    try {
        AskAndReport(ui);
        FAIL() << "an unscripted question was answered";
    } catch (const ScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Continuar?"));
    }
}
