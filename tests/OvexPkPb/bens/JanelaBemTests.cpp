// The asset register as a person uses it: the window, its pages, the revaluation dialog, the
// lookups and the asset processes, driven offscreen with clicks and typing, the database checked.
#include "OvexPkPb/bens/BemFixture.h"
#include "QtTestApp.h"

#include "kestro-qt/Apresentador.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovex::test {
namespace {

using kestro::Value;
using kestro::test::Clicar;
using kestro::test::Texto;
namespace kqt = kestro::qt;

// A modal module window as the main window shows it: inside a dialog the responder drives.
class DialogoTeste : public QDialog {
public:
    // Adding the window to the layout makes the dialog its parent, so the dialog deletes it on
    // destruction. The caller must have given up its own ownership first, or the window would be
    // deleted twice.
    DialogoTeste(kqt::JanelaModulo& janela) : FJanela(janela) {
        setWindowTitle(janela.windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&janela);
        resize(1024, 600);
    }
    // QDialog sends accept, reject and the close button through done(), so this one override
    // covers each way out. When PodeFechar() answers false the base call is skipped and the dialog
    // stays open, with its result unset.
    void done(int r) override {
        if (FJanela.PodeFechar()) QDialog::done(r);
    }
    kqt::JanelaModulo& FJanela;
};

// Common ground for the window tests. Windows opened by a test live in FJanelas until TearDown,
// while modal ones are built by the presenter below and last for one call. Both kinds use the same
// Qui, and whatever responder was set last answers the dialogs, so a test sets it before the click
// that opens one.
class JanelaBem : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        kestro::test::AppQt();
        Ctx().SetUI(&Qui);
        Qui.SetContext(&Ctx());
        // Modal requests block here: the module gets a window, the window goes into a dialog, and
        // the current responder works it until it closes. The answer returned is whether the
        // window was confirmed, which is how a lookup's caller tells a choice from Esc.
        Ctx().SetApresentador([this](kestro::TnDataModule& dm, bool modal) {
            if (!modal) return true; // a window beside this one: nothing to drive here
            std::unique_ptr<kqt::JanelaModulo> janela = kqt::CriarJanelaModulo(dm, Qui);
            // The reference is taken before release() empties the pointer on the next line. From
            // then on the dialog owns the window and j is a plain alias to it.
            kqt::JanelaModulo& j = *janela;
            DialogoTeste dialog(*janela.release());
            Qui.Executar(dialog);
            // The result is read before Encerrar(), and both happen while the dialog, and so the
            // window it owns, still exists.
            const bool ok = j.Confirmado();
            j.Encerrar();
            return ok;
        });
        // Two accounts of company 1 with different TIPOCONTA values. The first test types 1231
        // into the allocation page, so that row has to exist before any window opens.
        for (auto [conta, tipo] : {std::pair{1231LL, 2}, std::pair{1200LL, 1}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"TIPOCONTA", tipo}});
    }
    // The order matters: windows are closed and destroyed while the context and its modules still
    // exist. The presenter captures this fixture, so it is replaced by an empty one before the
    // base class takes the rest down.
    void TearDown() override {
        for (auto& j : FJanelas) j->Encerrar();
        FJanelas.clear();
        Ctx().SetApresentador({});
        BemFixture::TearDown();
    }

    // Creates the module by class name and opens its window beside the others. The returned
    // reference stays good when FJanelas grows, because the vector moves its pointers and not the
    // windows. W has to be the window type that the module really gets, as the cast is checked at
    // run time.
    template <class W> W& Abrir(const std::string& className) {
        kestro::TnDataModule& dm = Ctx().CriarDM(className);
        FJanelas.push_back(kqt::CriarJanelaModulo(dm, Qui));
        auto* w = dynamic_cast<W*>(FJanelas.back().get());
        EXPECT_NE(w, nullptr) << className;
        w->resize(1024, 700);
        w->show();
        return *w;
    }

    // What a person types into a field of a register window: a line, or a combo's caption.
    static void Digitar(kqt::JanelaRegistro& w, const char* field, const QString& text) {
        // The ASSERT lines below leave this helper and not the calling test, so a field that is
        // absent or disabled is reported by name and the test goes on to its next statement.
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        ASSERT_TRUE(editor->isEnabled()) << field;
        if (auto* combo = dynamic_cast<QComboBox*>(editor->Controle())) {
            // findText matches the whole caption, case included, and gives -1 when the combo has
            // no such item, which the next check reports with the text looked for.
            const int index = combo->findText(text);
            ASSERT_GE(index, 0) << Texto(text);
            combo->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, since Qt keeps that signal for a choice
            // made by the user. It is emitted by hand so that handlers waiting for a real choice
            // run as well.
            emit combo->activated(index);
            return;
        }
        // QPlainTextEdit has no editingFinished signal, so a memo can't take the line edit's route
        // below and its commit callback is called directly.
        if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor->Controle())) {
            memo->setPlainText(text);
            editor->AoConfirmar(*editor); // as leaving the memo does
            return;
        }
        // Whatever is neither combo nor memo must be a line edit; the reference cast throws
        // std::bad_cast for another control instead of going on with a null pointer.
        auto& edit = dynamic_cast<QLineEdit&>(*editor->Controle());
        edit.setText(text);
        // setText emits neither of these signals. textEdited stands for the keystrokes and
        // editingFinished for leaving the field, so they are emitted in that order, after the text
        // is in place.
        emit edit.textEdited(text);
        emit edit.editingFinished();
    }
    // Tab out of a field without typing: its exit rules run.
    static void Sair(kqt::JanelaRegistro& w, const char* field) {
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        // Focus in comes before focus out, so the enter rules have run when the exit rules start.
        // sendEvent delivers at once and does not take ownership, which lets the events live on
        // the stack and the result be read right after the call.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Controle(), &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Controle(), &out);
    }
    // Every error the window shows beside a field, for a failure's message.
    static std::string Erros(kqt::JanelaRegistro& w) {
        std::string out;
        // isHidden() is true just for a label hidden explicitly, unlike !isVisible(), which would
        // also drop labels on a tab that is not in front. An error on a page in the background is
        // therefore still listed.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->objectName().startsWith("erro_") && !l->isHidden())
                out += Texto(l->objectName()) + ": " + Texto(l->text()) + "\n";
        return out;
    }

    // An asset typed into the register's window and saved.
    void InserirBemPelaJanela(kqt::JanelaRegistro& w) {
        // Expects an empty asset table: the number proposed is 1 and the addition 0. The addition
        // is filled by leaving the number field, so Sair has to come before that check. Callers
        // count on one asset of 1,000.00 and quantity 10, acquired on 10 March 2024.
        ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Inserir));
        EXPECT_EQ(Texto(dynamic_cast<QLineEdit*>(w.Editor("NUMEROBEM")->Controle())->text()), "1");
        Sair(w, "NUMEROBEM"); // the addition follows the number
        EXPECT_EQ(Texto(dynamic_cast<QLineEdit*>(w.Editor("ADICAO")->Controle())->text()), "0");
        Digitar(w, "DESCRISAO", "Torno CNC");
        Digitar(w, "DATAAQUISICAO", "10/03/2024");
        Digitar(w, "QUANTIDADE", "10");
        Digitar(w, "VALOR", "1.000,00");
        ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Gravar)) << Erros(w) << Texto(Mensagens.join("\n"));
    }

    // Messages and questions answered: "Sim" to every question, OK to every message.
    void ResponderSim() {
        // Replaces whatever responder was set before. Clicar reports whether it found the button:
        // a box without "Sim" is a plain message and gets OK. Dialogs that are not message boxes
        // are left alone, so a test that opens one needs its own responder. The texts gathered in
        // Mensagens explain a later failure.
        Qui.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
                Mensagens << box->text();
                if (!Clicar(d, "Sim")) Clicar(d, "OK");
            }
        });
    }

    // A straight-line asset: 1,000.00 over ten months from March 2024, allocated on branch 1.
    void BemLinhaReta(long long codigo, long long numero, const kestro::db::NamedParams& colunas = {}) {
        // One code serves as key of the asset, its allocation and its configuration, so a test can
        // find all three by the same number. The extra columns go to the asset row alone, for
        // instance SITUACAO. With no residual value the charge is 1000 / 10 = 100 a month, March
        // to December 2024.
        InserirBem(codigo, 1, numero, 0, colunas);
        InserirAlocacao(codigo, codigo, 1, 10, 1000);
        Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Value(codigo)},
                              {"CODIGOEMPRESA", 1},
                              {"CODIGOBEM", Value(codigo)},
                              {"TIPODEPRECIACAO", 2},
                              {"TIPOCONFIGURACAO", 1},
                              {"DATAINICIAL", D(2024, 3, 10)},
                              {"VALORSOCIETARIO", 1000.0},
                              {"VALORRESIDUAL", 0.0},
                              {"VIDAUTIL", 10}});
    }
    // The register window inside the modal dialog the responder was handed.
    static kqt::JanelaRegistro* Lookup(QDialog& d) {
        // findChildren walks the whole tree below the dialog, and the first register window met is
        // returned. The result is null when there is none, which callers assert before using it.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (auto* j = dynamic_cast<kqt::JanelaRegistro*>(w)) return j;
        return nullptr;
    }
    // Gives null both when the panel has no editor for the alias and when that editor has no tool
    // button, that is, when the parameter has no lookup.
    static QToolButton* BotaoLookup(kqt::JanelaProcesso& janela, const char* alias) {
        kqt::EditorParametro* editor = janela.Painel().Editor(alias);
        return editor ? editor->findChild<QToolButton*>() : nullptr;
    }

    // Declared ahead of FJanelas, so it is destroyed after the windows that were created with it.
    kqt::QtUserInterface Qui;
    QStringList Mensagens;
    std::vector<std::unique_ptr<kqt::JanelaModulo>> FJanelas;
};

