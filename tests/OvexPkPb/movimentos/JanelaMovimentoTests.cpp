// The main road of the asset's movements in the program's window: the register on screen, its
// "Baixar Bem" button, the process's window filled and run, the database checked; then the same
// for "Cancelar Baixa", which gives back the asset as it was.
#include "pack/movimentos/MovimentosFixture.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/Estilo.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/MenuModel.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/process/DMPowerParam.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ovex::test {
namespace {

// Builds the one QApplication on the first call and hands the same object back afterwards. Qt
// allows a single application object per process and needs it before any widget exists, so the
// tests share it and nothing deletes it.
QApplication& AppQt() {
    // Static because QApplication takes argc by reference and goes on using it, with argv, for as
    // long as it lives.
    static int argc = 1;
    static char name[] = "OvexPkPb_janela_tests";
    static char* argv[] = {name, nullptr};
    // The lambda runs once, so the style is already applied when the first window is built.
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        kestro::qt::AplicarEstilo(*a);
        return a;
    }();
    return *app;
}

// Goes through UTF-8 so that accented text can be compared with the literals of this source and is
// readable in a failure message.
std::string Texto(const QString& s) {
    return s.toUtf8().toStdString();
}

class JanelaMovimento : public MovimentosFixture {
protected:
    // The order matters: the application exists before any widget, the globals and plugins are in
    // place before the menu is assembled, and the main window is handed the finished menu.
    void SetUp() override {
        AppQt();
        MovimentosFixture::SetUp();
        // The context receives a pointer to a member of this fixture, so the registry has to live
        // as long as the context may evaluate expressions.
        Ctx().SetExpressoes(&FFuncoes);
        Ctx().GetGlobals().SetUsuario(1, "ANA");
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        Ctx().GetGlobals().SetExternalVar("gCodigoEstab", "1");
        pack::ControlePat(Ctx()).SetCodigoEmpresa(1);
        // A plugin that fails to load ends SetUp here with the loader's list of failures.
        // GoogleTest then skips the test body but still runs TearDown, where resetting the empty
        // pointers does nothing.
        for (const char* plugin : {OVEX_PK_PLUGIN, OVEX_PKPB_PLUGIN})
            ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin))
                << testing::PrintToString(Ctx().Plugins().Falhas());
        FMenu = std::make_unique<kestro::app::MenuModel>(Ctx());
        FMenu->Montar();
        FJanela = std::make_unique<kestro::qt::JanelaPrincipal>(Ctx(), *FMenu, FUi, "Kalvara - Dravik");
        FJanela->resize(1024, 700);
        FJanela->show();
    }
    // Undoes SetUp backwards. The windows go before the menu and data modules they were built on,
    // and the modules go before their plugins are unloaded, because a class's code, its destructor
    // included, leaves memory with its library.
    void TearDown() override {
        FJanela.reset();
        FMenu.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        MovimentosFixture::TearDown();
    }

    // Presents the asset register inside the main window and returns its widget. It takes the
    // subwindow at position 0, so call it before any other window has been opened in the area.
    kestro::qt::JanelaRegistro& AbrirCadastroBem() {
        kestro::TnDataModule& cadastro = Ctx().CriarDM("TOvexDMPATBEM");
        EXPECT_TRUE(Ctx().Apresentar(cadastro, false));
        auto* janela =
            dynamic_cast<kestro::qt::JanelaRegistro*>(FJanela->Area().subWindowList().at(0)->widget());
        EXPECT_NE(janela, nullptr);
        return *janela;
    }

    // Fills the process window shown as a dialog as a person would, runs it, keeps its picture and
    // its message lines.
    void Responder(const std::function<void(kestro::qt::JanelaProcesso&)>& preencher, const char* foto) {
        // Captures by value because the dialog appears after Responder has returned. The picture's
        // name is kept as a bare pointer, so pass a string literal. The responder stays in force
        // until another one replaces it.
        FUi.SetResponder([this, preencher, foto](QDialog& d) {
            auto* processo = d.findChild<kestro::qt::JanelaProcesso*>();
            // An ASSERT here leaves just the lambda, not the test. The test notices through its
            // own check of FLinhas, which then lacks the expected message.
            ASSERT_NE(processo, nullptr);
            preencher(*processo);
            // The message tree is read on the next lines, so the process must have finished by the
            // time click() returns.
            processo->Botao("actExecutar")->click();
            // Cleared when a process runs, not when a responder is set. If a window failed to
            // open, the previous message would remain, which is why consecutive steps of a test
            // expect different texts.
            FLinhas.clear();
            // The iterator also walks nested items, so a test that expects a single line proves
            // that the process wrote exactly one message.
            for (QTreeWidgetItemIterator it(processo->findChild<QTreeWidget*>()); *it; ++it)
                FLinhas.push_back(Texto((*it)->text(0)));
            // The picture is taken after the run, so it shows the filled parameters together with
            // the resulting messages. mkpath also succeeds when the directory already exists.
            const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
            QDir().mkpath(dir);
            d.resize(1024, 700);
            EXPECT_TRUE(d.grab().save(dir + "/" + foto));
        });
    }
    // Puts a value in a parameter's control and then announces that editing ended. Setting the
    // value from code does not emit editingFinished, so without the explicit signal the panel
    // would not be told as it is when a person leaves the field.
    static void Digitar(kestro::qt::JanelaProcesso& j, const char* alias, const QString& texto) {
        // A company or branch is picked in a number box.
        if (auto* spin = dynamic_cast<QSpinBox*>(j.Painel().Editor(alias)->Controle())) {
            // Text that is not a number becomes 0 in toInt, and the box limits the value to its
            // own range.
            spin->setValue(texto.toInt());
            emit spin->editingFinished();
            return;
        }
        auto* edit = dynamic_cast<QLineEdit*>(j.Painel().Editor(alias)->Controle());
        // Returns from this helper alone. The failure is recorded under the parameter's alias, but
        // the caller carries on with its next field.
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
    // Picks an option by the text a person sees, not by its stored code. findText gives -1 when
    // the text is absent, which the check on the index turns into a failure naming that text.
    static void Escolher(kestro::qt::JanelaProcesso& j, const char* alias, const QString& texto) {
        auto* combo = dynamic_cast<QComboBox*>(j.Painel().Editor(alias)->Controle());
        ASSERT_NE(combo, nullptr) << alias;
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << Texto(texto);
        combo->setCurrentIndex(i);
        // Qt emits activated for a person's choice and not for setCurrentIndex, so it is sent by
        // hand.
        emit combo->activated(i);
    }

    // Members are destroyed in reverse order, so the window and the menu would go before the
    // interface and the function registry even without the resets in TearDown.
    kestro::expr::FunctionRegistry FFuncoes;
    kestro::qt::QtUserInterface FUi;
    std::unique_ptr<kestro::app::MenuModel> FMenu;
    std::unique_ptr<kestro::qt::JanelaPrincipal> FJanela;
    // First-column texts of the messages left by the latest process run, in tree order.
    std::vector<std::string> FLinhas;
};

