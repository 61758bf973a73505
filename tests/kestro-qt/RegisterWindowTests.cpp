// The register window over a test table, driven as a person would: rows, states, save, errors.
#include "QtTestApp.h"
#include "kestro-qt/Digitacao.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/data/RegisterFixture.h"

#include <QComboBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QShortcut>
#include <gtest/gtest.h>

namespace kestro::test {

namespace {

// The test register with a detail page that opens and one whose class is not there.
class TCadComDetalhe : public TCadTeste {
public:
    using TCadTeste::TCadTeste;

protected:
    // The base creates the register first, then each detail is added with its class name, the
    // field that links it to the master and the caption of its page. The captions must match the
    // tabs the test reads, in this order.
    void DataModuleCreate() override {
        TCadTeste::DataModuleCreate();
        CriarDetalhe("TItemTeste", "CODIGOEMPRESA", "Itens");
        CriarDetalhe("TItemAusente", "CODIGOEMPRESA", "Itens Antigos");
    }
    void DepoisConfigurar(TnFrmCadastro&) override {} // every navigator action allowed
};

// The test register with two buttons of its own: one counts its clicks, one fails.
class TCadComBotao : public TCadTeste {
public:
    using TCadTeste::TCadTeste;
    // Counted by the button's handler, so a test can tell a click that ran from one that was
    // refused.
    int Cliques = 0;

protected:
    // Also takes the place of the base version, which is not called. The handler of actContar
    // captures this, so it may run only while the register exists.
    void DepoisConfigurar(TnFrmCadastro& form) override {
        form.CriarToolButton("Contar", "Contar um clique", 5, {"actContar", [this] { ++Cliques; }}, "Ctrl+K");
        // Has no hint and no shortcut, and its handler always throws, to show what the window does
        // with an error raised by a button.
        form.CriarToolButton("Falhar", "", 6, {"actFalhar", [] { throw Exception("Falhou o botão"); }}, "");
    }
};

} // namespace

// Adds a window to the register fixture. Tests insert their rows first, open the window by class
// name, act on it by field name, and compare what the window shows with what the table holds.
class RegisterWindowTest : public RegisterTest {
protected:
    // The base goes first because it prepares the context in which the two extra classes are
    // registered.
    void SetUp() override {
        RegisterTest::SetUp();
        AppQt();
        Ctx.Classes().nRegisterClass(
            app::MakeClassInfo<TCadComDetalhe>("TCadComDetalhe", app::ClassKind::Register));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TCadComBotao>("TCadComBotao", app::ClassKind::Register));
    }
    // The reverse of SetUp: the window goes before the base takes down what it works on. The check
    // covers a test that ended before opening a window.
    void TearDown() override {
        if (janela) janela->Encerrar();
        janela.reset();
        RegisterTest::TearDown();
    }
    // The register comes as a reference, so just the window is owned here. The cast throws if the
    // named class is not a register over a client data set. Rows are inserted before this call, so
    // that the window opens on them.
    qt::JanelaRegistro& Abrir(const char* className) {
        auto& cadastro = dynamic_cast<TnDMClientDataSet&>(Ctx.CriarDM(className));
        janela = std::make_unique<qt::JanelaRegistro>(cadastro, qui);
        janela->resize(900, 700);
        janela->show();
        return *janela;
    }
    // The cast throws std::bad_cast when the field was given another kind of control, so each use
    // also checks the widget type.
    template <class W> W& Controle(const char* field) {
        qt::EditorCampo* editor = janela->Editor(field);
        EXPECT_NE(editor, nullptr) << field;
        return dynamic_cast<W&>(*editor->Controle());
    }
    void Digitar(const char* field, const QString& text) {
        auto& edit = Controle<QLineEdit>(field);
        edit.setText(text);
        // Qt does not send editingFinished for a text set by code, so it is emitted to make the
        // edit count as leaving the field.
        emit edit.editingFinished();
    }
    // Chooses by the caption a person sees, so the tests do not depend on the order of the
    // entries.
    void Escolher(const char* field, const QString& caption) {
        auto& combo = Controle<QComboBox>(field);
        const int index = combo.findText(caption);
        // ASSERT leaves this helper and not the calling test; it keeps an unknown caption, index
        // -1, from being set on the combo. It also needs the function to return void.
        ASSERT_GE(index, 0) << Texto(caption);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    // Asks the table and not the window's data set, so it tells what was really saved while an
    // edit may still be pending.
    std::string NoBanco(const char* column, int empresa) {
        return Db().PegarValorCampo("CFGTESTE", column, "CODIGOEMPRESA = :E", {{"E", empresa}}).AsString();
    }
    qt::QtUserInterface qui;
    std::unique_ptr<qt::JanelaRegistro> janela;
};

TEST_F(RegisterWindowTest, ShowsRowsFieldsAndWhatTheRegisterAllows) {
    InserirCfg(1);
    InserirCfg(2, "segunda");
    qt::JanelaRegistro& w = Abrir("TCadTeste");
    EXPECT_EQ(w.Grade()->model()->rowCount(), 2);
    EXPECT_EQ(Texto(w.Rotulo("CODIGOEMPRESA")), "Empresa *");
    EXPECT_EQ(Texto(Controle<QLineEdit>("DATAINICIALEXERC").text()), "01/01/2024");
    EXPECT_EQ(Texto(Controle<QComboBox>("UTILCENTROCUSTO").currentText()), "Não"); // dictionary yes/no
    // The cost centre is "Não" in this row, and its start date is open only when that field is
    // "Sim".
    EXPECT_FALSE(w.Editor("INICIOUTILCENTROCUSTO")->isEnabled());
    EXPECT_EQ(w.Editor("OBS"), nullptr); // not visible: no control
    EXPECT_FALSE(w.Editor("NOMEEMPRESA")->isEnabled());
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Inserir)->isEnabled()); // the register forbids it
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Excluir)->isEnabled());
    EXPECT_TRUE(w.Botao(TnAcaoCadastro::Editar)->isEnabled());
    // Nothing has been edited yet, so there is nothing to save.
    EXPECT_FALSE(w.Botao(TnAcaoCadastro::Gravar)->isEnabled());

    // Picking the second row in the grid moves the register there.
    w.Grade()->selectRow(1);
    EXPECT_EQ(Texto(Controle<QLineEdit>("DESCRICAO").text()), "segunda");
    EXPECT_EQ(Cad().nClientDataSet().FieldByName("CODIGOEMPRESA").AsInteger(), 2);
}