TEST_F(JanelaBem, AssetAllocationConfigurationAndRevaluationThroughTheWindow) {
    ResponderSim();
    auto& w = Abrir<kqt::JanelaRegistro>("TOvexDMPATBEM");
    InserirBemPelaJanela(w);
    ASSERT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1"), 1);
    // The program assigns the key, so it is read back from the table and used in the conditions
    // that follow instead of being assumed.
    const long long bem = Ler("PATBEM", "CODIGOBEM", "CODIGOEMPRESA = 1").AsInteger();
    EXPECT_EQ(Ler("PATBEM", "NUMEROBEM", "CODIGOBEM = " + std::to_string(bem)).AsInteger(), 1);

    // The allocation page: a register window of its own inside its tab.
    kqt::JanelaRegistro* alocacao = w.Detalhe("TOvexDMPATBEMCONTACONTABIL");
    ASSERT_NE(alocacao, nullptr);
    w.Paginas()->setCurrentWidget(alocacao);
    ASSERT_TRUE(alocacao->Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(*alocacao, "CODIGOESTAB", "1");
    Digitar(*alocacao, "CONTACTB", "1231");
    Digitar(*alocacao, "DATAINICIAL", "10/03/2024");
    Digitar(*alocacao, "QUANTIDADE", "10");
    Digitar(*alocacao, "VALOR", "1.000,00");
    // On a refused save the message carries the errors beside the fields and the texts of the
    // boxes answered so far, as the reason may be in either place.
    ASSERT_TRUE(alocacao->Executar(kestro::TnAcaoCadastro::Gravar)) << Erros(*alocacao) << Texto(Mensagens.join("\n"));
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEM = " + std::to_string(bem)), 1);

    // The configuration page: straight line at fair value, ten months; the charges are stored.
    kqt::JanelaRegistro* cfg = w.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    w.Paginas()->setCurrentWidget(cfg);
    ASSERT_TRUE(cfg->Executar(kestro::TnAcaoCadastro::Inserir));
    EXPECT_FALSE(w.Grade()->isEnabled()); // the asset stays while its page types a row
    // Combos are filled by caption, while the table holds a number: "Valor Justo" must arrive as
    // TIPOCONFIGURACAO 2, which the count below checks.
    Digitar(*cfg, "TIPODEPRECIACAO", "Linha reta");
    Digitar(*cfg, "TIPOCONFIGURACAO", "Valor Justo");
    Digitar(*cfg, "DATAINICIAL", "10/03/2024");
    Digitar(*cfg, "VIDAUTIL", "10");
    ASSERT_TRUE(cfg->Executar(kestro::TnAcaoCadastro::Gravar)) << Erros(*cfg) << Texto(Mensagens.join("\n"));
    EXPECT_TRUE(w.Grade()->isEnabled());
    const std::string doBem = "CODIGOBEM = " + std::to_string(bem);
    EXPECT_EQ(Contar("PATCFGBEM", doBem + " and TIPOCONFIGURACAO = 2"), 1);
    // Ten months at 100.00 each add up to the full 1,000.00, because no residual value was typed.
    // The sum shows that saving the page also wrote the monthly charges.
    EXPECT_DOUBLE_EQ(Ler("PATENCCONTACONTABIL", "sum(VALOR)", doBem + " and TIPOENCARGO = 1").AsFloat(), 1000);

    // "Reavaliar": its dialog drawn with the panel's editors; an empty value keeps it open.
    QPushButton* reavaliar = cfg->BotaoExtra("actReavaliar");
    ASSERT_NE(reavaliar, nullptr);
    // Both are captured by reference and read after the key press returns. The ASSERT lines inside
    // the responder leave just the lambda, so the counter is what proves that the dialog was
    // opened at all.
    QString recusa;
    int vezes = 0;
    Qui.SetResponder([&](QDialog& d) {
        // The same responder also receives the message boxes shown along the way. They are
        // answered and left before the counter, so vezes counts the revaluation dialog alone.
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            Mensagens << box->text();
            if (!Clicar(d, "Sim")) Clicar(d, "OK");
            return;
        }
        ++vezes;
        EXPECT_EQ(Texto(d.windowTitle()), "Informações para Reavaliação");
        auto* painel = dynamic_cast<kqt::PainelParametros*>(d.findChild<QWidget*>("pnlParametros"));
        ASSERT_NE(painel, nullptr);
        EXPECT_EQ(Texto(painel->Rotulo("pValor")), "Valor Reavaliação *");
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(d.grab().save(dir + "/dialogo_reavaliacao.png"));
        d.findChild<QLineEdit*>("pData")->setText("01/2025");
        d.findChild<QLineEdit*>("pVidaUtil")->setText("12");
        // First pass with two of the three values given: OK must refuse and leave the dialog
        // visible. The error text is copied while the editors still exist, then the value is typed
        // and the second OK closes it.
        d.findChild<QPushButton*>("btnOK")->click(); // the value is missing
        ASSERT_TRUE(d.isVisible());
        recusa = painel->Erro("pValor");
        d.findChild<QLineEdit*>("pValor")->setText("900,00");
        d.findChild<QPushButton*>("btnOK")->click();
        EXPECT_FALSE(d.isVisible()) << Texto(painel->Erro("pData")) << Texto(painel->Erro("pValor"))
                                    << Texto(painel->Erro("pVidaUtil"));
    });
    // Ctrl+R inside the page is the page's "Reavaliar", not the register's "Transferências do Bem".
    w.activateWindow();
    // Qt matches a shortcut against the active window and the widget with focus. Without these
    // lines the offscreen window might not be active and Ctrl+R would reach nothing; focus in the
    // page's grid is what makes the page's action the one meant.
    QApplication::setActiveWindow(&w);
    cfg->Grade()->setFocus();
    QTest::keyClick(cfg->Grade(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(vezes, 1);
    EXPECT_FALSE(recusa.isEmpty());
    // A revaluation adds a configuration row and keeps the earlier one, hence two. The month typed
    // as 01/2025 is stored as its first day, with 900,00 as the new value.
    EXPECT_EQ(Contar("PATCFGBEM", doBem + " and TIPOCONFIGURACAO = 2"), 2) << Texto(Mensagens.join("\n"));
    EXPECT_DOUBLE_EQ(Ler("PATCFGBEM", "VALORSOCIETARIO", doBem + " and DATAINICIAL = '2025-01-01'").AsFloat(), 900);

    // Screenshots of the window with each page open.
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (int i = 0; i < w.Paginas()->count(); ++i) {
        w.Paginas()->setCurrentIndex(i);
        QApplication::processEvents(); // the grids read their rows
        EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/bem_pagina%1.png").arg(i)));
    }
}

// Asset 102 has SITUACAO 2 dated 5 June 2024 and asset 101 has no such state, so the text has to
// appear on one row and vanish on the other.
TEST_F(JanelaBem, StatusLineBesideTheAssetCodeFollowsTheRow) {
    InserirBem(101, 1, 15, 0);
    InserirBem(102, 1, 16, 0, {{"SITUACAO", 2}, {"DATASITUACAO", D(2024, 6, 5)}});
    auto& w = Abrir<kqt::JanelaRegistro>("TOvexDMPATBEM");
    // "Pesquisar" picks the asset in the asset lookup; the register moves to it.
    Qui.SetResponder([](QDialog& d) {
        kqt::JanelaRegistro* lookup = Lookup(d);
        ASSERT_NE(lookup, nullptr);
        // Setting the text filters at once: 16 is the number of asset 102, so a single row is left
        // and row 0 is the one wanted. Without the filter row 0 could be another asset.
        lookup->Pesquisa()->setText("16");
        ASSERT_EQ(lookup->Grade()->model()->rowCount(), 1);
        lookup->Grade()->selectRow(0);
        d.findChild<QPushButton*>("btnSelecionar")->click();
    });
    ASSERT_TRUE(w.Botao(kestro::TnAcaoCadastro::Pesquisar)->isEnabled());
    // click() returns after the modal lookup has closed, so the register's current record can be
    // read on the next line without waiting for events.
    w.Botao(kestro::TnAcaoCadastro::Pesquisar)->click();
    EXPECT_EQ(w.Form().Cadastro().nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), 102);
    w.Grade()->selectRow(0);
    QLabel* status = w.Informacao("CODIGOBEM");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty());
    w.Grade()->selectRow(1);
    EXPECT_EQ(Texto(status->text()), "Vendido Totalmente em 05/06/2024");
    // Going back to the first row shows that the text is cleared again and not merely replaced
    // when another text is available.
    w.Grade()->selectRow(0);
    EXPECT_TRUE(status->text().isEmpty());
}

