// The asset's PIS/COFINS credits configured in the windows a person uses: the asset register
// shows the credit page, the page's own window takes the configuration, and the instalments are
// stored and shown under it.
#include "OvexPkPb/BemFixture.h"

#include "pack/creditos/OvexServicosDACON.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/db/Database.h"

#include "../../kestro-qt/QtTestApp.h"

#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnAcaoCadastro;
using kestro::test::Texto;

// Drives the PIS/COFINS credit windows on top of the database fixture and checks both what the
// windows show and what reaches the tables. The fixture gives asset 101 two allocations, of 600
// and 400, so an instalment is stored once per allocation. A test puts the asset's code in the
// shared selection before it opens a page, then types through the field helpers and runs the
// window's actions. The helpers send the focus and edit signals a person would cause, because the
// windows' entry and exit rules hang on them.
class CreditosJanela : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        kestro::test::AppQt();
        InserirBem(101, 1, 15, 0);
        InserirAlocacao(1, 101, 1, 6, 600);
        InserirAlocacao(2, 101, 2, 4, 400);
    }
    void TearDown() override {
        // The windows hold references to data modules and to FQui, so they are closed and
        // destroyed before the base fixture takes its own state down.
        for (auto& j : FJanelas)
            j->Encerrar();
        FJanelas.clear();
        BemFixture::TearDown();
    }
    // FJanelas owns the window and the caller gets a reference to it. The reference survives later
    // calls, since the vector moves only the pointers when it grows.
    kestro::qt::JanelaRegistro& Abrir(kestro::TnDMClientDataSet& cadastro) {
        FJanelas.push_back(std::make_unique<kestro::qt::JanelaRegistro>(cadastro, FQui));
        FJanelas.back()->resize(1024, 700);
        FJanelas.back()->show();
        return *FJanelas.back();
    }
    template <class W> W& Controle(kestro::qt::JanelaRegistro& w, const char* field) {
        kestro::qt::EditorCampo* editor = w.Editor(field);
        // A misspelt field ends the test with the field's name in the exception. A field whose
        // control is of another kind ends it too, as the reference cast throws std::bad_cast.
        if (!editor) throw std::logic_error(field);
        return dynamic_cast<W&>(*editor->Controle());
    }
    // The person moves into the field (offscreen windows get no focus of their own).
    void Entrar(kestro::qt::JanelaRegistro& w, const char* field) {
        QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&Controle<QLineEdit>(w, field), &entrada);
    }
    void Digitar(kestro::qt::JanelaRegistro& w, const char* field, const QString& text) {
        auto& edit = Controle<QLineEdit>(w, field);
        Entrar(w, field);
        edit.setText(text);
        // setText does not emit editingFinished, so it is emitted by hand. Without it the text
        // would sit in the control and whatever listens for the end of the edit would not run.
        emit edit.editingFinished();
    }
    void Escolher(kestro::qt::JanelaRegistro& w, const char* field, const QString& caption) {
        auto& combo = Controle<QComboBox>(w, field);
        const int index = combo.findText(caption);
        // An assertion in a helper leaves only the helper. The failure is recorded, but the
        // calling test goes on to its next line.
        ASSERT_GE(index, 0) << Texto(caption);
        combo.setCurrentIndex(index);
        // Qt emits activated only for a choice made by the person, not for setCurrentIndex, so the
        // signal is sent here.
        emit combo.activated(index);
    }

    // Declared before FJanelas because the windows refer to it: members are destroyed in reverse
    // order, so it outlives them.
    kestro::qt::QtUserInterface FQui;
    std::vector<std::unique_ptr<kestro::qt::JanelaRegistro>> FJanelas;
};

