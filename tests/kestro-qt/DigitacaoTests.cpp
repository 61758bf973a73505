// Typing into a parameter panel as a person does, key by key: dates and months through their
// masks with the text selected on entry, numbers refusing letters, the wheel leaving unfocused
// combos and numbers alone, and an error line read whole beside its field.
#include "QtTestApp.h"
#include "kestro-qt/Digitacao.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/process/ParamPanel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <memory>

namespace kestro::test {

namespace {

// Sends a press and a release for each character straight to the widget. A digit becomes its Qt
// key, so '5' gives Key_0 + 5; other characters use their upper-case code, which for 'a' is 65,
// the value of Key_A. The event's text keeps the character as typed.
void Teclar(QWidget& w, const QString& keys) {
    for (const QChar c : keys) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &release);
    }
}

// Turns the wheel one notch towards the person over the middle of the widget: Qt counts in eighths
// of a degree, so -120 is 15 degrees. The event goes to the widget whether or not it has the
// focus, which is what the wheel test relies on.
void Rodar(QWidget& w) {
    const QPointF pos(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent wheel(pos, w.mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &wheel);
}

// Holds one panel with a parameter of each kind the tests type into, shown in a real window. The
// tests act on the Qt control and then read the parameter in painel, so they cover the way from
// key to value.
class DigitacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppQt();
        painel.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa});
        painel.AddParam({.Alias = "pDataBase", .Caption = "Data Base", .Kind = TnParamKind::Data});
        painel.AddParam({.Alias = "pPeriodo", .Caption = "Período", .Kind = TnParamKind::MesAno});
        painel.AddParam({.Alias = "pTaxa", .Caption = "Taxa", .Kind = TnParamKind::Float});
        painel.AddParam({.Alias = "pNumero", .Caption = "Número", .Kind = TnParamKind::Inteiro});
        painel.AddParam({.Alias = "pEstabs", .Caption = "Estabelecimentos", .Kind = TnParamKind::Estab, .Multiple = true});
        // Items are caption=value pairs separated by semicolons, so the default "1" selects "Um".
        painel.AddParam({.Alias = "pTipo", .Caption = "Tipo", .Kind = TnParamKind::Combo, .Items = "Um=1;Dois=2;Três=3",
                         .Default = "1"});
        // The parameters are complete before the window that shows them is built.
        painel.Concluir();
        janela = std::make_unique<qt::PainelParametros>(painel, ui);
        janela->resize(700, 400);
        janela->show();
        janela->activateWindow();
        // Focus and positions only mean something once the window is laid out, so the pending
        // events run before a test starts.
        QApplication::processEvents();
    }
    // The cast to a reference throws if the control is of another type, so a changed control fails
    // the test instead of being misread.
    template <class W> W& Controle(const char* alias) {
        qt::EditorParametro* editor = janela->Editor(alias);
        EXPECT_NE(editor, nullptr) << alias;
        return dynamic_cast<W&>(*editor->Controle());
    }
    void Entrar(QWidget& w) {
        // Arriving by Tab is what makes a line edit select its text; the events then run so that
        // the focus change is finished before typing.
        w.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    TnpqPowerParam painel;
    qt::QtUserInterface ui;
    // Declared last and so destroyed first, while the panel and the user interface it was built
    // with still exist.
    std::unique_ptr<qt::PainelParametros> janela;
};

} // namespace