// One row goes through the whole cycle: edit, refused save, corrected save, second edit and
// cancel. At each step the states on the screen, the data set and the table are compared.
TEST_F(RegisterWindowTest, StatesFollowEveryChangeAndARefusedRowIsNeverHalfSaved) {
    InserirCfg(1);
    qt::JanelaRegistro& w = Abrir("TCadTeste");
    Escolher("UTILCENTROCUSTO", "Sim");
    TnClientDataSet& ds = Cad().nClientDataSet();
    EXPECT_EQ(ds.State(), TnDataSetState::Edit); // typing into the page edits the row
    EXPECT_TRUE(w.Editor("INICIOUTILCENTROCUSTO")->isEnabled());
    EXPECT_EQ(Texto(w.Rotulo("INICIOUTILCENTROCUSTO")), "Data Inicial Centro de Custo *");
    EXPECT_TRUE(w.Botao(TnAcaoCadastro::Gravar)->isEnabled());
    // The grid is closed during the edit, so another row cannot be picked while this one has
    // unsaved changes.
    EXPECT_FALSE(w.Grade()->isEnabled());
    Digitar("DESCRICAO", QString::fromUtf8("alterada"));

    // "Sim" made the start date required and it is still empty, so the save is refused.
    EXPECT_FALSE(w.Executar(TnAcaoCadastro::Gravar));
    EXPECT_FALSE(w.Erro("INICIOUTILCENTROCUSTO").isEmpty());
    // The error belongs to the field at fault only; the valid description changed in the same edit
    // gets none.
    EXPECT_TRUE(w.Erro("DESCRICAO").isEmpty());
    EXPECT_EQ(ds.State(), TnDataSetState::Edit);
    // Both columns are checked: the valid description must not reach the table when another field
    // of the row is refused.
    EXPECT_EQ(NoBanco("UTILCENTROCUSTO", 1), "0");
    EXPECT_EQ(NoBanco("DESCRICAO", 1), "inicial");

    Digitar("INICIOUTILCENTROCUSTO", "01/02/2024");
    EXPECT_TRUE(w.Executar(TnAcaoCadastro::Gravar));
    EXPECT_EQ(ds.State(), TnDataSetState::Browse);
    EXPECT_TRUE(w.Erro("INICIOUTILCENTROCUSTO").isEmpty());
    EXPECT_EQ(NoBanco("UTILCENTROCUSTO", 1), "1");
    EXPECT_EQ(NoBanco("DESCRICAO", 1), "alterada");
    EXPECT_TRUE(w.Grade()->isEnabled());

    // Back to "Não": the start date is cleared by its rule and disabled again.
    Escolher("UTILCENTROCUSTO", QString::fromUtf8("Não"));
    EXPECT_FALSE(w.Editor("INICIOUTILCENTROCUSTO")->isEnabled());
    EXPECT_TRUE(qt::TextoDigitado(Controle<QLineEdit>("INICIOUTILCENTROCUSTO")).isEmpty());
    // Cancelling drops the edit, so the date cleared by the rule comes back as it was last saved,
    // "01/02/2024".
    EXPECT_TRUE(w.Executar(TnAcaoCadastro::Cancelar));
    EXPECT_EQ(Texto(Controle<QLineEdit>("INICIOUTILCENTROCUSTO").text()), "01/02/2024");
}