TEST_F(JanelaMovimento, BaixarOBemPelaJanelaDoCadastroECancelar) {
    const auto bem = BemFiscal();
    // Taken before anything is touched. The last line of the test compares with it to prove that
    // cancelling restores the asset.
    const std::string antes = Foto(bem);
    kestro::qt::JanelaRegistro& cadastro = AbrirCadastroBem();

    // The responder has to be set before the button is clicked: the click opens the dialog, and
    // the messages are checked as soon as it returns.
    Responder(
        [](kestro::qt::JanelaProcesso& j) {
            EXPECT_EQ(Texto(j.windowTitle()), "Baixar Bem");
            // The option chosen by its label is stored as a code: "Venda" here is read back below
            // as TIPOBAIXA 3.
            Escolher(j, "pTipoBaixa", "Venda");
            Digitar(j, "pDataBaixa", "20/06/2024");
            auto* sumaria = dynamic_cast<QPlainTextEdit*>(j.Painel().Editor("pSumaria")->Controle());
            ASSERT_NE(sumaria, nullptr);
            // The accented remark checks that text survives the way from the widget to the
            // database and back.
            sumaria->setPlainText(QString::fromUtf8("Venda à Metalúrgica Ribeira"));
        },
        "baixar_bem.png");
    QPushButton* baixar = cadastro.BotaoExtra("actBaixarBem");
    ASSERT_NE(baixar, nullptr);
    baixar->click();
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Baixa realizada com sucesso!"});
    // The asset itself must change too: its situation becomes 2, dated with the day typed in the
    // window and not with today's. D takes day, month and year here.
    auto situacao =
        Db().ExecutarSQL("select SITUACAO, DATASITUACAO from PATBEM where CODIGOBEM = :B", {{"B", bem}});
    EXPECT_EQ(situacao->Field(0).AsInteger(), 2);
    EXPECT_EQ(situacao->Field(1).AsDate(), D(20, 6, 2024));
    // Write-offs hang on the asset's ledger account rows and not on the asset, hence the join. One
    // record means that a single account row was written off.
    auto baixa = Db().ExecutarSQL("select B.CODIGOCONTROLEBAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, "
                                  "B.SUMARIABAIXA from PATBAIXABEMCONTACONTABIL "
                                  "B join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
                                  "B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :B",
                                  {{"B", bem}});
    ASSERT_EQ(baixa->RecordCount(), 1);
    // The responder typed neither a quantity nor a value, so 10 and 1200 have to come from the
    // process itself.
    EXPECT_DOUBLE_EQ(baixa->Field(1).AsFloat(), 10);
    EXPECT_DOUBLE_EQ(baixa->Field(2).AsFloat(), 1200);
    EXPECT_EQ(baixa->Field(3).AsInteger(), 3);
    EXPECT_EQ(baixa->Field(4).AsString(), "Venda à Metalúrgica Ribeira");
    // The operation's code is generated by the write-off, so it is read from the stored row to be
    // typed into the cancellation window.
    const QString operacao = QString::number(baixa->Field(0).AsInteger());

    Responder(
        [operacao](kestro::qt::JanelaProcesso& j) {
            EXPECT_EQ(Texto(j.windowTitle()), "Cancelar Baixa Bem");
            Digitar(j, "pCodigoControleBaixa", operacao);
        },
        "cancelar_baixa.png");
    cadastro.BotaoExtra("actCancelarBaixa")->click();
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Baixa cancelada com sucesso!"});
    EXPECT_EQ(Foto(bem), antes);
}

