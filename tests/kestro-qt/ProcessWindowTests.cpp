// The process window driven as a person would: editors, states, the run, messages, progress, grid.
#include "QtTestApp.h"
#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/BarraProgresso.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/process/DMPowerParamTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace kestro::test {
using namespace kestro::app;

// Declares parameters of many kinds, and each run builds the same three rows, a parent message and
// a child message, so the tests can compare exact texts. The run ends by calling Trabalho, which
// lets a test put its own work inside a run without another class.
class TProcessoTela : public TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;
    // Empty by default, and an empty std::function tests as false, so a test that leaves it unset
    // gets just the rows and the messages. It must be set before the run button is clicked.
    std::function<void(TProcessoTela&)> Trabalho;

protected:
    void CriarParametros() override {
        TnpqPowerParam& p = npqPowerParam();
        p.SetCaption("Cálculo de Teste");
        p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true});
        // Each item is "caption=value": the combo shows "Nenhum" while the parameter holds "1".
        // The default is given as the value, not as the caption or the position.
        p.AddParam({.Alias = "pTipoEncargo", .Caption = "Tipo de Encargo", .Kind = TnParamKind::Combo,
                    .Items = "Nenhum=1;Linear=2;Acelerado=3", .Default = "1"});
        // Required counts only while the expression holds. With pTipoEncargo at its default "1"
        // the list [2,3] does not match, so the field is disabled and may stay empty; with "2" it
        // is enabled and must be filled.
        p.AddParam({.Alias = "pTaxa", .Caption = "Taxa", .Kind = TnParamKind::Float, .Required = true,
                    .EnabledExpr = "IN( PTIPOENCARGO, [2,3] )"});
        p.AddParam({.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno});
        p.AddParam({.Alias = "pDataBase", .Caption = "Data Base", .Kind = TnParamKind::Data});
        p.AddParam({.Alias = "pTipoLancamento", .Caption = "Tipo Lançamento", .Kind = TnParamKind::CheckList,
                    .Items = "Normal=LN;Fiscal=LF;Societário=LS"});
        p.AddParam({.Alias = "pResumido", .Caption = "Resumido", .Kind = TnParamKind::SimNao});
        p.AddParam({.Alias = "pTotalizar", .Caption = "Totalizar", .Kind = TnParamKind::SimNao, .Default = "1"});
        // The filter is written as caption|pattern pairs separated by "|". The file dialog test
        // checks the form in which the dialog receives them.
        p.AddParam({.Alias = "pArquivo", .Caption = "Arquivo", .Kind = TnParamKind::ArquivoAbrir,
                    .Filter = "Arquivo Texto(*.txt)|*.txt|Todos|*.*"});
        p.AddParam({.Alias = "pEstabs", .Caption = "Estabelecimentos", .Kind = TnParamKind::Estab, .Multiple = true});
        // The total of this column is what the window shows under the grid: 1000.5 + 20 + 234.06 =
        // 1254.56.
        SetColunasTotal({"VALOR"});
    }
    void Executar() override {
        TnDMPowerParamGrid::Executar();
        TnClientDataSet& ds = nClientDataSet();
        ds.CreateDataSet({{.Name = "CODIGO", .Type = TnFieldType::Integer, .DisplayLabel = "Código"},
                          {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
        // Chosen so that order by text and order by value differ: as text "1.000,50" comes before
        // "20,00", as numbers 20 comes first. They are also stored unsorted, so a sort has to move
        // rows.
        const double valores[] = {1000.5, 20, 234.06};
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            ds.FieldByName("CODIGO").SetAsInteger(i + 1);
            ds.FieldByName("VALOR").SetAsFloat(valores[i]);
            ds.Post();
        }
        // The node returned for the first message is passed as the parent of the second, which
        // places the warning one level below it in the tree.
        TnMsgNode* title = MsgTree(ntMsgInformacao, "Empresa " + Param("pCodigoEmpresa"));
        MsgTree(ntMsgAviso, "Bem 7 sem conta", title);
        // Called last, with the rows and messages already in place and the run still going on, so
        // the hook can look at the window in its running state.
        if (Trabalho) Trabalho(*this);
    }
};

// Builds a shown window over a fresh process for each test. The helpers act on the editors by
// parameter alias, and the tests then read the result from the process, the panel, the tree or the
// grid.
class ProcessWindowTest : public ::testing::Test {
protected:
    // The order matters: the QApplication must exist before a widget is made, the class must be
    // registered before it is created by name, and the window needs the finished process.
    void SetUp() override {
        AppQt();
        ctx.Classes().nRegisterClass(MakeClassInfo<TProcessoTela>("TProcessoTela", ClassKind::Process));
        ctx.SetUI(&ui);
        // The factory gives an owning pointer to a more general type, so release() passes
        // ownership on to the typed pointer. static_cast checks nothing at run time: it relies on
        // the name above being registered for this same class.
        processo = std::unique_ptr<TProcessoTela>(
            static_cast<TProcessoTela*>(ctx.CriarDMNovo("TProcessoTela").release()));
        janela = std::make_unique<qt::JanelaProcesso>(*processo, ui);
        janela->resize(800, 700);
        janela->show();
    }
    // The window is closed down and destroyed here, while the process, the interface and the
    // context it works with still exist.
    void TearDown() override {
        janela->Encerrar();
        janela.reset();
    }
    // The cast to a reference throws std::bad_cast when the control is not a W, so asking for the
    // control also checks which kind of widget the parameter was given.
    template <class W> W& Controle(const char* alias) {
        qt::EditorParametro* editor = janela->Painel().Editor(alias);
        EXPECT_NE(editor, nullptr) << alias;
        return dynamic_cast<W&>(*editor->Controle());
    }
    // Types into a line editor and leaves it.
    void Digitar(const char* alias, const QString& text) {
        auto& edit = Controle<QLineEdit>(alias);
        edit.setText(text);
        // setText does not emit editingFinished, which Qt sends on Enter or when focus is lost.
        // Without this line the text would sit in the editor as if the person were still typing.
        emit edit.editingFinished();
    }
    // setCurrentIndex changes the selection but does not emit activated, which Qt keeps for a
    // choice made by the user, so the signal is sent by hand.
    void Escolher(const char* alias, int index) {
        auto& combo = Controle<QComboBox>(alias);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    // As with the line editors, setValue alone does not count as leaving the field, so
    // editingFinished is emitted afterwards.
    void Empresa(int code) {
        auto& spin = Controle<QSpinBox>("pCodigoEmpresa");
        spin.setValue(code);
        emit spin.editingFinished();
    }
    // Flattens the tree to one text per node, parent before children, with two spaces for each
    // level. A warning under "Empresa 5" becomes "  Bem 7 sem conta", so one comparison checks
    // texts, order and nesting.
    std::vector<std::string> LinhasArvore() {
        std::vector<std::string> lines;
        // A std::function rather than auto, because the lambda calls itself by name and captures
        // itself by reference.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            lines.push_back(std::string(std::size_t(depth) * 2, ' ') + Texto(item->text(0)));
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < janela->Arvore().topLevelItemCount(); ++i) walk(janela->Arvore().topLevelItem(i), 0);
        return lines;
    }
    // Members are destroyed in reverse order of declaration, so the context outlives the process
    // and the window made from it. Keep janela last.
    Context ctx;
    qt::QtUserInterface ui;
    std::unique_ptr<TProcessoTela> processo;
    std::unique_ptr<qt::JanelaProcesso> janela;
};

TEST_F(ProcessWindowTest, EditorsFollowTheKindsAndStatesFollowEveryChange) {
    qt::PainelParametros& painel = janela->Painel();
    EXPECT_EQ(Texto(painel.Rotulo("pCodigoEmpresa")), "Empresa *");
    EXPECT_EQ(Controle<QComboBox>("pTipoEncargo").currentText(), "Nenhum"); // the default
    EXPECT_FALSE(painel.Editor("pTaxa")->isEnabled());
    EXPECT_EQ(Texto(painel.Rotulo("pTaxa")), "Taxa"); // disabled: not required
    EXPECT_EQ(Controle<QListWidget>("pTipoLancamento").count(), 3);
    EXPECT_NE(dynamic_cast<QCheckBox*>(painel.Editor("pResumido")->Controle()), nullptr);

    // Index 2 is Linear and not Acelerado, so the combo has one entry ahead of the listed items.
    Escolher("pTipoEncargo", 2); // Linear
    EXPECT_EQ(processo->Param("pTipoEncargo"), "2");
    EXPECT_TRUE(painel.Editor("pTaxa")->isEnabled());
    EXPECT_EQ(Texto(painel.Rotulo("pTaxa")), "Taxa *");

    // Typed in the Brazilian form: the dot separates thousands and the comma decimals, so
    // "1.234,5" is 1234.5.
    Digitar("pTaxa", "1.234,5");
    EXPECT_DOUBLE_EQ(processo->ParamValor("pTaxa"), 1234.5);
    // A month and year parameter is kept as a full date, the first day of that month.
    Digitar("pDataInicial", "03/2024");
    EXPECT_EQ(processo->ParamData("pDataInicial"), Date::FromYMD(2024, 3, 1));
    auto& list = Controle<QListWidget>("pTipoLancamento");
    // Ticked last item first on purpose: the resulting list is LN, LS, in the order of the items
    // and not of the clicks.
    list.item(2)->setCheckState(Qt::Checked);
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(processo->npqPowerParam().Param("pTipoLancamento").AsList(), (std::vector<std::string>{"LN", "LS"}));
    Controle<QCheckBox>("pResumido").setChecked(true);
    EXPECT_TRUE(processo->npqPowerParam().Param("pResumido").AsBoolean());
    // A "Sim" by default shows ticked and is still "Sim" once the panel is confirmed.
    EXPECT_TRUE(Controle<QCheckBox>("pTotalizar").isChecked());
    EXPECT_TRUE(painel.ConfirmarTodos());
    EXPECT_TRUE(processo->npqPowerParam().Param("pTotalizar").AsBoolean());
    // A parameter that accepts several establishments keeps the range text as typed; it is not
    // expanded to 1, 2, 3, 8.
    Digitar("pEstabs", "1-3;8");
    EXPECT_EQ(processo->Param("pEstabs"), "1-3;8");
}

TEST_F(ProcessWindowTest, ARefusedValueStaysBesideItsFieldAndTheItemKeepsItsValue) {
    // A good value goes in first, so the test can tell "kept the old value" from "was left empty".
    Digitar("pDataBase", "10/05/2024");
    Digitar("pDataBase", "31/02/2024");
    EXPECT_EQ(processo->ParamData("pDataBase"), Date::FromYMD(2024, 5, 10));
    EXPECT_FALSE(janela->Painel().Erro("pDataBase").isEmpty());
    EXPECT_EQ(Texto(Controle<QLineEdit>("pDataBase").text()), "31/02/2024"); // left for the person to fix
    // The run button hands the texts over first, so the run never sees the stale value.
    Empresa(1);
    // The company is filled in and pTaxa is disabled, so no missing required value can explain the
    // refusal: it comes from the date still in error.
    EXPECT_FALSE(janela->ExecutarAcao("actExecutar"));
    // 2024 is a leap year, so this date exists. Accepting it must also clear the error left by the
    // earlier text.
    Digitar("pDataBase", "29/02/2024");
    EXPECT_TRUE(janela->Painel().Erro("pDataBase").isEmpty());
}

TEST_F(ProcessWindowTest, RunFillsTheMessageTreeTheGridAndTheTotals) {
    Empresa(5);
    // The run happens inside click(), so its results can be checked on the next line without
    // waiting for events.
    janela->Botao("actExecutar")->click();
    EXPECT_EQ(LinhasArvore(), (std::vector<std::string>{"Empresa 5", "  Bem 7 sem conta"}));
    EXPECT_TRUE(janela->Arvore().topLevelItem(0)->isExpanded());
    QTableView& grade = *janela->Grade();
    // An ASSERT, because the cells read below exist only if the rows do.
    ASSERT_EQ(grade.model()->rowCount(), 3);
    EXPECT_EQ(Texto(grade.model()->headerData(1, Qt::Horizontal).toString()), "Valor");
    EXPECT_EQ(Texto(grade.model()->index(0, 1).data().toString()), "1.000,50");
    EXPECT_EQ(Texto(janela->Totais()->text()), "Valor: 1.254,56");
    grade.sortByColumn(1, Qt::AscendingOrder); // numbers by value: 20 before 234,06 before 1.000,50
    EXPECT_EQ(Texto(grade.model()->index(0, 1).data().toString()), "20,00");
    EXPECT_EQ(Texto(grade.model()->index(2, 1).data().toString()), "1.000,50");
    EXPECT_TRUE(janela->Confirmado());
}

TEST_F(ProcessWindowTest, AMissingRequiredParameterIsShownBesideItWithTheError) {
    // Nothing was typed, so the required company is empty when the run is asked for.
    janela->Botao("actExecutar")->click();
    const QString error = janela->Painel().Erro("pCodigoEmpresa");
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(janela->Arvore().topLevelItemCount(), 1);
    // The same text must appear in both places: beside the field and as the single node of the
    // tree. The node carries its message kind under Qt::UserRole.
    EXPECT_EQ(janela->Arvore().topLevelItem(0)->text(0), error);
    EXPECT_EQ(janela->Arvore().topLevelItem(0)->data(0, Qt::UserRole).toInt(), int(ntMsgErro));
    EXPECT_FALSE(janela->Confirmado());
}

TEST_F(ProcessWindowTest, ProgressShowsWhileRunningAndCancelStopsTheWork) {
    int rows = 0;
    // These start at the opposite of what is expected, and totalMax at an impossible value, so the
    // test fails if the hook never reaches the row where they are read.
    bool runButtonWhileRunning = true, closableWhileRunning = true;
    int totalMax = -1;
    // Set before the run because PodeFechar is called in the middle of it and opens a dialog that
    // needs an answer.
    ui.SetResponder([](QDialog& d) { Clicar(d, "OK"); }); // the "wait" notice on closing
    // Captures the locals by reference, which holds because the hook runs inside the click below,
    // before this test returns.
    processo->Trabalho = [&](TProcessoTela& p) {
        TnFraProgresso& progress = p.GetProgresso();
        progress.MostrarMultiplo();
        progress.ConfigurarProgressoTotal(1000);
        // A maximum of 0 gives a QProgressBar the range 0 to 0, which Qt draws as a busy bar
        // without a percentage.
        progress.ConfigurarProgressoParcial(0); // endless partial bar
        for (int i = 0; i < 1000 && !p.Cancelado(); ++i) {
            progress.IncProgressoTotal();
            progress.Atualizar();
            ++rows;
            // By now rows is already 11, for i from 0 to 10. The click sets the cancel request,
            // the loop condition sees it before i = 11 does any work, and the count stays at 11
            // instead of 1000.
            if (i == 10) {
                runButtonWhileRunning = janela->Botao("actExecutar")->isEnabled();
                closableWhileRunning = janela->PodeFechar();
                totalMax = janela->Progresso().Total().maximum();
                janela->Progresso().BotaoCancelar().click(); // the person presses Cancelar
            }
        }
    };
    Empresa(1);
    janela->Botao("actExecutar")->click();
    EXPECT_EQ(rows, 11);
    EXPECT_FALSE(runButtonWhileRunning);
    EXPECT_FALSE(closableWhileRunning);
    EXPECT_EQ(totalMax, 1000);
    EXPECT_EQ(janela->Progresso().Parcial().maximum(), 0);
    // After a cancelled run the window must be usable again: the run button comes back and closing
    // is allowed.
    EXPECT_TRUE(janela->Botao("actExecutar")->isEnabled());
    EXPECT_TRUE(janela->PodeFechar());
}

TEST_F(ProcessWindowTest, FileParameterIsChosenThroughTheDialogWithItsFilter) {
    const std::string path = ::testing::TempDir() + "entrada_qt.txt";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog is asked to select it.
    std::ofstream(path) << "x";
    QStringList filters;
    // Plays the person at the dialog: it notes the filters offered, selects the file and accepts.
    // The cast also checks that a file dialog was opened.
    ui.SetResponder([&](QDialog& d) {
        auto& dialog = dynamic_cast<QFileDialog&>(d);
        filters = dialog.nameFilters();
        dialog.selectFile(QString::fromStdString(path));
        d.accept();
    });
    janela->Painel().Editor("pArquivo")->findChild<QToolButton*>()->click();
    EXPECT_EQ(processo->Param("pArquivo"), path);
    EXPECT_EQ(filters, (QStringList{"Arquivo Texto (*.txt)", "Todos (*.*)"}));
}

namespace {

// A process whose results can be saved. Its run leaves a pending change, and saving is only
// counted, so the test can watch the save and cancel buttons without storing anything.
class TProcessoAbas : public TnDMPowerParamTab {
public:
    // The page is tied to its data set by name and is created here, before a window is built over
    // the process.
    explicit TProcessoAbas(app::Context& context) : TnDMPowerParamTab(context) { CriarTab("Bens", "nClientDataSet"); }
    int Gravados = 0;

protected:
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa});
    }
    void Executar() override {
        TnDMPowerParamTab::Executar();
        nClientDataSet().CreateDataSet({{.Name = "CODIGO", .Type = TnFieldType::Integer}});
        nClientDataSet().AppendRecordFrom(nClientDataSet());
        // Marks the result as changed; this is the state that the save button is expected to
        // follow after the run.
        SetTemAlteracao(true);
    }
    // Replaces the inherited save without calling it. The button is still expected to go disabled
    // afterwards, so clearing the pending change cannot depend on this override.
    void actGravarExecute() override { ++Gravados; }
};

} // namespace