// Walks the whole path for one asset: the credit tabs in the register, the configuration typed and
// saved, the instalments counted in the table and then in the grid.
TEST_F(CreditosJanela, ConfigurarCreditosDoBemGravaAsParcelas) {
    kestro::qt::JanelaRegistro& bem = Abrir(Cadastro());
    QStringList abas;
    for (int i = 0; i < bem.Paginas()->count(); ++i)
        abas << bem.Paginas()->tabText(i);
    EXPECT_TRUE(abas.contains(QString::fromUtf8("Crédito Pis/Cofins (&4)"))) << Texto(abas.join(","));
    EXPECT_TRUE(abas.contains(QString::fromUtf8("Documentos Fiscais (&5)")));

    // The page of the asset on screen, as its action opens it.
    Ctx().Singleton<kestro::TnSelecaoCompartilhada>().Set("CODIGOBEM", kestro::Value(101LL));
    kestro::qt::JanelaRegistro& w = Abrir(Cadastro("TOvexDMPATCFGDACON"));
    EXPECT_EQ(Texto(w.Rotulo("TIPODACONCREDITO")), "Aproveitamento *");
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Excluir)->isEnabled());
    ASSERT_TRUE(w.Botao(TnAcaoCadastro::Inserir)->isEnabled()); // the asset has no configuration yet
    ASSERT_TRUE(w.Executar(TnAcaoCadastro::Inserir));
    Escolher(w, "TIPODACONCREDITO", "48 meses");
    Digitar(w, "DATAINICIAL", "15/03/2024");
    // Entering the end date is what fills it in. March 2024 is the first of the 48 months, so the
    // last is February 2028, a leap year, and the date is the 29th.
    Entrar(w, "DATAFINAL");
    EXPECT_EQ(Texto(Controle<QLineEdit>(w, "DATAFINAL").text()), "29/02/2028");
    Digitar(w, "BASECALCULO", "48.000,00");
    Escolher(w, "CDSITUATRIBUTPIS", QString::fromUtf8("50 - Crédito - Receita Tributada no Mercado Interno"));
    Escolher(w, "CDSITUATRIBUTCOFINS",
             QString::fromUtf8("50 - Crédito - Receita Tributada no Mercado Interno"));
    ASSERT_TRUE(w.Executar(TnAcaoCadastro::Gravar)) << Texto(w.Erro("DATAFINAL"));

    // 48 months times two allocations gives 96 rows.
    EXPECT_EQ(Db().PegarValorCampo("PATCREDITODACON", "count(*)", "CODIGOBEM = 101").AsInteger(), 96);
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101").AsFloat(),
                     48000);
    // The base of 48,000 over 48 months is 1,000 a month. The first allocation holds 600 of 1,000,
    // so its share is 600, and PIS at 1.65% of that is 9.90.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATCREDITODACON", "VALORPIS",
                                          "CODIGOBEM = 101 and PARCELA = 1 and CODIGOESTAB = 1")
                         .AsFloat(),
                     9.9);
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Inserir)->isEnabled()); // one configuration per asset

    // The grid is looked up through the tab's caption, so a renamed or missing tab leaves the
    // pointer null and stops the test at the assertion below.
    QTableView* parcelas = nullptr;
    for (int i = 0; i < w.Paginas()->count(); ++i)
        if (w.Paginas()->tabText(i) == QString::fromUtf8("Detalhamento dos Créditos"))
            parcelas = w.Paginas()->widget(i)->findChild<QTableView*>();
    ASSERT_NE(parcelas, nullptr);
    QApplication::processEvents(); // the grid reads its rows again once the window is idle
    EXPECT_EQ(parcelas->model()->rowCount(), 96);

    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + "/configuracao_creditos.png"));
    w.Paginas()->setCurrentWidget(parcelas);
    EXPECT_TRUE(w.grab().save(dir + "/parcelas_creditos.png"));
}

// March 2024 to February 2025 is twelve months, so a base of 1,200 gives 100 a month over both
// allocations. The base is then doubled, and only the instalments from the chosen month on should
// move to 200.
TEST_F(CreditosJanela, RecalcularCreditosDeUmMesPelaJanelaDasParcelas) {
    Inserir("PATCFGDACON", {{"CODIGOBEM", 101},
                            {"TIPODACONCREDITO", 2},
                            {"DATAINICIAL", D(2024, 3, 10)},
                            {"DATAFINAL", D(2025, 2, 28)},
                            {"BASECALCULO", 1200.0},
                            {"CDSITUATRIBUTPIS", 50},
                            {"CDSITUATRIBUTCOFINS", 50}});
    pack::TOvexServicosDACON::GerarCreditosDaconBem(Ctx(), 101, kestro::Date());
    // Both changes go straight to the tables after the instalments are generated. The stored rows
    // therefore still carry the old base when the recalculation starts, and instalment 5 already
    // has its own code.
    Db().ExecutarSQLDireto("update PATCREDITODACON set CDSITUATRIBUTPIS = 73 where PARCELA = 5");
    Db().ExecutarSQLDireto("update PATCFGDACON set BASECALCULO = 2400 where CODIGOBEM = 101");
    Ctx().Singleton<kestro::TnSelecaoCompartilhada>().Set("CODIGOBEM", kestro::Value(101LL));
    Ctx().SetUI(&FQui);
    kestro::qt::JanelaRegistro& w = Abrir(Cadastro("TOvexDMPATCREDITODACON"));
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Inserir)->isEnabled());
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Excluir)->isEnabled());
    QPushButton* recalcular = w.BotaoExtra("actRecalcularCreditos");
    ASSERT_NE(recalcular, nullptr);
    EXPECT_EQ(Texto(recalcular->text()), "Recalcular Créditos");

    std::vector<std::string> vistos;
    // One responder serves both dialogs: the input dialog gets the month, and what follows must be
    // a message box, or the cast throws. The texts are kept in order, so the last check also
    // proves that the question came before the notice.
    FQui.SetResponder([&](QDialog& d) {
        if (auto* pergunta = dynamic_cast<QInputDialog*>(&d)) {
            vistos.push_back(Texto(pergunta->labelText()));
            pergunta->setTextValue(QStringLiteral("04/2024"));
            pergunta->accept();
            return;
        }
        vistos.push_back(Texto(dynamic_cast<QMessageBox&>(d).text()));
        kestro::test::Clicar(d, QStringLiteral("OK"));
    });
    recalcular->click();
    // Put back to the fixture's own interface, because FQui is a member of this class and is gone
    // before the base fixture is destroyed.
    Ctx().SetUI(&Ui);
    EXPECT_EQ(vistos, (std::vector<std::string>{"Período Inicial para Recálculo", "Recálculo concluído"}));
    // March kept as it was, April on at the new base; the typed code stays.
    EXPECT_DOUBLE_EQ(
        Db().PegarValorCampo("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101 and PARCELA = 1")
            .AsFloat(),
        100);
    EXPECT_DOUBLE_EQ(
        Db().PegarValorCampo("PATCREDITODACON", "sum(QUOTAMENSAL)", "CODIGOBEM = 101 and PARCELA = 2")
            .AsFloat(),
        200);
    // Instalment 5 is July 2024, inside the recalculated range, and has one row per allocation.
    // Both must keep code 73 although their amounts are worked out again.
    EXPECT_EQ(Db().PegarValorCampo("PATCREDITODACON", "count(*)", "PARCELA = 5 and CDSITUATRIBUTPIS = 73")
                  .AsInteger(),
              2);
}

