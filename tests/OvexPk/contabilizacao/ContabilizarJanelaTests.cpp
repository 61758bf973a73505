// The monthly posting from its window, as a person does it: company, months, destination and
// books typed and picked in the panel, the run button, the question about a month already
// posted answered in its dialog; the entries checked in the database. Pictures of the windows
// go to the build folder.
#include "kestro-qt/QtTestApp.h"
#include "pack/contabilizacao/PostingFixture.h"

#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/RegisterForm.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QAbstractItemModel>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Clicar;
using kestro::test::Texto;

// Works the process window and a register window through their own widgets, then checks what the
// person reads and what the database holds. Two tests share one path: a process is created by
// class name into FProcesso, FJanela is built over it, the panel editors are filled, actExecutar
// is clicked and the message tree is read. The third test keeps its register and window as locals
// and takes just FUi from the fixture. Creation by name depends on the plug-in that SetUp loads,
// so TearDown unloads it after the objects are gone.
class ContabilizarJanela : public PostingFixture {
protected:
    void SetUp() override {
        kestro::test::AppQt();
        PostingFixture::SetUp();
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs;
        // that is why it tests FJanela before using it.
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN));
        Ctx().SetUI(&FUi);
        const auto a = Bem(15), b = Bem(16);
        // Both charges fall on the last day of March, inside the month Preencher types, and add up
        // to 83.33 + 41.67 = 125.
        Encargo(a, 83.33, D(31, 3, 2024));
        Encargo(b, 41.67, D(31, 3, 2024));
    }
    // The order matters: the window was built over a reference to the process, so it goes first;
    // the process comes from a plug-in class, so it goes before the plug-ins are unloaded. FUi is
    // withdrawn from the context while it still exists.
    void TearDown() override {
        if (FJanela) FJanela->Encerrar();
        FJanela.reset();
        FProcesso.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        Ctx().SetUI(nullptr);
        PostingFixture::TearDown();
    }
    // A test may call this twice. The old window is closed and destroyed before FProcesso is
    // reassigned, since the assignment destroys the process that window refers to.
    void Abrir() {
        if (FJanela) FJanela->Encerrar();
        FJanela.reset();
        FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPContabilizarBem");
        FJanela = std::make_unique<kestro::qt::JanelaProcesso>(*FProcesso, FUi);
        FJanela->resize(1024, 700);
        FJanela->show();
    }
    // An unknown alias throws with the alias as its text, and a control of another type makes the
    // reference cast throw std::bad_cast, so either mistake fails the test at the lookup.
    template <class W> W& Controle(const char* alias) {
        kestro::qt::EditorParametro* editor = FJanela->Painel().Editor(alias);
        if (!editor) throw std::logic_error(alias);
        return dynamic_cast<W&>(*editor->Controle());
    }
    // setText alone does not emit editingFinished, which Qt sends on Enter or loss of focus, so it
    // is emitted by hand to stand for the person leaving the field.
    void Digitar(const char* alias, const QString& texto) {
        auto& edit = Controle<QLineEdit>(alias);
        edit.setText(texto);
        emit edit.editingFinished();
    }
    void Preencher() {
        auto& empresa = Controle<QSpinBox>("pCodigoEmpresa");
        empresa.setValue(1);
        emit empresa.editingFinished();
        Digitar("pDataInicial", "03/2024");
        Digitar("pDataFinal", "03/2024");
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent separately with the same index.
        auto& destino = Controle<QComboBox>("pTipoContabilizar");
        destino.setCurrentIndex(1); // Integração Contábil (the first line is the empty choice)
        emit destino.activated(1);
        Controle<QListWidget>("pTipoLancamento").item(1)->setCheckState(Qt::Checked); // Fiscal
    }
    // Joins the first column of the top-level nodes, one per line; a message nested under another
    // node does not appear in the result.
    std::string Arvore() {
        std::string texto;
        for (int i = 0; i < FJanela->Arvore().topLevelItemCount(); ++i)
            texto += Texto(FJanela->Arvore().topLevelItem(i)->text(0)) + "\n";
        return texto;
    }
    void Foto(const char* nome) {
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        FJanela->grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
    }
    long long Lancamentos() { return Db().PegarValorCampo("LCTOCTB", "count(*)", "").AsInteger(); }

    // Members are destroyed in reverse order, so the window goes before the process and both
    // before FUi, which the window refers to.
    kestro::qt::QtUserInterface FUi;
    kestro::TnPtr<kestro::TnDMPowerParam> FProcesso;
    std::unique_ptr<kestro::qt::JanelaProcesso> FJanela;
};

