/*
 * Runs the dialogs that start a session: identifying the user, then choosing the company and
 * branch to work in. Both are built on one field dialog whose OK button runs a check, so a refused
 * answer shows its reason and the person can try again. The login authenticates against the
 * connected database, or creates the first user when there is none, and records the user in the
 * context's globals. The company choice reads its options from the same context and writes the
 * result as external variables, with codes stored as text.
 */
#include "kestro-qt/Entrada.h"

#include "kestro-qt/QtTexto.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/program/ControleSenha.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <functional>

namespace kestro::qt {

namespace {

// A small dialog of labelled fields with an error line; OK runs `check`, which keeps the dialog
// open by returning an error text.
class DialogoCampos : public QDialog {
public:
    // The intro label exists only when there is text for it, so the login dialog, which passes an
    // empty one, begins directly with its fields.
    DialogoCampos(const QString& title, const QString& intro, QWidget* parent) : QDialog(parent) {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        if (!intro.isEmpty()) {
            auto* label = new QLabel(intro, this);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        // The form goes into the layout while still empty. Rows that Campo and Combo append later
        // therefore appear above the error line and the buttons, whatever the order of the calls
        // after construction.
        FCampos = new QFormLayout;
        layout->addLayout(FCampos);
        FErro = new QLabel(this);
        FErro->setObjectName("erro");
        FErro->setStyleSheet(QStringLiteral("color: #b00020;"));
        FErro->hide();
        layout->addWidget(FErro);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(ToQ("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
        buttons->addButton(ToQ("Cancelar"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        setMinimumWidth(360);
    }
    // The editor belongs to the dialog, so the returned pointer is valid only while the dialog
    // lives. The object name lets the field be found from outside without knowing its caption.
    QLineEdit* Campo(const char* name, const QString& caption, bool secret = false) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        if (secret) edit->setEchoMode(QLineEdit::Password);
        FCampos->addRow(caption, edit);
        return edit;
    }
    QComboBox* Combo(const char* name, const QString& caption) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        FCampos->addRow(caption, combo);
        return combo;
    }
    // Unset, OK simply closes the dialog. The callers' checks capture local variables by
    // reference, so they must run before the function that set them returns.
    std::function<std::string()> Check;
    // The accepted signal of the button box arrives here through the virtual call. The base
    // accept, which ends the dialog with Accepted, is reached only on an empty error text;
    // otherwise the dialog stays open and a later attempt replaces the text shown.
    void accept() override {
        const std::string error = Check ? Check() : std::string();
        if (error.empty()) {
            QDialog::accept();
            return;
        }
        FErro->setText(ToQ(error));
        FErro->show();
    }

private:
    QFormLayout* FCampos;
    QLabel* FErro;
};

// Typed passwords are wiped from the editors as soon as they were used.
void Apagar(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits) e->clear();
}

// Creates the user inside the dialog's check, so a refusal by CriarOuAlterarUsuario is shown in
// the dialog and the name typed stays for the next attempt.
bool CriarPrimeiroUsuario(app::Context& context, program::ControleSenha& senhas, QtUserInterface& ui,
                          const std::string& titulo) {
    DialogoCampos dialog(ToQ(titulo),
                         ToQ("Nenhum usuário cadastrado. Informe o primeiro usuário e a sua senha."), ui.Parent());
    QLineEdit* nome = dialog.Campo("usuario", ToQ("Usuário:"));
    QLineEdit* senha = dialog.Campo("senha", ToQ("Senha:"), true);
    QLineEdit* confirma = dialog.Campo("confirmacao", ToQ("Confirme a senha:"), true);
    dialog.Check = [&]() -> std::string {
        // Passwords are compared and passed on exactly as typed, spaces included, while the user
        // name is trimmed. A mismatch returns before anything is written.
        const std::string typed = FromQ(senha->text());
        if (typed != FromQ(confirma->text())) {
            Apagar({senha, confirma});
            return "As senhas não conferem";
        }
        try {
            const std::string name = FromQ(nome->text().trimmed());
            program::ResultadoUsuario r = senhas.CriarOuAlterarUsuario(name, typed);
            Apagar({senha, confirma});
            // Reached only when the creation did not throw, so a failed attempt leaves the globals
            // without the new user.
            context.GetGlobals().SetUsuarioAutenticado(r.Codigo, name);
            return {};
        } catch (const kestro::Exception& e) {
            Apagar({senha, confirma});
            return e.Message();
        }
    };
    return ui.Executar(dialog) == QDialog::Accepted;
}

} // namespace

// Needs a connected database and throws otherwise, before any dialog appears. With no user
// registered it hands over to CriarPrimeiroUsuario, which logs the new user in, so no second login
// follows.
bool Entrar(app::Context& context, QtUserInterface& ui, const std::string& titulo) {
    db::Database* db = context.Database();
    if (!db || !db->Connected()) throw kestro::Exception("Banco de dados não conectado");
    program::ControleSenha senhas(*db);
    if (!senhas.ExisteUsuario()) return CriarPrimeiroUsuario(context, senhas, ui, titulo);

    DialogoCampos dialog(ToQ(titulo), QString(), ui.Parent());
    QLineEdit* nome = dialog.Campo("usuario", ToQ("Usuário:"));
    QLineEdit* senha = dialog.Campo("senha", ToQ("Senha:"), true);
    dialog.Check = [&]() -> std::string {
        std::optional<program::UsuarioLogado> user =
            senhas.Autenticar(FromQ(nome->text().trimmed()), FromQ(senha->text()));
        // The password is cleared before the result is looked at, so a refusal and a success both
        // leave the field empty; the user name stays for another try.
        Apagar({senha});
        if (!user) {
            senha->setFocus();
            return std::string(program::ControleSenha::MensagemInvalido);
        }
        // The globals receive the name returned by the authentication, not the text typed in the
        // field.
        context.GetGlobals().SetUsuarioAutenticado(user->Codigo, user->Nome);
        return {};
    };
    return ui.Executar(dialog) == QDialog::Accepted;
}

// The left join keeps a company without branches as one row whose branch columns are null. Company
// 1 with branches 1 and 2 and company 2 with none give three entries: 1/1, 1/2 and 2/0.
std::vector<EmpresaEstab> ListarEmpresasEstabs(app::Context& context) {
    std::vector<EmpresaEstab> list;
    db::Database& db = context.Db();
    std::unique_ptr<db::SQLDataSet> rows = db.ExecutarSQL(
        "select E.CODIGOEMPRESA, E.NOMEEMPRESA, S.CODIGOESTAB, S.APELIDOESTAB from EMPRESA E "
        "left join ESTAB S on S.CODIGOEMPRESA = E.CODIGOEMPRESA order by E.CODIGOEMPRESA, S.CODIGOESTAB");
    for (rows->First(); !rows->Eof(); rows->Next())
        list.push_back({rows->Field(0).AsInteger(), rows->Field(1).AsString(), rows->Field(2).AsInteger(),
                        rows->Field(3).AsString()});
    return list;
}

namespace {

// A branch code of 0 is stored as an empty text rather than "0", so a company without branches
// also clears the branch left by an earlier choice.
void Definir(app::Context& context, const EmpresaEstab& choice) {
    app::Globals& g = context.GetGlobals();
    g.SetExternalVar("gCodigoEmpresa", std::to_string(choice.Empresa));
    g.SetExternalVar("gCodigoEmpresaAtiva", std::to_string(choice.Empresa));
    g.SetExternalVar("gCodigoEstab", choice.Estab ? std::to_string(choice.Estab) : std::string());
}

// Code 3 with the name "Centro" gives "3 - Centro"; without a name it gives "3", with no dangling
// dash.
std::string Rotulo(std::int64_t code, const std::string& name) {
    return name.empty() ? std::to_string(code) : fmt::format("{} - {}", code, name);
}

} // namespace

bool EscolherEmpresa(app::Context& context, QtUserInterface& ui, bool sempre) {
    const std::vector<EmpresaEstab> all = ListarEmpresasEstabs(context);
    if (all.empty()) return !sempre;
    // A single entry means one company with at most one branch, so it is applied without asking
    // unless the person requested the dialog.
    if (all.size() == 1 && !sempre) {
        Definir(context, all.front());
        return true;
    }
    DialogoCampos dialog(ToQ("Empresa"), ToQ("Escolha a empresa e o estabelecimento de trabalho."), ui.Parent());
    QComboBox* empresas = dialog.Combo("empresa", ToQ("Empresa:"));
    QComboBox* estabs = dialog.Combo("estab", ToQ("Estabelecimento:"));
    // The list has one entry for each branch, so a company with three branches occurs three times;
    // findData keeps it to one item in the combo.
    for (const EmpresaEstab& e : all)
        if (empresas->findData(qlonglong(e.Empresa)) < 0)
            empresas->addItem(ToQ(Rotulo(e.Empresa, e.NomeEmpresa)), qlonglong(e.Empresa));
    // Rebuilds the branch combo for the current company. Each item stores its index in `all`, not
    // the branch code, because branch codes may repeat between companies. A company with no branch
    // leaves the combo empty and disabled.
    auto fill = [&] {
        estabs->clear();
        const qlonglong company = empresas->currentData().toLongLong();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].Empresa == company && all[i].Estab)
                estabs->addItem(ToQ(Rotulo(all[i].Estab, all[i].ApelidoEstab)), qulonglong(i));
        estabs->setEnabled(estabs->count() > 0);
    };
    QObject::connect(empresas, &QComboBox::currentIndexChanged, &dialog, fill);
    const std::string atual = context.GetGlobals().ExternalVar("gCodigoEmpresa");
    if (!atual.empty()) {
        const int index = empresas->findData(QString::fromStdString(atual).toLongLong());
        if (index >= 0) empresas->setCurrentIndex(index);
    }
    // The explicit call is needed because selecting the company already current emits no change
    // signal, and the first company became current before the signal was connected.
    fill();
    // The branch can be preselected only now: changing the company refills the combo and would
    // discard an earlier selection.
    const std::string estabAtual = context.GetGlobals().ExternalVar("gCodigoEstab");
    for (int i = 0; i < estabs->count(); ++i)
        if (std::to_string(all.at(std::size_t(estabs->itemData(i).toULongLong())).Estab) == estabAtual)
            estabs->setCurrentIndex(i);
    if (ui.Executar(dialog) != QDialog::Accepted) return false;
    // Starts as the chosen company with branch 0, which stands when the branch combo is empty.
    // Otherwise the whole entry is replaced by the one its index points to.
    EmpresaEstab choice{empresas->currentData().toLongLong(), {}, 0, {}};
    if (estabs->count() > 0) choice = all.at(std::size_t(estabs->currentData().toULongLong()));
    Definir(context, choice);
    return true;
}

} // namespace kestro::qt