// Follows one cycle: nothing to save at first, a change after the run, nothing again after the
// save. The window is never shown, as clicking a button in code does not need it visible.
TEST(ProcessTabWindow, SaveAndCancelFollowThePendingChanges) {
    AppQt();
    app::Context ctx;
    qt::QtUserInterface ui;
    TProcessoAbas processo(ctx);
    qt::JanelaProcesso janela(processo, ui);
    ASSERT_NE(janela.Botao("actGravar"), nullptr);
    EXPECT_FALSE(janela.Botao("actGravar")->isEnabled());
    EXPECT_FALSE(janela.Botao("actCancelar")->isEnabled());
    QStringList tabs;
    for (int i = 0; i < janela.findChild<QTabWidget*>()->count(); ++i) tabs << janela.findChild<QTabWidget*>()->tabText(i);
    EXPECT_TRUE(tabs.contains("Bens"));
    janela.Botao("actExecutar")->click();
    EXPECT_TRUE(janela.Botao("actGravar")->isEnabled());
    // click() does nothing on a disabled button, so Gravados reaching 1 also confirms that the
    // button was enabled.
    janela.Botao("actGravar")->click();
    EXPECT_EQ(processo.Gravados, 1);
    EXPECT_FALSE(janela.Botao("actGravar")->isEnabled());
    janela.Encerrar();
}

} // namespace kestro::test
