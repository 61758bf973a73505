// Login, first user and the choice of company, answered through the dialogs as a person would.
#include "QtTestApp.h"
#include "kestro-qt/Entrada.h"
#include "kestro-qt/IniciarJanelaQt.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/program/ControleSenha.h"
#include "support/DatabaseFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kestro::test {

// Runs the entry functions against the fixture's database with steps standing in for the person. A
// test queues a lambda for the dialog it expects, and the interface's responder takes the front
// one when a dialog comes up. The step fills fields by object name, clicks a button and keeps what
// it saw in the test's locals, which are checked once the call returns. Steps must be queued
// before the call that opens their dialog, since an empty queue fails the test. The last test uses
// no fixture and works on the process's environment instead.
class EntradaTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        // Set on the class, because the tests build short-lived ControleSenha objects of their
        // own; it comes before a user is created.
        kestro::program::ControleSenha::SetHashRapidoParaTestes(true);
        DatabaseFixture::SetUp();
        AppQt();
        ctx.SetDatabase(&Db());
        ui.SetResponder([this](QDialog& d) {
            // The assertion leaves only this lambda, so the dialog stays unanswered while the
            // failure is recorded.
            ASSERT_FALSE(passos.empty()) << "diálogo inesperado: " << Texto(d.windowTitle());
            // The step is moved out and erased before it runs: a dialog opened from inside it
            // would find the next step in front, and the erase can't destroy the function being
            // run.
            auto passo = std::move(passos.front());
            passos.erase(passos.begin());
            passo(d);
        });
    }
    // A missing field records a failure and returns from this helper only; the calling step goes
    // on to its next line.
    static void Preencher(QDialog& d, const char* name, const QString& text) {
        auto* edit = d.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    // Empty stands for a missing label as well as a hidden one. isHidden looks at the label's own
    // state, so the answer doesn't depend on the dialog being on screen.
    static QString Erro(QDialog& d) {
        auto* label = d.findChild<QLabel*>("erro");
        return label && !label->isHidden() ? label->text() : QString();
    }
    app::Context ctx;
    qt::QtUserInterface ui;
    std::vector<std::function<void(QDialog&)>> passos;
};

TEST_F(EntradaTest, FirstStartCreatesTheUserAfterThePasswordIsTypedTwiceAlike) {
    QString mismatch, tooShort, passwordLeft;
    // All three attempts happen in one dialog. Only one step is queued, so a refusal that closed
    // the dialog and opened another would fail in the responder.
    passos.push_back([&](QDialog& d) {
        Preencher(d, "usuario", "ana");
        Preencher(d, "senha", "segredo-longo");
        Preencher(d, "confirmacao", "segredo-outro");
        Clicar(d, "OK");
        mismatch = Erro(d);
        // Read before the next lines type a new password, or it would show that text instead of
        // what the refusal left.
        passwordLeft = d.findChild<QLineEdit*>("senha")->text();
        // Both fields get the same five letters, so a mismatch can't be the reason for this
        // refusal.
        Preencher(d, "senha", "curta");
        Preencher(d, "confirmacao", "curta");
        Clicar(d, "OK");
        tooShort = Erro(d);
        Preencher(d, "senha", "segredo-longo");
        Preencher(d, "confirmacao", "segredo-longo");
        Clicar(d, "OK");
    });
    ASSERT_TRUE(qt::Entrar(ctx, ui, "PAT"));
    EXPECT_EQ(Texto(mismatch), "As senhas não conferem");
    EXPECT_TRUE(passwordLeft.isEmpty()); // nothing typed stays behind
    EXPECT_FALSE(tooShort.isEmpty());
    EXPECT_EQ(ctx.GetGlobals().NomeUsuario(), "ana");
    // A fresh ControleSenha on the same database shows that the user was stored, and "ANA" finding
    // "ana" shows that case doesn't matter in the name.
    EXPECT_TRUE(program::ControleSenha(Db()).Autenticar("ANA", "segredo-longo").has_value());
}

