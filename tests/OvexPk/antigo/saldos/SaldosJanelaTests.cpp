// The legacy balances and the fiscal-year close through their windows, as a person uses them: the
// company, dates and choices typed and picked in the panel, the run button, the grids read, the
// close's questions answered in their dialogs; the database checked after. Pictures of the windows
// go to the build folder.
#include "OvexPk/antigo/saldos/SaldosFixture.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/db/Database.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Clicar;
using kestro::test::Texto;
using testing::HasSubstr;

// Drives one process and one window at a time. Both are held here and not in the base's list, so
// this class has to release them itself.
class SaldosJanela : public SaldosFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget is made.
        kestro::test::AppQt();
        SaldosFixture::SetUp();
        // Has to follow the base SetUp, which installs the scripted interface; from here on
        // questions come up as real dialogs.
        Ctx().SetUI(&FQt);
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    }
    // The window works on FProcesso and FQt, so it goes first, then the process, and both before
    // the base unloads the plug-in. The check covers a test that failed before opening a window.
    void TearDown() override {
        if (FJanela) FJanela->Encerrar();
        FJanela.reset();
        FProcesso.reset();
        Ctx().SetUI(nullptr);
        SaldosFixture::TearDown();
    }
    // Closes any earlier window before its process is replaced, since the window refers to it.
    // References from a previous call end here.
    kestro::qt::JanelaProcesso& Abrir(const char* classe) {
        if (FJanela) FJanela->Encerrar();
        FJanela.reset();
        FProcesso = kestro::CriarProcessoNovo(Ctx(), classe);
        FJanela = std::make_unique<kestro::qt::JanelaProcesso>(*FProcesso, FQt);
        FJanela->resize(1024, 700);
        FJanela->show();
        QApplication::processEvents();
        return *FJanela;
    }
    // An unknown alias throws with its name; a control of another type throws std::bad_cast from
    // the reference cast. Either way the test stops there instead of going on with a null pointer.
    template <class W> W& Controle(const char* alias) {
        kestro::qt::EditorParametro* editor = FJanela->Painel().Editor(alias);
        if (!editor) throw std::logic_error(alias);
        return dynamic_cast<W&>(*editor->Controle());
    }
    // setText alone does not emit editingFinished, the signal that a person's leaving the field
    // would give, so it is sent by hand.
    void Digitar(const char* alias, const QString& texto) {
        auto& edit = Controle<QLineEdit>(alias);
        edit.setText(texto);
        emit edit.editingFinished();
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. A missing
    // option fails the test, but the assertion leaves only this method and the test body runs on.
    void Escolher(const char* alias, const QString& opcao) {
        auto& combo = Controle<QComboBox>(alias);
        const int i = combo.findText(opcao);
        ASSERT_GE(i, 0) << Texto(opcao);
        combo.setCurrentIndex(i);
        emit combo.activated(i);
    }
    QTableView& Grade(const char* nome) {
        auto* grade = FJanela->findChild<QTableView*>(nome);
        if (!grade) throw std::logic_error(nome);
        return *grade;
    }
    // A row of a grid as the person reads it, cells separated by " | ".
    static std::string Linha(const QTableView& grade, int linha) {
        // Reads the display text from the model, so numbers come formatted, as in "5.100,00", and
        // columns hidden in the view are included.
        std::vector<std::string> celulas;
        const QAbstractItemModel* m = grade.model();
        for (int c = 0; c < m->columnCount(); ++c) celulas.push_back(Texto(m->index(linha, c).data().toString()));
        return kestro::Join(celulas, " | ");
    }
    // Only the top-level lines are read, so a message nested under another does not appear in this
    // text.
    std::string Arvore() {
        std::string texto;
        for (int i = 0; i < FJanela->Arvore().topLevelItemCount(); ++i)
            texto += Texto(FJanela->Arvore().topLevelItem(i)->text(0)) + "\n";
        return texto;
    }
    // Pending events run first so that the picture shows the latest state. The result of save is
    // not looked at: a picture that cannot be written fails no test.
    void Foto(const char* nome) {
        QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        FJanela->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
    }

    // Declared before the process and the window, so it is destroyed after them.
    kestro::qt::QtUserInterface FQt;
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
    std::unique_ptr<kestro::qt::JanelaProcesso> FJanela;
};

