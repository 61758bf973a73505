// Pictures of the windows, saved under the build folder so a person can look at them.
#include "QtTestApp.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace kestro::test {
using namespace kestro::app;

namespace {

// A small report process made up for the pictures. It sets up its own parameters, result rows and
// message tree with fixed data, so each run fills both the parameter page and the result page with
// the same content. The test reaches it through the menu, by the class name it is registered
// under.
class TRelacaoTela : public TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;
    static void GerarPrincAction(ActionList& list, const ModuleSet&, Context&) {
        // The action is later looked up as "actTRelacaoTela", the class name with "act" in front,
        // so this text, the registered name and that lookup have to change together.
        TnAction& a = list.Add("TRelacaoTela");
        a.Category = "02 Relatórios";
        a.Caption = "Relação de Bens";
    }

protected:
    // The parameters differ in kind so the picture shows many sorts of editor. The required ones,
    // company and initial period, carry defaults, which lets the test press the run button without
    // typing anything.
    void CriarParametros() override {
        TnpqPowerParam& p = npqPowerParam();
        p.SetCaption("Relação de Bens");
        p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Default = "1",
                    .Required = true});
        p.AddParam({.Alias = "pEstabs", .Caption = "Estabelecimentos", .Kind = TnParamKind::Estab, .Multiple = true});
        p.AddParam({.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
                    .Default = "01/2024", .Required = true});
        p.AddParam({.Alias = "pDataBase", .Caption = "Data Base", .Kind = TnParamKind::Data, .Default = "31/01/2024"});
        // Items are caption=value pairs parted by semicolons, and Default names the value: "2"
        // starts the box on Linear.
        p.AddParam({.Alias = "pTipo", .Caption = "Tipo de Encargo", .Kind = TnParamKind::Combo,
                    .Items = "Nenhum=1;Linear=2", .Default = "2"});
        p.AddParam({.Alias = "pLancamentos", .Caption = "Lançamentos", .Kind = TnParamKind::CheckList,
                    .Items = "Normal=LN;Fiscal=LF;Societário=LS", .Default = "LN"});
        p.AddParam({.Alias = "pResumido", .Caption = "Resumido", .Kind = TnParamKind::SimNao});
        p.AddParam({.Alias = "pArquivo", .Caption = "Arquivo de Saída", .Kind = TnParamKind::ArquivoSalvar,
                    .Filter = "Arquivo Texto(*.txt)|*.txt|Todos|*.*"});
        // The name must match the VALOR field that Executar creates. With the three rows below,
        // the column adds up to 12345.67 x (1 + 2 + 3) = 74074.02.
        SetColunasTotal({"VALOR"});
    }
    void Executar() override {
        TnDMPowerParamGrid::Executar();
        TnClientDataSet& ds = nClientDataSet();
        // The fields have to exist before the first Append, since the loop looks each one up by
        // name.
        ds.CreateDataSet({{.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Bem"},
                          {.Name = "DESCRICAO", .Type = TnFieldType::Text, .DisplayLabel = "Descrição"},
                          {.Name = "DATAAQUISICAO", .Type = TnFieldType::Date, .DisplayLabel = "Aquisição"},
                          {.Name = "VALOR", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
        const char* names[] = {"Torno mecânico", "Empilhadeira", "Computador"};
        for (int i = 0; i < 3; ++i) {
            ds.Append();
            ds.FieldByName("CODIGOBEM").SetAsInteger(i + 1);
            ds.FieldByName("DESCRICAO").SetAsString(names[i]);
            // The loop index moves the month: rows 1 to 3 get 15 January, 15 February and 15 March
            // 2023.
            ds.FieldByName("DATAAQUISICAO").SetAsDate(Date::FromYMD(2023, i + 1, 15));
            ds.FieldByName("VALOR").SetAsFloat(12345.67 * (i + 1));
            ds.Post();
        }
        // The returned node serves as parent for later messages. The title gets three children and
        // the inconsistency hangs one level deeper, under the warning, so the picture shows
        // nesting as well as five message types.
        TnMsgNode* title = MsgTree(ntMsgInformacao, "Empresa 1 - INDÚSTRIA EXEMPLO");
        MsgTree(ntMsgConfirmacao, "3 bens relacionados", title);
        TnMsgNode* warn = MsgTree(ntMsgAviso, "Bem 2 sem centro de custo", title);
        MsgTree(ntMsgInconsistencia, "Conta 1.2.3 sem taxa", warn);
        MsgTree(ntMsgErro, "Bem 3: data de baixa anterior à aquisição", title);
    }
};

class TMenuFoto : public MenuModel {
public:
    using MenuModel::MenuModel;
    void CriarBtnToolBar() override { CriarToolButtonMain("TRelacaoTela", "Relação", false, "Relação de Bens"); }
};

// The assertion is fatal only for this helper: if saving fails, the helper returns and the calling
// test goes on with its next step, already marked as failed.
void Salvar(QWidget& widget, const char* name) {
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString file = dir + "/" + name;
    ASSERT_TRUE(widget.grab().save(file)) << Texto(file);
}

} // namespace

TEST(Screenshot, MainWindowAndProcessAfterARun) {
    // Qt needs its application object before any widget is made, so this comes ahead of the
    // window.
    AppQt();
    Context ctx;
    // Registration must come before Montar, because the menu's actions are built from the
    // registered classes.
    ctx.Classes().nRegisterClass(MakeClassInfo<TRelacaoTela>("TRelacaoTela", ClassKind::Process));
    ctx.GetGlobals().SetUsuario(1, "ANA");
    ctx.GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    ctx.GetGlobals().SetExternalVar("gCodigoEstab", "2");
    TMenuFoto menu(ctx);
    menu.Montar();
    qt::QtUserInterface ui;
    ctx.SetUI(&ui);
    qt::JanelaPrincipal window(ctx, menu, ui, "PAT - Dravik");
    window.resize(1100, 760);
    window.show();
    Salvar(window, "janela_principal.png");

    window.Executar(*ctx.Actions().FindByName("actTRelacaoTela"));
    ASSERT_EQ(window.Area().subWindowList().size(), 1);
    auto* process = dynamic_cast<qt::JanelaProcesso*>(window.Area().subWindowList()[0]->widget());
    ASSERT_NE(process, nullptr);
    process->Botao("actExecutar")->click();
    // Pending layout and paint events are handled before the grab, so the picture shows the window
    // after the run.
    QApplication::processEvents();
    Salvar(window, "janela_processo.png");
    auto* tabs = process->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    Salvar(window, "janela_processo_resultado.png");

    // Closing the window ends the process, after its window's parts let go of it.
    window.Area().subWindowList()[0]->close();
    // Plain processEvents does not carry out deferred deletions posted outside a running event
    // loop, so they are sent explicitly. Otherwise the closed window could still hold the process
    // when the check below counts the open instances.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(ctx.Classes().OpenInstances("TRelacaoTela").empty());
}

} // namespace kestro::test
