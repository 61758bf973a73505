// The asset register as a person uses it: the window, its pages, the revaluation dialog, the
// lookups and the asset processes, driven offscreen with clicks and typing, the database checked.
#include "OvexPkPb/BemFixture.h"
#include "QtTestApp.h"

#include "kestro-qt/Apresentador.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <QApplication>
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
    DialogoTeste(kqt::JanelaModulo& janela) : FJanela(janela) {
        setWindowTitle(janela.windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&janela);
        resize(1024, 600);
    }
    void done(int r) override {
        if (FJanela.PodeFechar()) QDialog::done(r);
    }
    kqt::JanelaModulo& FJanela;
};

class JanelaBem : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        kestro::test::AppQt();
        Ctx().SetUI(&Qui);
        Qui.SetContext(&Ctx());
        Ctx().SetApresentador([this](kestro::TnDataModule& dm, bool modal) {
            if (!modal) return true; // a window beside this one: nothing to drive here
            std::unique_ptr<kqt::JanelaModulo> janela = kqt::CriarJanelaModulo(dm, Qui);
            kqt::JanelaModulo& j = *janela;
            DialogoTeste dialog(*janela.release());
            Qui.Executar(dialog);
            const bool ok = j.Confirmado();
            j.Encerrar();
            return ok;
        });
        for (auto [conta, tipo] : {std::pair{1231LL, 2}, std::pair{1200LL, 1}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"TIPOCONTA", tipo}});
    }
    void TearDown() override {
        for (auto& j : FJanelas) j->Encerrar();
        FJanelas.clear();
        Ctx().SetApresentador({});
        BemFixture::TearDown();
    }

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
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        ASSERT_TRUE(editor->isEnabled()) << field;
        if (auto* combo = dynamic_cast<QComboBox*>(editor->Controle())) {
            const int index = combo->findText(text);
            ASSERT_GE(index, 0) << Texto(text);
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            return;
        }
        if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor->Controle())) {
            memo->setPlainText(text);
            editor->AoConfirmar(*editor); // as leaving the memo does
            return;
        }
        auto& edit = dynamic_cast<QLineEdit&>(*editor->Controle());
        edit.setText(text);
        emit edit.textEdited(text);
        emit edit.editingFinished();
    }
    // Tab out of a field without typing: its exit rules run.
    static void Sair(kqt::JanelaRegistro& w, const char* field) {
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Controle(), &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor->Controle(), &out);
    }
    // Every error the window shows beside a field, for a failure's message.
    static std::string Erros(kqt::JanelaRegistro& w) {
        std::string out;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->objectName().startsWith("erro_") && !l->isHidden())
                out += Texto(l->objectName()) + ": " + Texto(l->text()) + "\n";
        return out;
    }

    // An asset typed into the register's window and saved.
    void InserirBemPelaJanela(kqt::JanelaRegistro& w) {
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
        Qui.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
                Mensagens << box->text();
                if (!Clicar(d, "Sim")) Clicar(d, "OK");
            }
        });
    }

    kqt::QtUserInterface Qui;
    QStringList Mensagens;
    std::vector<std::unique_ptr<kqt::JanelaModulo>> FJanelas;
};

TEST_F(JanelaBem, AssetAllocationConfigurationAndRevaluationThroughTheWindow) {
    ResponderSim();
    auto& w = Abrir<kqt::JanelaRegistro>("TOvexDMPATBEM");
    InserirBemPelaJanela(w);
    ASSERT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1"), 1);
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
    ASSERT_TRUE(alocacao->Executar(kestro::TnAcaoCadastro::Gravar)) << Erros(*alocacao) << Texto(Mensagens.join("\n"));
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CODIGOBEM = " + std::to_string(bem)), 1);

    // The configuration page: straight line at fair value, ten months; the charges are stored.
    kqt::JanelaRegistro* cfg = w.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    w.Paginas()->setCurrentWidget(cfg);
    ASSERT_TRUE(cfg->Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(*cfg, "TIPODEPRECIACAO", "Linha reta");
    Digitar(*cfg, "TIPOCONFIGURACAO", "Valor Justo");
    Digitar(*cfg, "DATAINICIAL", "10/03/2024");
    Digitar(*cfg, "VIDAUTIL", "10");
    ASSERT_TRUE(cfg->Executar(kestro::TnAcaoCadastro::Gravar)) << Erros(*cfg) << Texto(Mensagens.join("\n"));
    const std::string doBem = "CODIGOBEM = " + std::to_string(bem);
    EXPECT_EQ(Contar("PATCFGBEM", doBem + " and TIPOCONFIGURACAO = 2"), 1);
    EXPECT_DOUBLE_EQ(Ler("PATENCCONTACONTABIL", "sum(VALOR)", doBem + " and TIPOENCARGO = 1").AsFloat(), 1000);

    // "Reavaliar": its dialog drawn with the panel's editors; an empty value keeps it open.
    QPushButton* reavaliar = cfg->BotaoExtra("actReavaliar");
    ASSERT_NE(reavaliar, nullptr);
    QString recusa;
    int vezes = 0;
    Qui.SetResponder([&](QDialog& d) {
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
        d.findChild<QLineEdit*>("pData")->setText("01/2025");
        d.findChild<QLineEdit*>("pVidaUtil")->setText("12");
        d.findChild<QPushButton*>("btnOK")->click(); // the value is missing
        ASSERT_TRUE(d.isVisible());
        recusa = painel->Erro("pValor");
        d.findChild<QLineEdit*>("pValor")->setText("900,00");
        d.findChild<QPushButton*>("btnOK")->click();
        EXPECT_FALSE(d.isVisible()) << Texto(painel->Erro("pData")) << Texto(painel->Erro("pValor"))
                                    << Texto(painel->Erro("pVidaUtil"));
    });
    reavaliar->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_FALSE(recusa.isEmpty());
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

} // namespace
} // namespace ovex::test