// Both assets are alike except for a row in PATREAVALIACAO tied to configuration 102, which takes
// the residual value from 0 to 50 on 1 August 2024. The text must therefore come from that row and
// not from the configuration itself.
TEST_F(JanelaBem, ConfigurationPageTellsWhenItsResidualValueWasChanged) {
    BemLinhaReta(101, 15);
    BemLinhaReta(102, 16);
    Inserir("PATREAVALIACAO", {{"CODIGOREAVALIACAO", Value(1LL)}, {"CODIGOCFGBEM", Value(102LL)},
                               {"DATA", D(2024, 8, 1)}, {"VALORANTIGO", 0.0}, {"VALORNOVO", 50.0},
                               {"VALORRESIDUALENCARGO", 0.0}});
    auto& w = Abrir<kqt::JanelaRegistro>("TOvexDMPATBEM");
    kqt::JanelaRegistro* cfg = w.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    QLabel* info = cfg->Informacao();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text().isEmpty());
    w.Grade()->selectRow(1); // the page follows the asset
    EXPECT_EQ(Texto(info->text()), "Novo Valor Residual em 01/08/2024");
}

TEST_F(JanelaBem, RecalculationPicksItsAssetsInTheLookupAndRebuildsTheirCharges) {
    BemLinhaReta(101, 15);
    BemLinhaReta(102, 16);
    BemLinhaReta(103, 17, {{"SITUACAO", 3}}); // merged: not offered
    // Emptying the table first means that the charges found at the end were written by the process
    // and are not left from the setup.
    Db().ExecutarSQLDireto("delete from PATENCCONTACONTABIL");
    auto& janela = Abrir<kqt::JanelaProcesso>("TOvexDPRecalculoEncargo");
    QToolButton* pick = BotaoLookup(janela, "pCodigobem");
    ASSERT_NE(pick, nullptr);
    auto& edit = dynamic_cast<QLineEdit&>(*janela.Painel().Editor("pCodigobem")->Controle());

    // Esc leaves the parameter as it was.
    edit.setText("");
    Qui.SetResponder([](QDialog& d) {
        kqt::JanelaRegistro* lookup = Lookup(d);
        ASSERT_NE(lookup, nullptr);
        // The key goes to the register window inside the dialog, where a person's focus would be,
        // and has to close the dialog without a selection.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(lookup, &esc);
    });
    pick->click();
    EXPECT_EQ(Texto(edit.text()), "");

    // A row count is never -1, so that value surviving to the checks would mean the responder did
    // not get as far as counting.
    int linhas = -1, achadas = -1;
    Qui.SetResponder([&](QDialog& d) {
        kqt::JanelaRegistro* lookup = Lookup(d);
        ASSERT_NE(lookup, nullptr);
        ASSERT_NE(lookup->Pesquisa(), nullptr);
        linhas = lookup->Grade()->model()->rowCount();
        lookup->Pesquisa()->setText("16"); // the search looks at every shown column
        achadas = lookup->Grade()->model()->rowCount();
        // The search is cleared before selectAll, which takes the rows shown at that moment. With
        // "16" still in place the parameter would receive 102 alone instead of 101;102.
        lookup->Pesquisa()->clear();
        lookup->Grade()->selectAll();
        d.findChild<QPushButton*>("btnSelecionar")->click();
    });
    pick->click();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(achadas, 1);
    EXPECT_EQ(Texto(edit.text()), "101;102");

    auto& periodo = dynamic_cast<QLineEdit&>(*janela.Painel().Editor("pPeriodoInicial")->Controle());
    // March 2024 is the first month of depreciation, so all ten monthly charges are rebuilt and
    // each chosen asset gets back to 1,000.00. A later start would leave the emptied earlier
    // months out of the sum.
    periodo.setText("03/2024");
    ResponderSim();
    janela.Botao("actExecutar")->click();
    EXPECT_DOUBLE_EQ(Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 101").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(Ler("PATENCCONTACONTABIL", "sum(VALOR)", "CODIGOBEM = 102").AsFloat(), 1000);
    EXPECT_EQ(Contar("PATENCCONTACONTABIL", "CODIGOBEM = 103"), 0);
}

// This lookup is opened without the recalculation's restriction, so all three assets are listed,
// SITUACAO 3 included. They appear in code order, which puts 102 on row 1.
TEST_F(JanelaBem, AssetLookupMarksWrittenOffAndMergedAssetsAndCanHideThem) {
    BemLinhaReta(101, 15);
    BemLinhaReta(102, 16, {{"SITUACAO", 2}});
    BemLinhaReta(103, 17, {{"SITUACAO", 3}});
    QColor cor;
    int visiveis = -1;
    Qui.SetResponder([&](QDialog& d) {
        kqt::JanelaRegistro* lookup = Lookup(d);
        ASSERT_NE(lookup, nullptr);
        QAbstractItemModel& m = *lookup->Grade()->model();
        ASSERT_EQ(m.rowCount(), 3);
        cor = m.data(m.index(1, 0), Qt::ForegroundRole).value<QColor>();
        EXPECT_FALSE(m.data(m.index(0, 0), Qt::ForegroundRole).isValid()); // an active asset as any row
        // Ticking the box removes SITUACAO 2 and 3 alike: three rows become one. The count is
        // taken straight afterwards, and row 0 is then asset 101 for certain.
        d.findChild<QCheckBox*>("chkOcultarInativos")->setChecked(true);
        visiveis = m.rowCount();
        lookup->Grade()->selectRow(0);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(lookup, &enter);
    });
    // The call blocks while the presenter runs the lookup and the responder presses Enter, so the
    // captured colour and count are final when it returns. The result holds the values of the
    // requested column, one here as one row was selected.
    const auto picked = kestro::SelecionarLookup(Ctx(), {.Classe = "TOvexDCPATBEM", .Coluna = "CODIGOBEM"});
    EXPECT_EQ(cor, QColor("#808080"));
    EXPECT_EQ(visiveis, 1);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->front().AsInteger(), 101);
}