TEST_F(ContabilizarJanela, UmMesPelaJanelaEDeNovoComAPerguntaRespondida) {
    Abrir();
    EXPECT_TRUE(FJanela->Painel().Editor("pArquivo")->isEnabled()); // the suite's file by default
    Preencher();
    EXPECT_FALSE(FJanela->Painel().Editor("pArquivo")->isEnabled()); // the database needs no file
    Foto("contabilizacao_painel");
    FJanela->Botao("actExecutar")->click();
    EXPECT_THAT(Arvore(), testing::HasSubstr("Contabilizado com sucesso!"));
    EXPECT_EQ(Lancamentos(), 2);
    // The two charges reach account 3311 as a single debit of 125, which is why two assets give
    // two entries and not four.
    EXPECT_DOUBLE_EQ(Db().PegarValorCampo("LCTOCTB", "VALORLCTOCTB", "CONTACTBDEB = 3311").AsFloat(), 125);
    Foto("contabilizacao_resultado");

    // The same month again: the person answers the question in its dialog.
    std::string pergunta;
    // The answer is set up before the click because the dialog opens while the run is under way.
    // If no question appears, pergunta stays empty and the check on its text fails.
    FUi.SetResponder([&](QDialog& d) {
        for (auto* l : d.findChildren<QLabel*>())
            if (l->text().contains("deseja continuar")) pergunta = Texto(l->text());
        Clicar(d, "Sim");
    });
    Abrir();
    // The new window starts from the choices of the last one.
    EXPECT_EQ(FProcesso->Param("pDataInicial"), "03/2024");
    // The parameter holds the value of the choice, not its place in the combo: index 1 was picked
    // and "0" is kept.
    EXPECT_EQ(FProcesso->Param("pTipoContabilizar"), "0");
    Preencher();
    FJanela->Botao("actExecutar")->click();
    EXPECT_THAT(pergunta, testing::HasSubstr("Já existem lançamentos integrados com o módulo Contabilidade"));
    EXPECT_THAT(Arvore(), testing::HasSubstr("Contabilizado com sucesso!"));
    // Still two: the second run replaced the month's entries, where adding to them would give
    // four.
    EXPECT_EQ(Lancamentos(), 2);
    // Choosing a file destination enables the file, which is then required.
    auto& destino = Controle<QComboBox>("pTipoContabilizar");
    destino.setCurrentIndex(2);
    emit destino.activated(2);
    EXPECT_TRUE(FJanela->Painel().Editor("pArquivo")->isEnabled());
    Foto("contabilizacao_arquivo");
}

TEST_F(ContabilizarJanela, AuditoriaMostraOsAchadosNaGradeENaArvore) {
    Conta(1232, "MÓVEIS", 2, "1.2.3.02");
    // Asset 40 sits on account 1232, which has no posting table, and this produces the finding
    // expected in the grid's second row.
    Bem(40, 100, 1, 1232);
    // The audit's findings are drawn by the grid plug-in's form, one tab per audit.
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_DEVEXPRESS_PLUGIN));
    FProcesso = kestro::CriarProcessoNovo(Ctx(), "TOvexDPAuditoriaPatrimonial");
    FJanela = std::make_unique<kestro::qt::JanelaProcesso>(*FProcesso, FUi);
    FJanela->resize(1024, 700);
    FJanela->show();
    auto& empresa = Controle<QSpinBox>("pCodigoEmpresa");
    empresa.setValue(1);
    emit empresa.editingFinished();
    auto& lista = Controle<QListWidget>("pAuditoria");
    for (int i = 0; i < lista.count(); ++i) lista.item(i)->setCheckState(Qt::Checked);
    FJanela->Botao("actExecutar")->click();
    EXPECT_THAT(Arvore(), testing::HasSubstr("Contas Contábeis dos Lançamentos: Contas contábeis dos lançamentos"));
    auto* grade = FJanela->findChild<kestro::qt::GradeDados*>("cxGridContasContabeisdosLancamentos");
    ASSERT_NE(grade, nullptr);
    const auto* modelo = grade->model();
    ASSERT_EQ(modelo->rowCount(), 2);
    EXPECT_EQ(Texto(modelo->index(1, 1).data().toString()),
              "Conta 1232 (1.2.3.02 - MÓVEIS) sem tabela contábil patrimonial.");
    Foto("auditoria_resultado");

    // The audits chosen are read as a list: with two of them only their two tabs show, and the run
    // binds the tabs it made before rather than adding new ones.
    auto* abas = FJanela->findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    // The count includes hidden tabs, so comparing it after the second run shows whether tabs were
    // added or removed, apart from which ones are visible.
    const int paginas = abas->count();
    for (int i = 0; i < lista.count(); ++i)
        lista.item(i)->setCheckState(i == 2 || i == lista.count() - 1 ? Qt::Checked : Qt::Unchecked);
    FJanela->Botao("actExecutar")->click();
    QStringList visiveis;
    for (int i = 0; i < abas->count(); ++i)
        if (abas->isTabVisible(i) && abas->tabText(i) != "Mensagens") visiveis << abas->tabText(i);
    EXPECT_EQ(visiveis, (QStringList{"Saldos Anteriores", "Contas Contábeis dos Lançamentos"}));
    EXPECT_EQ(abas->count(), paginas);
    // Comparing pointers proves that the grid is the same object; the row count after it shows
    // that the findings were not appended to the earlier ones.
    EXPECT_EQ(FJanela->findChild<kestro::qt::GradeDados*>("cxGridContasContabeisdosLancamentos"), grade);
    EXPECT_EQ(grade->model()->rowCount(), 2);
}

