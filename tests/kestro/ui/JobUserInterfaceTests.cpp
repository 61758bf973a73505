/*
 * Exercises the user interface used when a job runs with nobody at the screen. Questions are
 * answered from their default button or from the job's confirmation, while input boxes, file
 * dialogs and forms come back cancelled. What happened is kept as interactions and as readable
 * lines, which the tests compare. The last two tests cover the checks made on a request before it
 * is answered and the parsing of file filters.
 */
#include "kestro/ui/JobUserInterface.h"

#include "kestro/core/Exception.h"
#include "kestro/ui/FormModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestro::ui;
using testing::ElementsAre;

TEST(JobUserInterface, QuestionsTakeTheirDefaultAndEverythingElseIsCancelled) {
    JobUserInterface ui;
    const std::vector<Botao> simNao{Botao::Sim, Botao::Nao};
    // Without a default index the first button is taken: index 0, Sim. The next question passes 1,
    // which picks Cancelar.
    EXPECT_EQ(ui.nMessageDlg("Períodos já contabilizados. Continuar?", TipoDlg::Confirmacao, simNao), 0);
    EXPECT_EQ(ui.nMessageDlg("Substituir o arquivo?", TipoDlg::Aviso, {Botao::OK, Botao::Cancelar}, 1), 1);
    ui.nShowMessage("Processo concluído");
    // The offered "1" is not taken as an answer; an input box has no automatic reply.
    EXPECT_EQ(ui.InputBox("Quantidade", "Informe a quantidade", "1"), std::nullopt);
    EXPECT_EQ(ui.OpenFileDialog("Arquivo Texto(*.txt)|*.txt", "Importar movimento"), std::nullopt);
    EXPECT_EQ(ui.SaveFileDialog("Todos|*.*", "lctos.txt"), std::nullopt);
    FormModel form("Contas de destino");
    EXPECT_FALSE(ui.ShowModal(form));

    // The save dialog was given no title, so its line starts with a general caption instead.
    EXPECT_THAT(ui.Lines(),
                ElementsAre("Períodos já contabilizados. Continuar? (resposta automática: Sim)",
                            "Substituir o arquivo? (resposta automática: Cancelar)", "Processo concluído",
                            "Quantidade: Informe a quantidade (cancelado: execução sem usuário)",
                            "Importar movimento (cancelado: execução sem usuário)",
                            "Salvar arquivo (cancelado: execução sem usuário)",
                            "Contas de destino (cancelado: execução sem usuário)"));
    EXPECT_EQ(ui.Interactions()[1].FType, TipoDlg::Aviso); // the caller picks the tree's kind from it
    EXPECT_EQ(ui.Interactions()[1].FButton, 1);

    ui.Clear();
    EXPECT_TRUE(ui.Lines().empty());
}

TEST(JobUserInterface, AQuestionWhoseDefaultIsNaoIsAnsweredOnlyByTheJobsConfirmation) {
    JobUserInterface ui;
    const std::vector<Botao> simNao{Botao::Sim, Botao::Nao};
    try {
        ui.nMessageDlg("Deseja excluir a apuração?", TipoDlg::Confirmacao, simNao, 1);
        ADD_FAILURE() << "answered without the confirmation";
    } catch (const EPerguntaSemResposta& e) {
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message opens with the question and a line break.
        EXPECT_EQ(e.Message().rfind("Deseja excluir a apuração?\n", 0), 0u) << e.Message();
    }
    // A question that stops the job leaves no interaction behind.
    EXPECT_TRUE(ui.Interactions().empty());
    ui.SetConfirmar(true);
    // The confirmation looks for Sim among the buttons: it is found at index 1, although the
    // default is 0.
    EXPECT_EQ(ui.nMessageDlg("Deseja excluir a apuração?", TipoDlg::Confirmacao, {Botao::Nao, Botao::Sim}, 0), 1);
    EXPECT_THAT(ui.Lines(), ElementsAre("Deseja excluir a apuração? (resposta: Sim, por pConfirmar)"));
    // Nothing to say "Sim" with: the question still stops the job.
    EXPECT_THROW(ui.nMessageDlg("Fechar?", TipoDlg::Confirmacao, {Botao::Nao, Botao::Cancelar}, 0),
                 EPerguntaSemResposta);
}

TEST(UserInterface, MalformedRequestsAreRefusedBeforeAnyoneIsAsked) {
    JobUserInterface ui;
    EXPECT_THROW(ui.nMessageDlg("Sem botões", TipoDlg::Confirmacao, {}), kestro::Exception);
    // Two buttons allow defaults 0 and 1, so 2 is just past the end.
    EXPECT_THROW(ui.nMessageDlg("Padrão fora", TipoDlg::Confirmacao, {Botao::Sim, Botao::Nao}, 2),
                 kestro::Exception);
    EXPECT_THROW(ui.nMessageDlg("Padrão negativo", TipoDlg::Confirmacao, {Botao::OK}, -1), kestro::Exception);
    EXPECT_THROW(ui.OpenFileDialog("Arquivo Texto(*.txt)|*.txt|Todos"), kestro::Exception);
    EXPECT_THROW(ui.SaveFileDialog("Arquivo Texto| "), kestro::Exception);
    EXPECT_TRUE(ui.Interactions().empty());
}

TEST(FileFilter, CaptionsAndPatternsAlternate) {
    // Six pieces between the bars make three filters, and a semicolon splits the patterns inside
    // one piece.
    auto filters = ParseFileFilter("Arquivo Texto(*.txt)|*.txt|Planilhas|*.csv;*.xls|Todos|*.*");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].FCaption, "Arquivo Texto(*.txt)");
    EXPECT_THAT(filters[0].FPatterns, ElementsAre("*.txt"));
    EXPECT_THAT(filters[1].FPatterns, ElementsAre("*.csv", "*.xls"));
    EXPECT_EQ(filters[2].FCaption, "Todos");
    EXPECT_TRUE(ParseFileFilter("").empty());
}