TEST_F(JanelaBem, UnitsProducedAreTypedDownTheColumnAndSaved) {
    InserirBem(101, 1, 15, 0);
    InserirAlocacao(101, 101, 1, 10, 1000);
    // TIPODEPRECIACAO 4 carries units in place of a useful life: 100 a month out of a total of
    // 1000. The second asset is set up identically, so the grid has a next row to move to.
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Value(101LL)}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", Value(101LL)},
                          {"TIPODEPRECIACAO", 4}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", D(2024, 3, 10)},
                          {"VALORSOCIETARIO", 1000.0}, {"VALORRESIDUAL", 0.0}, {"PRODUCAOMENSALUNIDADES", 100.0},
                          {"PRODUCAOTOTALUNIDADES", 1000.0}});
    InserirBem(102, 1, 16, 0);
    InserirAlocacao(102, 102, 1, 10, 1000);
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Value(102LL)}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", Value(102LL)},
                          {"TIPODEPRECIACAO", 4}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", D(2024, 3, 10)},
                          {"VALORSOCIETARIO", 1000.0}, {"VALORRESIDUAL", 0.0}, {"PRODUCAOMENSALUNIDADES", 100.0},
                          {"PRODUCAOTOTALUNIDADES", 1000.0}});
    auto& janela = Abrir<kqt::JanelaProcesso>("TOvexDPCfgBemUnidadeProduzida");
    dynamic_cast<QLineEdit&>(*janela.Painel().Editor("pPeriodo")->Controle()).setText("04/2024");
    ResponderSim();
    janela.Botao("actExecutar")->click();
    QPushButton* limpar = janela.Botao("actLimparValor");
    ASSERT_NE(limpar, nullptr);
    EXPECT_EQ(Texto(limpar->text()), "Limpar valor");
    EXPECT_EQ(Texto(limpar->toolTip()), "Limpar valor da produção informada (Shift+Del)");

    auto* grade = dynamic_cast<kqt::GradeDados*>(janela.findChild<QWidget*>("dbgtab1"));
    ASSERT_NE(grade, nullptr);
    // The grid reads its rows through the event loop, so the row count is checked after the
    // pending events have run.
    QApplication::processEvents();
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // The column is found by field name, as its position depends on the layout; a negative result
    // means the field is not shown.
    const int coluna = grade->Modelo().Coluna("producaoMensalInformada");
    ASSERT_GE(coluna, 0);
    EXPECT_FALSE(grade->model()->flags(grade->model()->index(0, grade->Modelo().Coluna("descricao"))) &
                 Qt::ItemIsEditable);
    // Typing a figure and Enter: saved into the row, and the next row's figure takes the focus.
    for (const char* figura : {"150", "120"}) {
        // The first pass starts at row 0. The second takes the cell where Enter left the cursor,
        // so 120 lands on row 1 just when the grid really moved down; a cursor that stayed put
        // would overwrite 150 and fail the checks below.
        const QModelIndex index = grade->currentIndex().isValid() && grade->currentIndex().column() == coluna
                                      ? grade->currentIndex()
                                      : grade->model()->index(0, coluna);
        grade->setCurrentIndex(index);
        grade->edit(index);
        QLineEdit* editor = nullptr;

        // An editor closed earlier can stay a child of the viewport until it is deleted, so being
        // a line edit is not enough. It must also be visible and lie over the cell being edited.
        for (QLineEdit* e : grade->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible() && e->geometry().intersects(grade->visualRect(index))) editor = e;
        ASSERT_NE(editor, nullptr);
        editor->setText(figura);
        // The row number is copied before Enter, because a QModelIndex may stop being valid once
        // the model reads its rows again.
        const int linhaEditada = index.row();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // The commit, then the grid reading its rows again, as between two keystrokes.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const int linha = linhaEditada;
        EXPECT_EQ(Texto(grade->model()->data(grade->model()->index(linha, coluna)).toString()),
                  std::string(figura) + ",00");
    }
    // There is no third row, so Enter on the last one leaves the cursor there.
    EXPECT_EQ(grade->currentIndex().row(), 1);
    ASSERT_TRUE(janela.Botao("actGravar")->isEnabled());
    janela.Botao("actGravar")->click();
    EXPECT_DOUBLE_EQ(Ler("PATCFGBEMUNIDADEPRODUZIDA", "UNIDADESPRODUZIDAS", "CODIGOCFGBEM = 101").AsFloat(), 150);
    EXPECT_DOUBLE_EQ(Ler("PATCFGBEMUNIDADEPRODUZIDA", "UNIDADESPRODUZIDAS", "CODIGOCFGBEM = 102").AsFloat(), 120);

    // Shift+Del in the grid: "Limpar valor" on the row; saving deletes the stored figure.
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, coluna));
    QTest::keyClick(grade, Qt::Key_Delete, Qt::ShiftModifier);
    // The clearing and the reload that follows it pass through queued events, and handling one may
    // queue another, hence several rounds before the button is looked at.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(janela.Botao("actGravar")->isEnabled());
    janela.Botao("actGravar")->click();
    // A cleared figure is removed from the table and not stored as zero, while the other asset's
    // figure is left as it was.
    EXPECT_EQ(Contar("PATCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEM = 101"), 0);
    EXPECT_EQ(Contar("PATCFGBEMUNIDADEPRODUZIDA", "CODIGOCFGBEM = 102"), 1);
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_TRUE(janela.grab().save(dir + "/unidades_produzidas.png"));
}

} // namespace
} // namespace ovex::test
