// An asset's PIS/COFINS credits and fiscal documents kept through the asset register's window, as
// a person does it: the credit page inside the asset's window takes the configuration, the
// instalments are stored and shown under it and recalculated from a month through their button
// and dialog; a document typed on its page is found again and linked.
#include "OvexPkPb/bens/BemFixture.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include "kestro-qt/QtTestApp.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnAcaoCadastro;
using kestro::test::Clicar;

namespace kqt = kestro::qt;

// Works the register's real window with nobody at the keyboard. SetUp stores asset 101 and answers
// message boxes, AbrirBem shows the window and Pagina walks to a page inside it. Digitar, Entrar
// and Sair send the signals and focus events that typing would cause, and Linha and Erros read
// back what is shown. The tests then compare the screen with the tables.
class CreditosJanela : public BemFixture {
protected:
    // Qt needs its application object before a widget is built, so AppQt comes before any window.
    // The context is pointed at Qui here, the same object AbrirBem later hands to the window.
    void SetUp() override {
        BemFixture::SetUp();
        kestro::test::AppQt();
        Ctx().SetUI(&Qui);
        Qui.SetContext(&Ctx());
        // Asset 101: 1,000.00 acquired on 10/03/2024, 600 + 400 on two branches.
        InserirBem(101, 1, 15, 0);
        InserirAlocacao(1, 101, 1, 6, 600);
        InserirAlocacao(2, 101, 2, 4, 400);
        // Answers message boxes so that a modal one cannot hang the run. The text is kept for
        // failure messages, then "Sim" is tried and "OK" is the fallback. Other dialogs get no
        // answer here, so a test that opens one sets its own responder.
        Qui.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
                Mensagens << box->text();
                if (!Clicar(d, "Sim")) Clicar(d, "OK");
            }
        });
    }
    void TearDown() override {
        // The window is closed and destroyed while Qui, which it was built with, is still the
        // context's interface. Only then does the context get Ui back for the base TearDown.
        if (FJanela) FJanela->Encerrar();
        FJanela.reset();
        Ctx().SetUI(&Ui);
        BemFixture::TearDown();
    }
    kqt::JanelaRegistro& AbrirBem() {
        FJanela = std::make_unique<kqt::JanelaRegistro>(Cadastro(), Qui);
        FJanela->resize(1024, 700);
        FJanela->show();
        return *FJanela;
    }
    kqt::JanelaRegistro& Pagina(kqt::JanelaRegistro& w, const char* classe) {
        kqt::JanelaRegistro* p = w.Detalhe(classe);
        // A wrong class name ends the test here with that name as the text, instead of a null page
        // failing further on.
        if (!p) throw std::logic_error(classe);
        // indexOf gives -1 for a page that is not a tab of this window; such a page is returned
        // without a tab change.
        if (w.Paginas()->indexOf(p) >= 0) w.Paginas()->setCurrentWidget(p);
        return *p;
    }
    // What a person types into a field: a line, or a combo's caption.
    static void Digitar(kqt::JanelaRegistro& w, const char* field, const QString& text) {
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        // The assertions leave this helper, not the test that called it, so a refused field is
        // reported and the following steps still run.
        ASSERT_TRUE(editor->isEnabled()) << field;
        if (auto* combo = dynamic_cast<QComboBox*>(editor->Controle())) {
            // findText matches the whole caption with its case, so "48 meses" must be written just
            // as the combo shows it.
            const int index = combo->findText(text);
            ASSERT_GE(index, 0) << kestro::test::Texto(text);
            combo->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so it is emitted by hand for handlers that listen to it.
            emit combo->activated(index);
            return;
        }
        // An editor that is neither combo nor line edit throws bad_cast here.
        auto& edit = dynamic_cast<QLineEdit&>(*editor->Controle());
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &in);
        // setText alone emits neither textEdited nor editingFinished. Both follow by hand, after
        // the focus-in, in the order a person causes them: enter, type, finish.
        edit.setText(text);
        emit edit.textEdited(text);
        emit edit.editingFinished();
    }
    static void Entrar(kqt::JanelaRegistro& w, const char* field) {
        // The event goes straight to the control and is handled before sendEvent returns. The real
        // keyboard focus does not move, so this does not depend on the window being active.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w.Editor(field)->Controle(), &in);
    }
    static void Sair(kqt::JanelaRegistro& w, const char* field) {
        // A leave without an enter would not happen in real use, so the field is entered first.
        // Nothing is typed between the two.
        Entrar(w, field);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.Editor(field)->Controle(), &out);
    }
    static QString Linha(kqt::JanelaRegistro& w, const char* field) {
        return dynamic_cast<QLineEdit&>(*w.Editor(field)->Controle()).text();
    }
    static std::string Erros(kqt::JanelaRegistro& w) {
        std::string out;
        // isHidden asks about the label itself, not its parents, so an error on a page whose tab
        // is not in front is still listed.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->objectName().startsWith("erro_") && !l->isHidden())
                out += kestro::test::Texto(l->objectName()) + ": " + kestro::test::Texto(l->text()) + "\n";
        return out;
    }
    void Foto(QWidget& w, const char* nome) {
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        // Saving an image does not create missing folders. The pending events are run next so that
        // layout and painting are finished before the grab.
        QDir().mkpath(dir);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(dir + "/" + nome));
    }

    // Declared before FJanela, so it is destroyed after the window that uses it even if TearDown
    // is cut short.
    kqt::QtUserInterface Qui;
    QStringList Mensagens;
    std::unique_ptr<kqt::JanelaRegistro> FJanela;
};