TEST_F(ContabilizarJanela, TabelaContabilComSuasLinhasEARegraQuebradaAoLadoDoCampo) {
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    // dm owns the register and is declared before the window that refers to it, so the window is
    // destroyed first, and both are gone before TearDown unloads the plug-in.
    kestro::TnDataModulePtr dm = Ctx().CriarDMNovo("TOvexDMPATTABELACTB");
    auto* tabela = dynamic_cast<kestro::TnDMClientDataSet*>(dm.get());
    ASSERT_NE(tabela, nullptr);
    kestro::qt::JanelaRegistro janela(*tabela, FUi);
    janela.resize(1024, 700);
    janela.show();
    ASSERT_NE(janela.BotaoExtra("actValidarRegrasContabeis"), nullptr);
    ASSERT_NE(janela.BotaoExtra("actDuplicarConfiguracoes"), nullptr);
    kestro::qt::JanelaRegistro* linhas = janela.Detalhe("Lançamentos");
    ASSERT_NE(linhas, nullptr);
    EXPECT_EQ(linhas->Grade()->model()->rowCount(), 2);
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    janela.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/tabela_contabil.png");

    // A new line typed with a rule that does not parse: refused beside the rule, nothing stored.
    ASSERT_TRUE(linhas->Executar(kestro::TnAcaoCadastro::Inserir));
    // A failed ASSERT_NE returns from this lambda alone, not from the test, so the steps after the
    // call still run.
    const auto digitar = [&](const char* campo, const QString& texto) {
        auto* editor = linhas->Editor(campo);
        ASSERT_NE(editor, nullptr) << campo;
        auto& edit = dynamic_cast<QLineEdit&>(*editor->Controle());
        edit.setText(texto);
        emit edit.editingFinished();
    };
    digitar("SEQ", "3");
    digitar("CONTACTBLCTO", "3312");
    digitar("CODIGOHISTCTB", "10");
    digitar("COMPLHISTCTB", "Depreciação [COMPET]");
    // The unclosed parenthesis is the tenth character, counting from one with spaces included,
    // which gives the "posição 10" of the message.
    digitar("REGRAVALORLCTOCTB", "VLRENC * (0,5");
    EXPECT_FALSE(linhas->Executar(kestro::TnAcaoCadastro::Gravar));
    EXPECT_EQ(Texto(linhas->Erro("REGRAVALORLCTOCTB")),
              "Problema na fórmula para gerar o valor do lançamento! Fórmula inválida: parêntese não fechado na "
              "posição 10.");
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "count(*)", "").AsInteger(), 2);
    // The refused line stays open for editing, so retyping the rule is enough: the other fields
    // keep their values and the same line is stored as SEQ 3.
    digitar("REGRAVALORLCTOCTB", "VLRENC * 0,5");
    EXPECT_TRUE(linhas->Executar(kestro::TnAcaoCadastro::Gravar));
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "REGRAVALORLCTOCTB", "SEQ = 3").AsString(), "VLRENC * 0,5");
    janela.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/tabela_contabil_linha.png");
    janela.Encerrar();
}

} // namespace
} // namespace ovex::test