TEST_F(DigitacaoTest, DatesTakeTypedDigitsThroughTheirMaskAndSelectTheirTextOnEntry) {
    auto& data = Controle<QLineEdit>("pDataBase");
    Entrar(data);
    // The mask refuses the letter and supplies the slashes, so these nine keys leave 15/03/2024.
    Teclar(data, "15a032024");
    EXPECT_EQ(Texto(data.text()), "15/03/2024");
    // Emitted by hand, as it would be on leaving the field; the parameter is read only afterwards.
    emit data.editingFinished();
    EXPECT_EQ(painel.Param("pDataBase").AsDate(), Date::FromYMD(2024, 3, 15));

    auto& mes = Controle<QLineEdit>("pPeriodo");
    Entrar(mes);
    Teclar(mes, "072025");
    emit mes.editingFinished();
    // A month is kept as the date of its first day, so 072025 becomes 01/07/2025.
    EXPECT_EQ(painel.Param("pPeriodo").AsDate(), Date::FromYMD(2025, 7, 1));

    // Back on the date, its whole text is selected: typing replaces it.
    Entrar(data);
    EXPECT_EQ(data.selectedText(), data.text());
    Teclar(data, "01012026");
    emit data.editingFinished();
    EXPECT_EQ(painel.Param("pDataBase").AsDate(), Date::FromYMD(2026, 1, 1));

    // An emptied mask is an empty value, not "//".
    data.clear();
    emit data.editingFinished();
    EXPECT_TRUE(painel.Param("pDataBase").IsEmpty());
    EXPECT_TRUE(qt::TextoDigitado(data).isEmpty());
}

TEST_F(DigitacaoTest, TheCalendarOpensOnTheDateAndWritesTheDayPicked) {
    auto& data = Controle<QLineEdit>("pDataBase");
    // The date is set on the parameter and not typed, so the calendar has to get it from there.
    painel.Param("pDataBase").SetValue("15/03/2024");
    qt::EditorParametro& editor = *janela->Editor("pDataBase");
    editor.Mostrar();
    auto* menu = editor.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // The calendar is wrapped in the menu's first action, and is reached through that action's
    // default widget.
    auto* calendario = qobject_cast<QCalendarWidget*>(
        qobject_cast<QWidgetAction*>(menu->actions().value(0))->defaultWidget());
    ASSERT_NE(calendario, nullptr);
    editor.findChild<QToolButton*>()->click();
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(calendario->selectedDate(), QDate(2024, 3, 15));
    // Stands for a click on the day. The menu must close and both the text and the parameter
    // change, this time without editingFinished being emitted by the test.
    emit calendario->clicked(QDate(2024, 5, 20));
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Texto(data.text()), "20/05/2024");
    EXPECT_EQ(painel.Param("pDataBase").AsDate(), Date::FromYMD(2024, 5, 20));
}

// Refused characters are dropped and typing goes on: "1x2,5b" leaves 12,5 with its decimal comma.
// The integer field turns "4a2" into 42, and the list of establishments keeps the hyphen and
// semicolon it needs for ranges and lists.
TEST_F(DigitacaoTest, NumbersRefuseLetters) {
    struct Caso {
        const char* alias;
        const char* teclas;
        const char* texto;
    } casos[] = {{"pTaxa", "1x2,5b", "12,5"}, {"pNumero", "4a2", "42"}, {"pEstabs", "1-3;x5", "1-3;5"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alias);
        auto& edit = Controle<QLineEdit>(c.alias);
        Entrar(edit);
        Teclar(edit, c.teclas);
        EXPECT_EQ(Texto(edit.text()), c.texto);
    }
    // The company is edited in a spin box, so its number is compared instead of its text.
    auto& empresa = Controle<QSpinBox>("pCodigoEmpresa");
    Entrar(empresa);
    Teclar(empresa, "7k");
    EXPECT_EQ(empresa.value(), 7);
}

TEST_F(DigitacaoTest, TheWheelChangesOnlyTheControlWithTheFocus) {
    auto& tipo = Controle<QComboBox>("pTipo");
    auto& empresa = Controle<QSpinBox>("pCodigoEmpresa");
    empresa.setValue(5);
    // The focus goes to a third control, so that neither the combo nor the spin box has it when
    // the wheel turns.
    Entrar(Controle<QLineEdit>("pTaxa"));
    Rodar(tipo);
    Rodar(empresa);
    // The position is looked up by value, so the check does not depend on where the item stands in
    // the list.
    EXPECT_EQ(tipo.currentIndex(), tipo.findData("1"));
    EXPECT_EQ(empresa.value(), 5);

    Entrar(tipo);
    Rodar(tipo);
    // With the focus on the combo the same notch must move it off the default, which shows that
    // the wheel is not simply switched off.
    EXPECT_NE(tipo.currentIndex(), tipo.findData("1"));
}