TEST_F(CreditosJanela, CreditosConfiguradosNaJanelaDoBemGravamERecalculamAsParcelas) {
    kqt::JanelaRegistro& w = AbrirBem();
    kqt::JanelaRegistro& cfg = Pagina(w, "TOvexDMPATCFGDACON");
    // With no configuration stored there is nothing to delete, and Inserir is the way in.
    EXPECT_FALSE(cfg.Botao(TnAcaoCadastro::Excluir)->isEnabled());
    ASSERT_TRUE(cfg.Botao(TnAcaoCadastro::Inserir)->isEnabled()); // the asset has no configuration yet
    ASSERT_TRUE(cfg.Executar(TnAcaoCadastro::Inserir));
    EXPECT_EQ(kestro::test::Texto(cfg.Rotulo("TIPODACONCREDITO")), "Aproveitamento *");
    Digitar(cfg, "TIPODACONCREDITO", "48 meses");
    // Entering the empty date is what brings its suggestion. The test then types another day over
    // it, so the final date below is worked out from the typed one.
    Entrar(cfg, "DATAINICIAL");
    EXPECT_EQ(kestro::test::Texto(Linha(cfg, "DATAINICIAL")), "10/03/2024"); // the acquisition
    Digitar(cfg, "DATAINICIAL", "15/03/2024");
    Entrar(cfg, "DATAFINAL");
    // Forty-eight months counted from March 2024, that month included, end in February 2028, a
    // leap year, hence the 29th.
    EXPECT_EQ(kestro::test::Texto(Linha(cfg, "DATAFINAL")), "29/02/2028");
    Digitar(cfg, "BASECALCULO", "48.000,00");
    Digitar(cfg, "CDSITUATRIBUTPIS",
            QString::fromUtf8("50 - Crédito - Receita Tributada no Mercado Interno"));
    Digitar(cfg, "CDSITUATRIBUTCOFINS",
            QString::fromUtf8("50 - Crédito - Receita Tributada no Mercado Interno"));
    ASSERT_TRUE(cfg.Executar(TnAcaoCadastro::Gravar))
        << Erros(cfg) << kestro::test::Texto(Mensagens.join("\n"));

    // 48 months for two branches give 96 rows, and together they must add up to the whole base of
    // 48,000.00.
    EXPECT_EQ(Contar("PATCREDITODACON", "CODIGOBEM = 101"), 96);
    EXPECT_DOUBLE_EQ(Ler("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101").AsFloat(), 48000);
    // 48,000 / 48 is 1,000.00 a month. Branch 1 holds 600 of the asset's 1,000, so its share is
    // 600.00, and 9.90 is 1.65% of that.
    EXPECT_DOUBLE_EQ(
        Ler("PATCREDITODACON", "VALORPIS", "CODIGOBEM = 101 and PARCELA = 1 and CODIGOESTAB = 1").AsFloat(),
        9.9);
    EXPECT_FALSE(cfg.Botao(TnAcaoCadastro::Inserir)->isEnabled()); // one configuration per asset
    Foto(w, "bem_creditos.png");

    // The instalments under the configuration, with their own button.
    kqt::JanelaRegistro& parcelas = Pagina(cfg, "TOvexDMPatCREDITODACON");
    QApplication::processEvents(); // the grid reads its rows once the window is idle
    EXPECT_EQ(parcelas.Grade()->model()->rowCount(), 96);
    // Instalments come from the configuration, so a person cannot add one by hand.
    EXPECT_FALSE(parcelas.Botao(TnAcaoCadastro::Inserir)->isEnabled());
    QPushButton* recalcular = parcelas.BotaoExtra("actRecalcularCreditos");
    ASSERT_NE(recalcular, nullptr);
    EXPECT_EQ(kestro::test::Texto(recalcular->text()), "Recalcular Créditos");
    Foto(w, "bem_parcelas.png");

    // A code corrected on an instalment survives the recalculation from April, at the new base.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 73 where PARCELA = 5");
    // Both updates go past the window straight to the tables. The recalculation must therefore use
    // the stored base, not the 48,000.00 typed earlier.
    Db().ExecutarSQLDireto("update PATCFGDACON set BASECALCULO = 96000 where CODIGOBEM = 101");
    std::vector<std::string> vistos;
    // Replaces the responder from SetUp, because the recalculation also opens a parameter dialog.
    // Texts and titles are noted in the order they appear, and whatever is not a message box is
    // taken to be that dialog.
    Qui.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
            vistos.push_back(kestro::test::Texto(box->text()));
            Clicar(d, "OK");
            return;
        }
        vistos.push_back(kestro::test::Texto(d.windowTitle()));
        auto* painel = dynamic_cast<kqt::PainelParametros*>(d.findChild<QWidget*>("pnlParametros"));
        ASSERT_NE(painel, nullptr);
        EXPECT_EQ(kestro::test::Texto(painel->Rotulo("pData")), "Período Inicial para Recálculo *");
        d.findChild<QLineEdit*>("pData")->setText("04/2024");
        d.findChild<QPushButton*>("btnOK")->click();
    });
    recalcular->click();
    // The click returns after the dialogs are answered, so the list is complete here. Exactly two
    // are expected, the question and the closing message; an extra error box would break the
    // match.
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"Informe a data inicial para recálculo", "Recálculo concluído"}));
    // March is instalment 1 and lies before the chosen April, so it keeps 48,000 / 48 = 1,000.00.
    // Instalment 2 is April and takes 96,000 / 48 = 2,000.00, both summed over the two branches.
    EXPECT_DOUBLE_EQ(Ler("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101 and PARCELA = 1").AsFloat(),
                     1000);
    EXPECT_DOUBLE_EQ(Ler("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101 and PARCELA = 2").AsFloat(),
                     2000);
    // Instalment 5 is July, inside the recalculated range, and has one row for each of the two
    // branches.
    EXPECT_EQ(Contar("PATCREDITODACON", "PARCELA = 5 and CDSITUATRIBUTPIS = 73"), 2);
}