// The write-off cancellation's lookup lists only the operations of the asset on the panel, newest
// first: the person picks the latest one there (no code typed) and the cancellation undoes it.
TEST_F(JanelaMovimento, CancelarBaixaEscolhendoAOperacaoNaConsulta) {
    // Two assets are needed to show that the lookup filters. The other asset's write-off, of
    // 20/07/2024, is recorded last, so an unfiltered list ordered newest first would put it on
    // top.
    const auto bem = BemFiscal();
    const auto outro = BemFiscal();
    pack::TOvexServicosBaixa baixas(Ctx());
    const auto primeira = baixas.EfetuarBaixa(bem, {3, D(10, 2, 2024), 2, 2, 0, "Primeira"}, 0);
    const auto segunda = baixas.EfetuarBaixa(bem, {3, D(20, 6, 2024), 2, 3, 0, "Segunda"}, 0);
    baixas.EfetuarBaixa(outro, {2, D(20, 7, 2024), 1, 0, 0, "De outro bem"}, 0);
    kestro::qt::JanelaRegistro& cadastro = AbrirCadastroBem();
    // The cancellation is offered for the asset the register stands on, so the test must not go on
    // if it opened on the other one.
    ASSERT_EQ(cadastro.Form().Cadastro().nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), bem);

    std::vector<std::string> oferecidas;
    // One responder answers two dialogs. It is called for the process window, whose lookup button
    // opens a second dialog, and so runs again, nested, before that click returns. The lookup is
    // tried first and leaves early; otherwise the dialog is taken as the process window.
    FUi.SetResponder([&](QDialog& d) {
        // The lookup, opened from the operation's button inside the process window.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (auto* lookup = dynamic_cast<kestro::qt::JanelaRegistro*>(w)) {
                // The operation column is found by its heading, so the check does not depend on
                // column positions. Codes are collected from the top row down, which lets the test
                // verify the order as well.
                QAbstractItemModel* m = lookup->Grade()->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (Texto(m->headerData(c, Qt::Horizontal).toString()) == "Operação")
                            oferecidas.push_back(Texto(m->index(r, c).data().toString()));
                const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
                QDir().mkpath(dir);
                d.resize(1024, 700);
                EXPECT_TRUE(d.grab().save(dir + "/cancelar_baixa_consulta.png"));
                // Row 0 is the newest operation, the one the test expects to be cancelled.
                lookup->Grade()->selectRow(0);
                d.findChild<QPushButton*>("btnSelecionar")->click();
                return;
            }
        auto* processo = d.findChild<kestro::qt::JanelaProcesso*>();
        ASSERT_NE(processo, nullptr);
        kestro::qt::EditorParametro* editor = processo->Painel().Editor("pCodigoControleBaixa");
        ASSERT_NE(editor, nullptr);
        auto* botao = editor->findChild<QToolButton*>();
        ASSERT_NE(botao, nullptr);
        // Returns once the nested call has chosen a row, so the editor can be read on the next
        // line.
        botao->click();
        EXPECT_EQ(Texto(dynamic_cast<QLineEdit*>(editor->Controle())->text()), std::to_string(segunda));
        processo->Botao("actExecutar")->click();
        FLinhas.clear();
        for (QTreeWidgetItemIterator it(processo->findChild<QTreeWidget*>()); *it; ++it)
            FLinhas.push_back(Texto((*it)->text(0)));
    });
    cadastro.BotaoExtra("actCancelarBaixa")->click();
    // Checks content and order at once: the second write-off, then the first, and nothing from the
    // other asset.
    EXPECT_EQ(oferecidas, (std::vector<std::string>{std::to_string(segunda), std::to_string(primeira)}));
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Baixa cancelada com sucesso!"});
    // Cancelling the second write-off removes its operation record and leaves the first one
    // standing.
    auto restantes = Db().ExecutarSQL("select CODIGOCONTROLEOPERACAO from PATCONTROLEOPERACAO where CODIGOBEM = :B",
                                      {{"B", bem}});
    ASSERT_EQ(restantes->RecordCount(), 1);
    EXPECT_EQ(restantes->Field(0).AsInteger(), primeira);
    // The other asset keeps its single operation.
    EXPECT_EQ(Db().ExecutarSQL("select count(*) from PATCONTROLEOPERACAO where CODIGOBEM = :B", {{"B", outro}})
                  ->Field(0)
                  .AsInteger(),
              1);
}