TEST_F(EntradaTest, LoginRefusesAWrongPasswordAndTakesTheRightOne) {
    // The user exists before the call, so the dialog that follows is a login, filled without a
    // confirmation.
    program::ControleSenha(Db()).CriarOuAlterarUsuario("ana", "segredo-longo");
    QString refused;
    passos.push_back([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("senha")->echoMode(), QLineEdit::Password);
        // Typed with a capital, yet the globals end up with "ana": the stored spelling counts, not
        // the typed one.
        Preencher(d, "usuario", "Ana");
        Preencher(d, "senha", "errada-demais");
        Clicar(d, "OK");
        refused = Erro(d);
        EXPECT_TRUE(d.isVisible());
        Preencher(d, "senha", "segredo-longo");
        Clicar(d, "OK");
    });
    ASSERT_TRUE(qt::Entrar(ctx, ui, "PAT"));
    EXPECT_EQ(Texto(refused), program::ControleSenha::MensagemInvalido);
    EXPECT_EQ(ctx.GetGlobals().NomeUsuario(), "ana");

    // The first step was used up by the login above, so the second call needs one of its own.
    passos.push_back([](QDialog& d) { Clicar(d, "Cancelar"); });
    EXPECT_FALSE(qt::Entrar(ctx, ui, "PAT"));
}

TEST_F(EntradaTest, CompanyAndBranchAreChosenAndSetInTheGlobals) {
    // One company with one branch needs no question.
    Db().ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'MATRIZ')");
    Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'SEDE')");
    // No step is queued, so a dialog here would fail the test in the responder.
    ASSERT_TRUE(qt::EscolherEmpresa(ctx, ui));
    EXPECT_EQ(ctx.GetGlobals().ExternalVar("gCodigoEmpresa"), "1");
    EXPECT_EQ(ctx.GetGlobals().ExternalVar("gCodigoEstab"), "1");

    Db().ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (2, 'FILIAL SUL')");
    Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 4, 'LOJA')");
    // The branch codes 4 and 7 differ from their places 0 and 1 in the combo, so a position taken
    // for a code would show in the result.
    Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 7, 'DEPOSITO')");
    QStringList branches;
    passos.push_back([&](QDialog& d) {
        auto* empresa = d.findChild<QComboBox*>("empresa");
        auto* estab = d.findChild<QComboBox*>("estab");
        EXPECT_EQ(empresa->currentText(), "1 - MATRIZ"); // the current company first
        // Changing the company must come before the branches are read: the list expected below is
        // that of company 2.
        empresa->setCurrentIndex(1);
        for (int i = 0; i < estab->count(); ++i) branches << estab->itemText(i);
        estab->setCurrentIndex(1);
        Clicar(d, "OK");
    });
    ASSERT_TRUE(qt::EscolherEmpresa(ctx, ui));
    EXPECT_EQ(branches, (QStringList{"4 - LOJA", "7 - DEPOSITO"}));
    // A reference, so the check after the cancelled call reads the state as it is then.
    const app::Globals& g = ctx.GetGlobals();
    EXPECT_EQ(g.ExternalVar("gCodigoEmpresa"), "2");
    EXPECT_EQ(g.ExternalVar("gCodigoEmpresaAtiva"), "2");
    EXPECT_EQ(g.ExternalVar("gCodigoEstab"), "7");

    passos.push_back([](QDialog& d) { Clicar(d, "Cancelar"); });
    EXPECT_FALSE(qt::EscolherEmpresa(ctx, ui));
    EXPECT_EQ(g.ExternalVar("gCodigoEmpresa"), "2"); // cancelling changes nothing
}

TEST(SemTela, WithoutADisplayTheEntrySaysSoAndReturns) {
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;
    // The values are copied into strings before unsetenv, which may invalidate what getenv
    // returned. A variable that wasn't set is left out and so isn't created on restoring.
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    for (const char* n : names) unsetenv(n);
    EXPECT_FALSE(qt::TemTela());
    ::testing::internal::CaptureStderr();
    app::Context ctx;
    app::MenuModel menu(ctx);
    const int code = qt::IniciarJanelaQt(ctx, menu, nullptr, "PAT");
    const std::string err = ::testing::internal::GetCapturedStderr();
    for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("--job"), std::string::npos) << err;
    // One newline means that the message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    setenv("DISPLAY", ":99", 1);
    EXPECT_TRUE(qt::TemTela());
    // DISPLAY may have been absent at the start, and the loop below puts back only what was
    // present, so it has to be removed here first.
    unsetenv("DISPLAY");
    for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
}

} // namespace kestro::test