TEST_F(CreditosJanela, DocumentoFiscalDigitadoNaJanelaDoBemEAchadoELigado) {
    // The document exists but has no link to asset 101, so saving must add the link and no second
    // document.
    Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 900},
                                    {"CODIGOPESSOA", 17},
                                    {"NUMERONF", 1234},
                                    {"ESPECIENF", "NF"},
                                    {"SERIENF", "1"},
                                    {"DATALCTO", D(2024, 3, 10)},
                                    {"VALORCONTABIL", 1500.0},
                                    {"EMITENTENF", "T"},
                                    {"CDMODELO", "01"}});
    kqt::JanelaRegistro& w = AbrirBem();
    kqt::JanelaRegistro& doc = Pagina(w, "TOvexDMPATBEMDOCUMENTOFISCAL");
    ASSERT_TRUE(doc.Executar(TnAcaoCadastro::Inserir));
    Digitar(doc, "CODIGOPESSOA", "17");
    Digitar(doc, "NUMERONF", "1234");
    // Typed in lower case while the stored one is "NF"; the search has to find it all the same.
    Digitar(doc, "ESPECIENF", "nf");
    Digitar(doc, "SERIENF", "1");
    // Nothing is typed in the sub-series. Passing through it gives the page the leave event by
    // which the rest of the found document must be filled in.
    Sair(doc, "SUBSERIENF");
    EXPECT_EQ(kestro::test::Texto(Linha(doc, "DATALCTO")), "10/03/2024");
    EXPECT_FALSE(doc.Editor("CHAVENFE")->isEnabled()); // model 01 carries no access key
    ASSERT_TRUE(doc.Executar(TnAcaoCadastro::Gravar))
        << Erros(doc) << kestro::test::Texto(Mensagens.join("\n"));
    // Still the one inserted above; the link on the next line must point to its code 900.
    EXPECT_EQ(Contar("LCTODOCUMENTOFISCAL"), 1);
    EXPECT_EQ(Contar("PATBEMDOCUMENTOFISCAL", "CODIGOBEM = 101 and CODIGODOCUMENTOFISCAL = 900"), 1);
    QApplication::processEvents();
    EXPECT_EQ(doc.Grade()->model()->rowCount(), 1);
    EXPECT_EQ(kestro::test::Texto(Linha(doc, "ESPECIENF")), "NF"); // kept in upper case
    EXPECT_NE(doc.Detalhe("TOvexDMDOCUMENTOVALORADICIONAL"), nullptr);
    Foto(w, "bem_documentos.png");
}

} // namespace
} // namespace ovex::test