// The document is already in the fiscal table, so typing its key must find it and link it to the
// asset instead of creating a second one.
TEST_F(CreditosJanela, DocumentoFiscalDigitadoEAchadoEValoresAdicionais) {
    Inserir("LCTODOCUMENTOFISCAL", {{"CODIGODOCUMENTOFISCAL", 900},
                                    {"CODIGOPESSOA", 17},
                                    {"NUMERONF", 1234},
                                    {"ESPECIENF", "NF"},
                                    {"SERIENF", "1"},
                                    {"DATALCTO", D(2024, 3, 10)},
                                    {"VALORCONTABIL", 1500.0},
                                    {"EMITENTENF", "T"},
                                    {"CDMODELO", "01"}});
    Inserir("VALORADICIONAL", {{"CODIGOVALORADICIONAL", 1}, {"DESCRICAO", "Frete"}});
    Ctx().Singleton<kestro::TnSelecaoCompartilhada>().Set("CODIGOBEM", kestro::Value(101LL));
    kestro::qt::JanelaRegistro& w = Abrir(Cadastro("TOvexDMPATBEMDOCUMENTOFISCAL"));
    ASSERT_TRUE(w.Executar(TnAcaoCadastro::Inserir));
    Digitar(w, "CODIGOPESSOA", "17");
    Digitar(w, "NUMERONF", "1234");
    Digitar(w, "ESPECIENF", "nf");
    Digitar(w, "SERIENF", "1");
    // The subseries stays empty. Moving through it is still needed, as leaving this last key field
    // is what brings the document's date into the window.
    Entrar(w, "SUBSERIENF");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&Controle<QLineEdit>(w, "SUBSERIENF"), &saida);
    EXPECT_EQ(Texto(Controle<QLineEdit>(w, "DATALCTO").text()), "10/03/2024");
    EXPECT_FALSE(w.Editor("CHAVENFE")->isEnabled()); // model 01 carries no access key
    ASSERT_TRUE(w.Executar(TnAcaoCadastro::Gravar)) << Texto(w.Erro("NUMERONF"));
    // Still one document after the save, and one link row for the asset: the typed key reused
    // document 900.
    EXPECT_EQ(Db().PegarValorCampo("LCTODOCUMENTOFISCAL", "count(*)", "").AsInteger(), 1);
    EXPECT_EQ(Db().PegarValorCampo("PATBEMDOCUMENTOFISCAL", "count(*)", "CODIGOBEM = 101").AsInteger(), 1);

    QTableView* valores = nullptr;
    for (int i = 0; i < w.Paginas()->count(); ++i)
        if (w.Paginas()->tabText(i) == QString::fromUtf8("Valores Adicionais"))
            valores = w.Paginas()->widget(i)->findChild<QTableView*>();
    EXPECT_NE(valores, nullptr);
    // The grids read their rows when the event loop runs, so pending events are handled before
    // rows are counted.
    QApplication::processEvents();
    EXPECT_EQ(w.Grade()->model()->rowCount(), 1);
    EXPECT_EQ(Texto(Controle<QLineEdit>(w, "ESPECIENF").text()), "NF"); // kept in upper case

    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + "/documentos_fiscais.png"));
}

} // namespace
} // namespace ovex::test
