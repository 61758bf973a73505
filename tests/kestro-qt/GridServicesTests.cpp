// The grid services as the windows draw them: the grid manager's columns and colouring hook, the
// row that opens its register (double click, Ctrl+Enter), a process closing its window after a
// run, a dialog with a parameter panel, and a register's page refusing to be closed.
#include "QtTestApp.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassFactory.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/data/RegisterFixture.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/process/FrmDlgScrollBox.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kestro::test {
namespace {

// A consultation of items: its rows open the item register; negative balances in red.
class TConsultaItens : public TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;

protected:
    // The company has a default, so the test can run the consultation without filling the panel.
    void CriarParametros() override {
        npqPowerParam().SetCaption("Consulta de Itens");
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                                  .Default = "1"});
    }
    void DataModuleCreate() override {
        // The key names the fields that place the opened register: the second row gives company 1,
        // item 2. The company must stay in the data set even though the grid doesn't show it.
        Gerente().SetAbrirCadastro({"TItemTeste", "CODIGOEMPRESA;CODIGOITEM"});
        // The hook gets the whole row besides the column, so the balance decides the style. Cells
        // of other columns leave the style untouched, and so does a balance of zero or more.
        Gerente().SetOnDrawDataCell([](const TnLinhaGrade& linha, const TnColunaGrid& coluna, TnEstiloCelula& e) {
            if (coluna.Campo == "SALDO" && linha.Valor("SALDO").AsFloat() < 0) {
                e.CorFonte = "#b00020";
                e.Negrito = true;
            }
        });
    }
    void Executar() override {
        TnDMPowerParamGrid::Executar();
        TnClientDataSet& ds = nClientDataSet();
        // The hidden company leaves two grid columns: item at 0 and balance at 1, the positions
        // the test looks up.
        ds.CreateDataSet({{.Name = "CODIGOEMPRESA", .Type = TnFieldType::Integer, .Visible = false},
                          {.Name = "CODIGOITEM", .Type = TnFieldType::Integer, .DisplayLabel = "Item"},
                          {.Name = "SALDO", .Type = TnFieldType::Float, .DisplayLabel = "Saldo"}});
        // One balance on each side of zero: row 0 keeps the plain style, row 1 gets the red and
        // the bold.
        for (auto [item, saldo] : {std::pair{1, 10.0}, std::pair{2, -5.0}}) {
            ds.Append();
            ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
            ds.FieldByName("CODIGOITEM").SetAsInteger(item);
            ds.FieldByName("SALDO").SetAsFloat(saldo);
            ds.Post();
        }
        // Runs after CreateDataSet, when the fields that the columns come from exist.
        ConfigurarGridFields(Gerente());
    }
};