TEST_F(RegisterWindowTest, ABadValueStaysBesideItsFieldAndTheRowKeepsTheOldOne) {
    InserirCfg(1);
    qt::JanelaRegistro& w = Abrir("TCadTeste");
    // There is no month 13, so the text cannot become a date. The editor keeps it while the data
    // set keeps 31/12/2024.
    Digitar("DATAFINALEXERC", "31/13/2024");
    EXPECT_FALSE(w.Erro("DATAFINALEXERC").isEmpty());
    EXPECT_EQ(Texto(Controle<QLineEdit>("DATAFINALEXERC").text()), "31/13/2024");
    EXPECT_EQ(Cad().nClientDataSet().FieldByName("DATAFINALEXERC").AsDate(), Date::FromYMD(2024, 12, 31));
    EXPECT_FALSE(w.Executar(TnAcaoCadastro::Gravar)); // the save hands the text over again: refused
    EXPECT_EQ(NoBanco("DATAFINALEXERC", 1), "31/12/2024");
}

TEST_F(RegisterWindowTest, DeleteAsksFirstAndDetailPagesShowOrSayNotAvailable) {
    InserirCfg(1);
    InserirItens();
    qt::JanelaRegistro& w = Abrir("TCadComDetalhe");
    QTabWidget& pages = *w.Paginas();
    QStringList tabs;
    // The captions are collected in page order; the positions 1 and 2 used below rely on it.
    for (int i = 0; i < pages.count(); ++i) tabs << pages.tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Dados", "Itens", "Itens Antigos"}));
    // The page is a register window of its own: grid, navigator, edit page.
    auto* items = dynamic_cast<qt::JanelaRegistro*>(pages.widget(1));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items, w.Detalhe("Itens"));
    EXPECT_EQ(items->Grade()->model()->rowCount(), 2); // the items of company 1 only
    EXPECT_NE(items->Botao(TnAcaoCadastro::Inserir), nullptr);
    auto* missing = dynamic_cast<QLabel*>(pages.widget(2));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Texto(missing->text()), "Esta função ainda não está disponível.");

    QString asked;
    // Records the question and then answers "Não". The recorded text proves that the person was
    // asked, which the false result alone would not.
    qui.SetResponder([&](QDialog& d) {
        asked = dynamic_cast<QMessageBox&>(d).text();
        Clicar(d, QString::fromUtf8("Não"));
    });
    EXPECT_FALSE(w.Executar(TnAcaoCadastro::Excluir));
    EXPECT_FALSE(asked.isEmpty());
    // The row is still in the table, so the refusal came before anything was deleted.
    EXPECT_EQ(Count("CFGTESTE"), 1);

    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    // QPixmap::save does not create folders, so the path is made first.
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + "/janela_registro.png"));
}