// The register's consultation buttons open their windows on the asset: the charges over their
// books (empty books' tabs hidden, write-offs in red, totals below), then the write-offs and the
// transfers of the asset.
TEST_F(JanelaMovimento, ConsultasDoBemPelaJanelaDoCadastro) {
    // The history is made through the services, not the windows: a transfer on 15/03/2024 and a
    // write-off on 20/06/2024, so that each consultation has something to show.
    const auto bem = BemFiscal();
    pack::TOvexServicosTransferencia(Ctx()).EFetuarTranferencia(bem, {D(15, 3, 2024), 2});
    pack::TOvexServicosBaixa(Ctx()).EfetuarBaixa(bem, {3, D(20, 6, 2024), 1, 0, 0, "Venda"}, 0);
    kestro::qt::JanelaRegistro& cadastro = AbrirCadastroBem();
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // Clicks a register button, lets pending events build the window, and takes the active
    // subwindow as the new one. The events run again after maximizing so that the picture shows
    // the final layout. The reference is good while that window stays open.
    const auto abrir = [&](const char* botao, const char* foto) -> QWidget& {
        cadastro.BotaoExtra(botao)->click();
        QApplication::processEvents();
        QWidget* janela = FJanela->Area().activeSubWindow()->widget();
        FJanela->Area().activeSubWindow()->showMaximized();
        QApplication::processEvents();
        EXPECT_TRUE(FJanela->grab().save(dir + "/" + foto));
        return *janela;
    };
    // Hidden tabs still count in count(), so each one is asked whether it is visible.
    const auto abas = [](QWidget& janela) {
        QStringList visiveis;
        auto* tabs = janela.findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) visiveis << tabs->tabText(i);
        return visiveis;
    };
    // Reads a cell straight from the grid's model. With Qt::ForegroundRole it returns the text
    // colour, an invalid value when the row has none of its own.
    const auto celula = [](QWidget& janela, const char* grade, int linha, int coluna,
                           int papel = Qt::DisplayRole) {
        auto* g = janela.findChild<QTableView*>(grade);
        EXPECT_NE(g, nullptr) << grade;
        return g->model()->data(g->model()->index(linha, coluna), papel);
    };

    QWidget& encargos = abrir("actExibirConsultaEncargos", "consulta_encargos.png");
    EXPECT_EQ(abas(encargos), (QStringList{"Mensagens", "Fiscal"}));
    auto* fiscal = encargos.findChild<QTableView*>("nDBGridContaContabil");
    ASSERT_NE(fiscal, nullptr);
    // The write-off is the latest event, so it is looked for in the last row.
    const int linhas = fiscal->model()->rowCount();
    EXPECT_EQ(Texto(celula(encargos, "nDBGridContaContabil", linhas - 1, 0).toString()), "Baixa por Venda");
    // The write-off row carries its own colour and the first row does not. The test checks that a
    // colour is present, not which one.
    EXPECT_TRUE(celula(encargos, "nDBGridContaContabil", linhas - 1, 0, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(celula(encargos, "nDBGridContaContabil", 0, 0, Qt::ForegroundRole).isValid());
    EXPECT_EQ(Texto(celula(encargos, "nDBGridTotContaContabil", 2, 0).toString()), "Saldo a Apropriar");

    QWidget& baixas = abrir("actExibirConsultaBaixas", "consulta_baixas.png");
    EXPECT_EQ(abas(baixas), (QStringList{"Mensagens", "Baixa"}));
    EXPECT_EQ(Texto(celula(baixas, "nDBGridContaContabil", 0, 1).toString()), "Baixa por Venda");

    QWidget& transferencias = abrir("actExibirConsultaTransferencias", "consulta_transferencias.png");
    EXPECT_EQ(abas(transferencias), (QStringList{"Mensagens", "Transferências"}));
    EXPECT_EQ(Texto(celula(transferencias, "nDBGridContaContabil", 0, 0).toString()), "15/03/2024");
    EXPECT_EQ(Texto(celula(transferencias, "nDBGridContaContabil", 0, 1).toString()), "2"); // destination branch

    // The write-off cancelled from the register: the open windows read the asset again.
    const QString operacao = QString::number(
        Db().ExecutarSQL("select max(CODIGOCONTROLEOPERACAO) from PATCONTROLEOPERACAO where CODIGOBEM = :B and "
                         "TIPOOPERACAO = 1",
                         {{"B", bem}})
            ->Field(0)
            .AsInteger());
    // The code typed here comes from a query limited to TIPOOPERACAO 1, because this asset also
    // has a transfer among its operations.
    Responder([operacao](kestro::qt::JanelaProcesso& j) { Digitar(j, "pCodigoControleBaixa", operacao); },
              "cancelar_baixa_com_consultas.png");
    cadastro.BotaoExtra("actCancelarBaixa")->click();
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Baixa cancelada com sucesso!"});
    // Gives the open consultations the chance to process their refresh before their grids are
    // read.
    QApplication::processEvents();
    // The asset had one write-off, so its list must now be empty.
    EXPECT_EQ(baixas.findChild<QTableView*>("nDBGridContaContabil")->model()->rowCount(), 0);
    // The row count is read again because the refresh may have changed it; the earlier one could
    // point past the end or at another row.
    const int depois = fiscal->model()->rowCount();
    EXPECT_NE(Texto(celula(encargos, "nDBGridContaContabil", depois - 1, 0).toString()), "Baixa por Venda");

    // An asset without transfers: the message, and no window.
    const auto outro = BemFiscal();
    // This asset was created after the register loaded its rows, so the dataset must be refreshed
    // before Locate can find it.
    cadastro.Form().Cadastro().Refresh(1);
    ASSERT_TRUE(cadastro.Form().Cadastro().nClientDataSet().Locate("CODIGOBEM", kestro::Value(outro)));
    std::vector<std::string> avisos;
    // Routes the context's messages to the window interface, so that the refusal arrives at the
    // responder as a QMessageBox. It is undone at the end of the test.
    Ctx().SetUI(&FUi);
    FUi.SetResponder([&](QDialog& d) {
        if (auto* box = dynamic_cast<QMessageBox*>(&d)) avisos.push_back(Texto(box->text()));
        d.accept();
    });
    // Counted before the click. With 4 windows open, for example, 3 must remain.
    const auto janelas = FJanela->Area().subWindowList().size();
    cadastro.BotaoExtra("actExibirConsultaTransferencias")->click();
    QApplication::processEvents();
    EXPECT_EQ(avisos, std::vector<std::string>{"O bem não possui transferências"});
    EXPECT_EQ(FJanela->Area().subWindowList().size(), janelas - 1); // the earlier asset's window went too
    Ctx().SetUI(nullptr);
}

// A transfer from the register's window, then its cancellation; and the batch transfer from its
// own window, as the menu opens it.
TEST_F(JanelaMovimento, TransferirPelaJanelaCancelarETransferirEmLote) {
    const auto bem = BemFiscal();
    const std::string antes = Foto(bem);
    kestro::qt::JanelaRegistro& cadastro = AbrirCadastroBem();
    Responder(
        [](kestro::qt::JanelaProcesso& j) {
            EXPECT_EQ(Texto(j.windowTitle()), "Transferir Bem");
            // Account 1020 goes into a text box and branch 2 into a number box; Digitar tells them
            // apart by the control it finds.
            Digitar(j, "pDataTransferencia", "15/03/2024");
            Digitar(j, "pCodigoEstab", "2");
            Digitar(j, "pContaCTB", "1020");
        },
        "transferir_bem.png");
    cadastro.BotaoExtra("actTransferirBem")->click();
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Transferido com sucesso."});
    // A null DATAFINAL marks the account row in force. After the transfer there must be exactly
    // one, with the new branch and account, starting on the transfer date.
    auto atual = Db().ExecutarSQL("select CODIGOESTAB, CONTACTB, DATAINICIAL from PATBEMCONTACONTABIL where "
                                  "CODIGOBEM = :B and DATAFINAL is null",
                                  {{"B", bem}});
    ASSERT_EQ(atual->RecordCount(), 1);
    EXPECT_EQ(atual->Field(0).AsInteger(), 2);
    EXPECT_EQ(atual->Field(1).AsInteger(), 1020);
    EXPECT_EQ(atual->Field(2).AsDate(), D(15, 3, 2024));
    // The highest code is enough here, because the transfer is the asset's one operation so far.
    const QString operacao = QString::number(
        Db().ExecutarSQL("select max(CODIGOCONTROLEOPERACAO) from PATCONTROLEOPERACAO where CODIGOBEM = :B",
                         {{"B", bem}})
            ->Field(0)
            .AsInteger());
    // Despite its name, the parameter takes the code of the transfer's operation in this window.
    Responder([operacao](kestro::qt::JanelaProcesso& j) { Digitar(j, "pCodigoControleBaixa", operacao); },
              "cancelar_transferencia.png");
    cadastro.BotaoExtra("actCancelarTransferencia")->click();
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Cancelado com sucesso!"});
    EXPECT_EQ(Foto(bem), antes);

    const auto outro = BemFiscal();
    // No register button is involved: the batch process is created by class name and presented
    // directly.
    auto lote = kestro::CriarProcessoNovo(Ctx(), "TOvexDPTransferirPatBemLote");
    Responder(
        [&](kestro::qt::JanelaProcesso& j) {
            EXPECT_EQ(Texto(j.windowTitle()), "Transferências e Baixas do Patrimonial");
            Digitar(j, "pCodigoEstab", "3");
            Digitar(j, "pDataTransferencia", "15/03/2024");
            // The assets go in one field, separated by semicolons: codes 7 and 8 would be typed as
            // "7;8".
            Digitar(j, "pCodigoBem",
                    QString::fromStdString(std::to_string(bem) + ";" + std::to_string(outro)));
        },
        "transferir_lote.png");
    // Presented as a dialog, so the responder fills and runs it before this call returns.
    Ctx().Apresentar(*lote, true);
    ASSERT_EQ(FLinhas, std::vector<std::string>{"Processo finalizado. Bens transferidos: 2; recusados: 0."});
    // The first asset takes part again because its earlier transfer was cancelled. Both must have
    // their account row in force at branch 3.
    for (auto b : {bem, outro})
        EXPECT_EQ(
            Db().ExecutarSQL("select CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :B and DATAFINAL "
                             "is null",
                             {{"B", b}})
                ->Field(0)
                .AsInteger(),
            3);
}

} // namespace
} // namespace ovex::test