// A consultation of two tabs; the write-offs tab stays empty.
class TConsultaBem : public TnDMPowerParamConsulta {
public:
    using TnDMPowerParamConsulta::TnDMPowerParamConsulta;

protected:
    void CriarParametros() override { npqPowerParam().SetCaption("Consulta do Bem"); }
    // The tabs get their fields here but no rows, so both are hidden until a run finds something.
    // "Encargos" comes first and its widgets carry the suffix aba1, by which the test finds the
    // grid and the totals.
    void DataModuleCreate() override {
        for (const char* caption : {"Encargos", "Baixas"}) {
            TnAbaConsulta& aba = CriarAbaConsulta(caption);
            aba.DataSet().CreateDataSet({{.Name = "MES", .Type = TnFieldType::Text, .DisplayLabel = "Mês"},
                                         {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
            // The total is that of the rows in the tab: 100.5 + 1000.0 shows as "1.100,50".
            aba.Gerente().SetTotais({"VALOR"});
        }
    }
    void Executar() override {
        TnDMPowerParamConsulta::Executar();
        TnClientDataSet& ds = Aba("Encargos")->DataSet();
        // The data set outlives a run, so it is emptied first; otherwise a second run would add
        // its rows to those of the first.
        ds.EmptyDataSet();
        for (auto [mes, valor] : {std::pair{"03/2024", 100.5}, std::pair{"04/2024", 1000.0}}) {
            ds.Append();
            ds.FieldByName("MES").SetAsString(mes);
            ds.FieldByName("VALOR").SetAsFloat(valor);
            ds.Post();
        }
    }
};

// A register whose rows must add up before it may be left.
class TCadFechamento : public TItemTeste {
public:
    using TItemTeste::TItemTeste;
    // The answer the rule gives, switched by the test while the window is open.
    bool Soma = false;
    // Counts the questions, so the test can tell a refusal that asked from a closing that never
    // needed to.
    int Perguntas = 0;
    bool PodeFecharCadastro() override { return Soma; }
    // Reached when PodeFecharCadastro has said no. Returning false keeps the window open, as a
    // person answering that they'll stay.
    bool onCloseQueryEvent() override {
        ++Perguntas;
        return false;
    }
};

// The item register with the closing rule as a detail page.
class TCadComPagina : public TCadTeste {
public:
    using TCadTeste::TCadTeste;

protected:
    void DepoisConfigurar(TnFrmCadastro& form) override {
        TCadTeste::DepoisConfigurar(form);
        // The detail is created by its registered class name, linked to the master by company, and
        // the test finds its page by the caption "Itens".
        CriarDetalhe("TCadFechamento", "CODIGOEMPRESA", "Itens");
        // The text is worked out from the current record when it is asked for. The lambda holds
        // this, so it may be called only while the register lives.
        form.SetInformacao("", [this] { return "Empresa " + nClientDataSet().FieldByName("CODIGOEMPRESA").AsString(); });
    }
};

// Items whose descriptions are classifications, drawn as a tree.
class TCadArvore : public TItemTeste {
public:
    using TItemTeste::TItemTeste;

protected:
    void DepoisConfigurar(TnFrmCadastro& form) override { form.SetArvore({.CampoClassificacao = "DESCRICAO"}); }
};

// Puts the classes above in the context's registry, since modules, detail pages and the register
// behind a grid row are all created from a class name. A presenter takes the place of real windows
// and notes the module it was handed.
class GridServicesTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        AppQt();
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TConsultaItens>("TConsultaItens", app::ClassKind::Process));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TCadFechamento>("TCadFechamento", app::ClassKind::Register));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TCadComPagina>("TCadComPagina", app::ClassKind::Register));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TCadArvore>("TCadArvore", app::ClassKind::Register));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TConsultaBem>("TConsultaBem", app::ClassKind::Process));
        // The context and the interface each need the other, so both links are made before a test
        // creates a module.
        Ctx.SetUI(&qui);
        qui.SetContext(&Ctx);
        // Returning true tells the caller that the module was presented, though no window is
        // opened for it.
        Ctx.SetApresentador([this](TnDataModule& dm, bool) {
            Apresentado = &dm;
            return true;
        });
    }
    void TearDown() override {
        // The presenter captures this fixture, so it is dropped before the base class tears the
        // context's data down.
        Ctx.SetApresentador({});
        RegisterTest::TearDown();
    }
    qt::QtUserInterface qui;
    // Stays null until something is presented. The fixture only looks at the module and doesn't
    // own it.
    TnDataModule* Apresentado = nullptr;
};

TEST_F(GridServicesTest, ManagerColoursCellsAndARowOpensItsRegisterOnIt) {
    InserirItens();
    // A cast to a reference throws when the class isn't of that type, so a wrong registration ends
    // the test here.
    auto& processo = dynamic_cast<TnDMPowerParam&>(Ctx.CriarDM("TConsultaItens"));
    qt::JanelaProcesso janela(processo, qui);
    // The grid's fields are created by the run, so its model can be examined only after this
    // click.
    janela.Botao("actExecutar")->click();
    auto* grade = dynamic_cast<qt::GradeDados*>(janela.Grade());
    ASSERT_NE(grade, nullptr);
    QAbstractItemModel& m = *grade->model();
    ASSERT_EQ(m.columnCount(), 2); // the company is a hidden field
    EXPECT_EQ(Texto(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()), "Item");
    // Row 1 is item 2 with -5.0, the negative balance.
    EXPECT_EQ(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor("#b00020"));
    EXPECT_TRUE(m.data(m.index(1, 1), Qt::FontRole).value<QFont>().bold());
    // An invalid value means that the hook set no colour and the view draws its own.
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::ForegroundRole).isValid()); // only the balance column

    // Ctrl+Enter on the second row: the item register opens on item 2.
    grade->setCurrentIndex(m.index(1, 0));
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    // sendEvent delivers the key before it returns, so the presenter has already been called on
    // the next line. It doesn't take the event over, which may therefore live on the stack.
    QApplication::sendEvent(grade, &ctrlEnter);
    // Null both when nothing was presented and when the module has another type.
    auto* itens = dynamic_cast<TnDMClientDataSet*>(Apresentado);
    ASSERT_NE(itens, nullptr);
    EXPECT_EQ(itens->ClassName(), "TItemTeste");
    EXPECT_EQ(itens->nClientDataSet().FieldByName("CODIGOITEM").AsInteger(), 2);
    janela.Encerrar();
}