TEST_F(RegisterWindowTest, ClosingWithAnEditAsksAndCanSaveIt) {
    InserirCfg(1);
    qt::JanelaRegistro& w = Abrir("TCadTeste");
    Digitar("DESCRICAO", "nova");
    // "Cancelar" keeps the window open and the edit pending. That is why the second PodeFechar
    // asks again, and "Sim" then still has a change to save.
    qui.SetResponder([](QDialog& d) { Clicar(d, "Cancelar"); });
    EXPECT_FALSE(w.PodeFechar());
    qui.SetResponder([](QDialog& d) { Clicar(d, "Sim"); });
    EXPECT_TRUE(w.PodeFechar());
    EXPECT_EQ(NoBanco("DESCRICAO", 1), "nova");
}

TEST_F(RegisterWindowTest, OwnButtonsFollowTheNavigatorAndAClickRunsThem) {
    InserirCfg(1);
    qt::JanelaRegistro& w = Abrir("TCadComBotao");
    // Reached through the window's form, to read the click count of the very register the window
    // shows.
    auto& cad = dynamic_cast<TCadComBotao&>(w.Form().Cadastro());
    QPushButton* contar = w.BotaoExtra("actContar");
    ASSERT_NE(contar, nullptr);
    EXPECT_EQ(Texto(contar->text()), "Contar");
    // The shortcut belongs to this window (a page's button may share it with its register's).
    EXPECT_EQ(Texto(contar->toolTip()), "Contar um clique (Ctrl+K)");
    bool atalho = false;
    // Looks among the window's own children, so a shortcut created elsewhere would not be found.
    for (QShortcut* s : w.findChildren<QShortcut*>())
        atalho = atalho || s->key() == QKeySequence(QStringLiteral("Ctrl+K"));
    EXPECT_TRUE(atalho);
    // After the navigator's last button, in the order created.
    QList<QPushButton*> order;
    // Direct children only, so a button nested deeper in the bar does not mix into the order. The
    // list gives them as they were added, and the positions are then compared.
    for (QPushButton* b : w.findChild<QWidget*>("barraCadastro")->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        order << b;
    const auto at = [&](QPushButton* b) { return order.indexOf(b); };
    EXPECT_GT(at(contar), at(w.Botao(TnAcaoCadastro::Pesquisar)));
    EXPECT_GT(at(w.BotaoExtra("actFalhar")), at(contar));

    contar->click();
    EXPECT_EQ(cad.Cliques, 1);
    // Changes the button's description, not the widget; Redesenhar then carries the new state to
    // the screen.
    w.Form().ToolButtons().FindByName("actContar")->Enabled = false;
    w.Redesenhar();
    EXPECT_FALSE(contar->isEnabled());
    EXPECT_FALSE(w.ExecutarBotao("actContar")); // disabled: refused, not run
    EXPECT_EQ(cad.Cliques, 1);

    // A failing handler is told to the person and the window carries on.
    QString shown;
    qui.SetResponder([&](QDialog& d) {
        shown = dynamic_cast<QMessageBox&>(d).text();
        Clicar(d, QStringLiteral("OK"));
    });
    // The exception must not come out of click(). The handler's message reaches the person in a
    // box, which the responder closes with "OK".
    w.BotaoExtra("actFalhar")->click();
    EXPECT_EQ(Texto(shown), "Falhou o botão");
    EXPECT_TRUE(w.Botao(TnAcaoCadastro::Editar)->isEnabled());
}

} // namespace kestro::test