// Balances by centre for the second half of the year, split by branch, with the detail by account.
TEST_F(SaldosJanela, SaldoPorCentroDeCustoComFiliaisEDetalhe) {
    kestro::qt::JanelaProcesso& janela = Abrir("TOvexDPGerarSaldoEncargoCCusto");
    auto& empresa = Controle<QSpinBox>("pCodigoEmpresa");
    empresa.setValue(1);
    // As with the text fields, setValue does not tell the panel that editing is over.
    emit empresa.editingFinished();
    Digitar("pDataInicial", "01/07/2024");
    Digitar("pDataFinal", "31/12/2024");
    Escolher("pRelacionarEstab", "Sim, com sintética");
    Controle<QCheckBox>("pRelacConta").setChecked(true);
    Foto("saldo_centro_custo_painel");
    janela.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Arvore().find("Erro"), std::string::npos) << Arvore();

    QTableView& saldos = Grade("dbgSaldo");
    ASSERT_EQ(saldos.model()->rowCount(), 6);
    EXPECT_THAT(Linha(saldos, 0), HasSubstr("FÁBRICA | Sintética"));
    // Sums over both branches. Before July: item 1 160,00 (100,00 + 6 x 10,00), item 2 100,00,
    // item 4 36,00, item 6 76,00, in all 372,00. From July: 60,00 + 120,00 + 36,00 + 36,00 =
    // 252,00. The value is 1.200,00 + 2.400,00 + 600,00 + 600,00 + 300,00 = 5.100,00; items 3, 5
    // and 7, gone by the end date, add nothing.
    EXPECT_THAT(Linha(saldos, 0), HasSubstr("372,00 | 252,00 | 624,00 | 5.100,00"));
    // Item 2 alone: February to June is 5 x 20,00 before the period, then only July, because from
    // August its charges are in centre 7.
    EXPECT_THAT(Linha(saldos, 3), HasSubstr("USINAGEM | Analítica | 2 | Filial | 100,00 | 20,00 | 120,00"));
    auto* abas = janela.findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    Foto("saldo_centro_custo_resultado");
    QTableView& detalhe = Grade("dbgDetalhamento");
    ASSERT_EQ(detalhe.model()->rowCount(), 4);
    EXPECT_THAT(Linha(detalhe, 3), HasSubstr("VEÍCULOS | 100,00 | 100,00"));
    for (int i = 0; i < abas->count(); ++i)
        if (abas->tabText(i) == "Detalhamento por Conta Contábil") abas->setCurrentIndex(i);
    Foto("saldo_centro_custo_detalhe");

    // The dates reversed: said beside the field, and the grid empties.
    Digitar("pDataInicial", "01/01/2025");
    janela.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_THAT(Arvore(), HasSubstr("A data inicial não pode ser maior do que a data final!"));
    EXPECT_EQ(saldos.model()->rowCount(), 0);
}

TEST_F(SaldosJanela, EncerramentoPelaJanela) {
    kestro::qt::JanelaProcesso& janela = Abrir("TOvexDPEncerrarPeriodoExercSocial");
    // The current company's year is there at once; only the new end is typed.
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataInicialAtual").text()), "01/01/2024");
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataInicial").text()), "01/01/2025");
    // The new year must start the day after the current one ends, so its start is shown but cannot
    // be edited.
    EXPECT_FALSE(janela.Painel().Editor("pDataInicial")->isEnabled());
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataFinal").text()), "31/12/2025");
    // Shortens the proposed twelve months to six, so the checks below can tell a typed end from
    // the default.
    Digitar("pDataFinal", "30/06/2025");
    Foto("encerramento_painel");
    std::string pergunta;
    // Set before the click because the question comes up during the run. The text is kept for
    // checking afterwards, and the answer is given by the button's caption.
    FQt.SetResponder([&](QDialog& d) {
        for (auto* l : d.findChildren<QLabel*>())
            if (l->text().contains("cópia de segurança")) pergunta = Texto(l->text());
        Clicar(d, "Sim");
    });
    janela.Botao("actExecutar")->click();
    EXPECT_THAT(pergunta, HasSubstr("Será impossível desfazer esta rotina"));
    EXPECT_THAT(Arvore(), HasSubstr("novo Exercício Social: 01/01/2025 á 30/06/2025"));
    QApplication::processEvents();
    // The panel shows the year now open.
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataFinalAtual").text()), "30/06/2025");
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataInicial").text()), "01/07/2025");
    Foto("encerramento_resultado");
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAFINALEXERC", "CODIGOEMPRESA = 1").AsDate(), D(30, 6, 2025));
    // The year's charges move into the accumulated value: 100.00 + 12 x 10.00 = 220.00. The
    // monthly rows of company 1 are then gone, as the count below checks.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("PATRIMONIOOBJCTB", "VALORENCARGOACUM",
                                          "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = 1")
                         .AsFloat(),
                     220.0);
    EXPECT_EQ(Db().PegarValorCampo("PATRIMONIOENCCTB", "count(*)", "CODIGOEMPRESA = 1").AsInteger(), 0);
}

} // namespace
} // namespace ovex::test