TEST_F(GridServicesTest, ConsultationShowsItsTabsWithTotalsAndHidesEmptyOnes) {
    auto& processo = dynamic_cast<TnDMPowerParam&>(Ctx.CriarDM("TConsultaBem"));
    qt::JanelaProcesso janela(processo, qui);
    auto* abas = janela.findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    // The tab widget counts hidden tabs too, so they are filtered out here.
    auto visiveis = [&] {
        QStringList out;
        for (int i = 0; i < abas->count(); ++i)
            if (abas->isTabVisible(i)) out << abas->tabText(i);
        return out;
    };
    EXPECT_EQ(visiveis(), (QStringList{"Mensagens"})); // nothing found yet
    janela.Botao("actExecutar")->click();
    // "Baixas" has no rows after the run either and stays hidden.
    EXPECT_EQ(visiveis(), (QStringList{"Mensagens", "Encargos"}));
    auto* totais = janela.findChild<QLabel*>("Totaisaba1");
    ASSERT_NE(totais, nullptr);
    EXPECT_EQ(Texto(totais->text()), "Valor: 1.100,50");
    auto* grade = dynamic_cast<qt::GradeDados*>(janela.findChild<QWidget*>("dbgaba1"));
    ASSERT_NE(grade, nullptr);
    // Besides showing the tab, the run brings it to the front: the current page is the one that
    // holds this grid.
    EXPECT_TRUE(abas->currentWidget()->isAncestorOf(grade));
    EXPECT_EQ(grade->model()->rowCount(), 2);
    janela.Encerrar();
}

TEST_F(GridServicesTest, ProcessWindowClosesAfterARunThatEndedWell) {
    auto& processo = dynamic_cast<TnDMPowerParam&>(Ctx.CriarDM("TConsultaItens"));
    processo.SetFecharDepoisExecutar(true);
    QDialog dialog;
    // The dialog is the parent and deletes the window, so there is no delete here.
    auto* janela = new qt::JanelaProcesso(processo, qui, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(janela);
    dialog.show();
    janela->Botao("actExecutar")->click();
    // Lets a closing left to the event loop take place before the check.
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    // The dialog is hidden but not destroyed, so the window inside it is still valid.
    janela->Encerrar();
}

TEST_F(GridServicesTest, DialogPanelTakesTypedValuesAndItsCheckKeepsItOpen) {
    class TDlgPeriodo : public TnFrmDlgScrollBox {
    public:
        using TnFrmDlgScrollBox::TnFrmDlgScrollBox;

    protected:
        void DoCloseQuery() override {
            // The exception carries the parameter's alias, which puts the message on that field;
            // the test reads it back from the panel. 12 passes and 13 is refused.
            if (GetParams().Param("pMeses").AsInteger() > 12) throw EnParam("pMeses", "No máximo 12 meses");
        }
    };
    TDlgPeriodo dlg("Período");
    // Required and without a default, so the dialog can't be confirmed until the test types a
    // month.
    dlg.AddParam({.Alias = "pInicio", .Caption = "Início", .Kind = TnParamKind::MesAno, .Required = true});
    dlg.AddParam({.Alias = "pMeses", .Caption = "Meses", .Kind = TnParamKind::Inteiro, .Default = "6"});
    // Comes after both AddParam calls, when the parameters to be drawn are known.
    dlg.DisplayParamsMake();
    QString recusa;
    // Runs inside ShowModal. The refused and the accepted try share one dialog, which shows that
    // the failed check left it open.
    qui.SetResponder([&](QDialog& d) {
        auto* painel = dynamic_cast<qt::PainelParametros*>(d.findChild<QWidget*>("pnlParametros"));
        ASSERT_NE(painel, nullptr);
        EXPECT_EQ(Texto(d.findChild<QLineEdit*>("pMeses")->text()), "6"); // the default
        d.findChild<QLineEdit*>("pInicio")->setText("02/2024");
        d.findChild<QLineEdit*>("pMeses")->setText("13");
        d.findChild<QPushButton*>("btnOK")->click();
        // Kept before the value is corrected, while the refusal is still on the field.
        recusa = painel->Erro("pMeses");
        d.findChild<QLineEdit*>("pMeses")->setText("12");
        d.findChild<QPushButton*>("btnOK")->click();
    });
    ASSERT_TRUE(qui.ShowModal(dlg));
    EXPECT_EQ(Texto(recusa), "No máximo 12 meses");
    // A month is held as its first day, so "02/2024" reads back as 1 February 2024.
    EXPECT_EQ(dlg.GetParams().Param("pInicio").AsDate(), Date::FromYMD(2024, 2, 1));
    EXPECT_EQ(dlg.GetParams().Param("pMeses").AsInteger(), 12);

    qui.SetResponder([](QDialog& d) { d.findChild<QPushButton*>("btnCancelar")->click(); });
    // The same dialog object is shown again; cancelling gives false although it was confirmed
    // before.
    EXPECT_FALSE(qui.ShowModal(dlg));
}

TEST_F(GridServicesTest, APageThatMayNotBeLeftAsksAndKeepsTheWindowOpen) {
    InserirCfg(1);
    InserirItens();
    auto& cadastro = dynamic_cast<TnDMClientDataSet&>(Ctx.CriarDM("TCadComPagina"));
    qt::JanelaRegistro janela(cadastro, qui);
    QLabel* info = janela.Informacao();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Texto(info->text()), "Empresa 1");
    qt::JanelaRegistro* pagina = janela.Detalhe("Itens");
    ASSERT_NE(pagina, nullptr);
    // The rule sits in the page's own register, not in the master, so it is reached through the
    // page's form.
    auto& regra = dynamic_cast<TCadFechamento&>(pagina->Form().Cadastro());
    // Soma is false, so the page is asked once and answers no. The window stays open and moves to
    // the page that held it back.
    EXPECT_FALSE(janela.PodeFechar());
    EXPECT_EQ(regra.Perguntas, 1);
    EXPECT_EQ(janela.Paginas()->currentWidget(), pagina);
    regra.Soma = true;
    EXPECT_TRUE(janela.PodeFechar());
    // With Soma true the rule is met without a question, so the count is still 1.
    EXPECT_EQ(regra.Perguntas, 1);
    janela.Encerrar();
}