TEST_F(DigitacaoTest, AShortErrorMovesNoFieldAndALongOneWrapsToBeReadWhole) {
    auto& data = Controle<QLineEdit>("pDataBase");
    auto& periodo = Controle<QLineEdit>("pPeriodo");
    // Positions are taken relative to the panel window, so where the desktop places it does not
    // matter.
    const QRect antesData(data.mapTo(janela.get(), QPoint()), data.size());
    const QRect antesPeriodo(periodo.mapTo(janela.get(), QPoint()), periodo.size());
    janela->MostrarErro("pDataBase", "Data inválida");
    QApplication::processEvents();
    // The whole rectangle is compared: a short error may neither move nor resize the fields.
    EXPECT_EQ(QRect(data.mapTo(janela.get(), QPoint()), data.size()), antesData);
    EXPECT_EQ(QRect(periodo.mapTo(janela.get(), QPoint()), periodo.size()), antesPeriodo);

    const QString longo = QString::fromUtf8("O campo \"Data Base\" não contém uma data válida: \"31/02/2024\", "
                                            "informe uma data do calendário");
    janela->MostrarErro("pDataBase", longo.toStdString());
    QApplication::processEvents();
    // The error label is found by its object name, made of "erro_" and the parameter's alias.
    auto* erro = janela->findChild<QLabel*>("erro_pDataBase");
    ASSERT_NE(erro, nullptr);
    EXPECT_EQ(erro->text(), longo);
    // Inside the panel, with the height its lines need at the width it has: nothing cut.
    EXPECT_LE(erro->mapTo(janela.get(), QPoint(erro->width(), 0)).x(), janela->width());
    EXPECT_GE(erro->height(), erro->heightForWidth(erro->width()));
    // The label must be higher than two lines less two pixels. With lines of 16 pixels the limit
    // is 30: a single line of 16 fails and two lines of 32 pass.
    EXPECT_GT(erro->height(), 2 * erro->fontMetrics().height() - 2) << "the text did not wrap";
    // The rows below make room; no editor moves sideways.
    EXPECT_EQ(data.mapTo(janela.get(), QPoint()).x(), antesData.x());
    EXPECT_GE(periodo.mapTo(janela.get(), QPoint()).y(), antesPeriodo.y());
}

TEST_F(DigitacaoTest, AHiddenParameterLeavesNoEmptyRow) {
    auto& data = Controle<QLineEdit>("pDataBase");
    auto& periodo = Controle<QLineEdit>("pPeriodo");
    // The two fields belong to neighbouring parameters, so the distance between them is the height
    // of one row with its spacing.
    const int passo = periodo.mapTo(janela.get(), QPoint()).y() - data.mapTo(janela.get(), QPoint()).y();
    const int antes = data.mapTo(janela.get(), QPoint()).y();
    painel.Param("pCodigoEmpresa").SetVisible(false);
    QApplication::processEvents();
    // The company's row lies above the date, so hiding it must lift the date by at least half a
    // row. With a step of 40 and the date at 60, it has to end at 40 or higher up.
    EXPECT_LE(data.mapTo(janela.get(), QPoint()).y(), antes - passo / 2) << "the hidden row still takes its room";
    painel.Param("pCodigoEmpresa").SetVisible(true);
    QApplication::processEvents();
    // Showing the parameter again has to bring the date back to exactly where it was.
    EXPECT_EQ(data.mapTo(janela.get(), QPoint()).y(), antes);
}

} // namespace kestro::test
