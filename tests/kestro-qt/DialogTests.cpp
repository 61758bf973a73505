// The Qt dialogs: what a person sees and what logic receives back.
#include "QtTestApp.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/core/Exception.h"
#include "kestro/ui/FormModel.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kestro::test {
using namespace kestro::ui;
using kestro::qt::QtUserInterface;

// A responder stands in for the person: it receives the open dialog and acts on it while the call
// waits. AppQt comes before any dialog because Qt widgets need an application object.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { AppQt(); }
    QtUserInterface ui;
};

TEST_F(DialogTest, QuestionShowsPortugueseButtonsAndAnswersTheOnePressed) {
    QStringList seen;
    QString title, defaultCaption;
    // The captions are copied out here because the box is only at hand while the responder runs.
    ui.SetResponder([&](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        for (QAbstractButton* b : box.buttons()) seen << b->text();
        title = box.windowTitle();
        defaultCaption = box.defaultButton()->text();
        Clicar(d, QString::fromUtf8("Não"));
    });
    // The result is the position in the list passed in, not a Qt button code: "Não" is second and
    // gives 1. The last argument, 2, makes "Cancelar" the default.
    EXPECT_EQ(ui.nMessageDlg("Confirma a exclusão?", TipoDlg::Confirmacao, {Botao::Sim, Botao::Nao, Botao::Cancelar}, 2),
              1);
    EXPECT_TRUE(seen.contains("Sim") && seen.contains(QString::fromUtf8("Não")) && seen.contains("Cancelar"));
    EXPECT_EQ(Texto(title), "Confirmação");
    EXPECT_EQ(Texto(defaultCaption), "Cancelar");
}

TEST_F(DialogTest, ClosingAQuestionWithoutAButtonAnswersCancelOrNo) {
    ui.SetResponder([](QDialog&) {}); // the person closes the box
    // Closing without a button falls back on a position in the list: "Não" at 1 when there is no
    // "Cancelar", "Cancelar" at 2 when both are there, and the lone "OK" at 0.
    EXPECT_EQ(ui.nMessageDlg("Continuar?", TipoDlg::Aviso, {Botao::Sim, Botao::Nao}), 1);
    EXPECT_EQ(ui.nMessageDlg("Gravar?", TipoDlg::Aviso, {Botao::Sim, Botao::Nao, Botao::Cancelar}), 2);
    EXPECT_EQ(ui.nMessageDlg("Pronto", TipoDlg::Informacao, {Botao::OK}), 0);
}

TEST_F(DialogTest, InputBoxGivesTheTextOrNothingWhenCancelled) {
    ui.SetResponder([](QDialog& d) {
        auto& input = dynamic_cast<QInputDialog&>(d);
        EXPECT_EQ(Texto(input.textValue()), "padrão");
        input.setTextValue(QString::fromUtf8("Máquina nova"));
        input.accept();
    });
    EXPECT_EQ(ui.InputBox("Descrição", "Informe a descrição", "padrão"), "Máquina nova");
    ui.SetResponder([](QDialog& d) { Clicar(d, "Cancelar"); });
    // Cancelling gives no value at all, so the caller can tell it from a person who confirmed an
    // empty text.
    EXPECT_EQ(ui.InputBox("Descrição", "Informe a descrição"), std::nullopt);
}

TEST_F(DialogTest, FileDialogsTakeTheFilterAndTheChosenFile) {
    // The text is read in pairs of caption and patterns, so four pieces give two filters. A
    // caption that already shows its pattern does not get it twice, and the semicolon between
    // patterns becomes the space Qt expects.
    EXPECT_EQ(qt::FiltrosQt("Arquivo Texto(*.txt)|*.txt|Todos|*.*"),
              (QStringList{"Arquivo Texto (*.txt)", "Todos (*.*)"}));
    EXPECT_EQ(qt::FiltrosQt("Planilhas|*.csv;*.txt"), (QStringList{"Planilhas (*.csv *.txt)"}));

    QStringList filters;
    ui.SetResponder([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        filters = dialog.nameFilters();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // In save mode the chosen file does not have to exist.
        dialog.selectFile("/tmp/saida.txt");
        d.accept();
    });
    EXPECT_EQ(ui.SaveFileDialog("Arquivo Texto(*.txt)|*.txt|Todos|*.*", "saida.txt"), "/tmp/saida.txt");
    EXPECT_EQ(filters.size(), 2);

    ui.SetResponder([](QDialog& d) { d.reject(); });
    EXPECT_EQ(ui.OpenFileDialog("Arquivo Texto(*.txt)|*.txt"), std::nullopt);
    EXPECT_THROW(ui.OpenFileDialog("Arquivo Texto"), kestro::Exception); // caption without patterns
}

TEST_F(DialogTest, ModalFormStaysOpenWhileItsCloseCheckRefuses) {
    FormModel form("Seleção");
    form.Add({.FKind = ControlKind::Field, .FName = "CODIGOBEM", .FCaption = "Bem"});
    int checks = 0;
    // Refuses the first attempt and allows the second, counting both.
    form.SetCloseQuery([&](FormModel&) { return ++checks >= 2; });
    bool stillOpen = false;
    ui.SetResponder([&](QDialog& d) {
        // After the first "OK" the form must still be visible; the second one closes it, and
        // ShowModal then returns true.
        Clicar(d, "OK");
        stillOpen = d.isVisible();
        Clicar(d, "OK");
    });
    EXPECT_TRUE(ui.ShowModal(form));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(checks, 2);
    // The close check lets everything through from here on, since its count has already reached 2;
    // the false result comes from "Cancelar" alone.
    ui.SetResponder([](QDialog& d) { Clicar(d, "Cancelar"); });
    EXPECT_FALSE(ui.ShowModal(form));
}

} // namespace kestro::test

#include "kestro-qt/IniciarJanelaQt.h"

namespace kestro::test {

// A window start that cannot open its database says why in a box: the sentence in front, the
// engine's text only behind the details.
TEST(ErroInicioTest, BoxShowsTheSentenceAndKeepsTheEngineTextAsDetail) {
    // This is a plain TEST without the fixture, so it has to start the application itself.
    AppQt();
    // The message is cut at the line break before "Detalhe: ". What stands in front becomes the
    // text, what follows becomes the detail, and the marker appears in neither. The box is only
    // built here, not shown.
    auto caixa = kestro::qt::CriarCaixaErroInicio(
        "PAT - Dravik", "O banco de dados /x.fdb está aberto por outro programa: feche-o.\nDetalhe: Database already "
                        "opened with engine instance");
    EXPECT_EQ(caixa->windowTitle(), QString::fromUtf8("PAT - Dravik"));
    EXPECT_EQ(caixa->text(), QString::fromUtf8("O banco de dados /x.fdb está aberto por outro programa: feche-o."));
    EXPECT_EQ(caixa->detailedText(), QString::fromUtf8("Database already opened with engine instance"));
    EXPECT_EQ(caixa->icon(), QMessageBox::Critical);
}

} // namespace kestro::test