TEST_F(GridServicesTest, ClassificationRegisterShowsItsTreeAndANodeMovesToItsRow) {
    int codigo = 0;
    // Inserted out of order, with codes 1 to 6. Text order would also put "1.10" before "1.2", so
    // the tree can be right neither by insertion order nor by plain text.
    for (const char* classif : {"2", "1.10", "1", "1.2", "1.2.1", "3.1"})
        Db().ExecutarSQLDireto("INSERT INTO ITEMTESTE VALUES (1, :C, :D)", {{"C", ++codigo}, {"D", classif}});
    auto& cadastro = dynamic_cast<TnDMClientDataSet&>(Ctx.CriarDM("TCadArvore"));
    qt::JanelaRegistro janela(cadastro, qui);
    QTreeWidget* arvore = janela.Arvore();
    ASSERT_NE(arvore, nullptr);
    QStringList raizes;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i) raizes << arvore->topLevelItem(i)->text(0);
    // "3.1" has no "3": it stands at the top.
    EXPECT_EQ(raizes, (QStringList{"1", "2", "3.1"}));
    QTreeWidgetItem* um = arvore->topLevelItem(0);
    // Direct children only: "1.2.1" hangs under "1.2" and isn't counted.
    ASSERT_EQ(um->childCount(), 2);
    EXPECT_EQ(Texto(um->child(0)->text(0)), "1.2"); // levels compare as numbers
    EXPECT_EQ(Texto(um->child(1)->text(0)), "1.10");
    EXPECT_EQ(Texto(um->child(0)->child(0)->text(0)), "1.2.1");

    // Choosing a node moves the data set to its row, and the grid has to follow.
    arvore->setCurrentItem(um->child(1));
    EXPECT_EQ(cadastro.nClientDataSet().FieldByName("DESCRICAO").AsString(), "1.10");
    const QModelIndex atual = janela.Grade()->currentIndex();
    // A grid row need not be the data row of the same number, so LinhaDados translates it. It
    // counts from 0 and RecNo from 1, hence the added one.
    EXPECT_EQ(janela.Grade()->LinhaDados(atual.row()) + 1, cadastro.nClientDataSet().RecNo());
    janela.Encerrar();
}

} // namespace
} // namespace kestro::test
