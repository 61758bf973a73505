/*
 * Shows one user's rights as a grid with a tick per menu action and stores the ticks an
 * administrator changes. ValidarDado refuses anyone else and keeps the chosen user in
 * FCodigoUsuario; Executar fills an in-memory data set from the registered actions and the stored
 * rights; actGravarExecute reads the rows back and passes them on to be stored. Filling and saving
 * both rely on FCodigoUsuario, so ValidarDado must have run before them. Saving and cancelling
 * both end in Executar, so the grid is reloaded from what is stored.
 */
#include "nDPDireitosUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/app/MenuTree.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Database.h"

#include <algorithm>
#include <map>
#include <set>

namespace ovex::suite {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;
using kestro::app::TnAction;

namespace {

// A right as listed in the grid: Nome identifies it when saving, while Categoria already holds the
// readable text. MenuIndex serves only the sorting.
struct Direito {
    std::string Nome, Categoria, Caption;
    int MenuIndex = 0;
};

// "01 Movimentos\07 Baixas\" as the menu shows it: "Movimentos > Baixas".
std::string CategoriaLegivel(const std::string& categoria) {
    std::vector<std::string> partes;
    for (const std::string& s : kestro::app::SegmentosCategoria(categoria))
        partes.push_back(kestro::app::LerSegmento(s).Caption);
    return kestro::Join(partes, " > ");
}

// The actions subject to rights of every registered class and of every installed module's own
// generator, once each, in the order of the menu's categories.
std::vector<Direito> DireitosListados(kestro::app::Context& context) {
    std::vector<Direito> out;
    std::set<std::string> vistos;
    const auto juntar = [&](const kestro::app::ActionList& lista) {
        for (std::size_t i = 0; i < lista.Count(); ++i) {
            const TnAction& a = lista[i];
            // The insert comes last in the test, so an action skipped for another reason does not
            // claim its name. Names compare without regard to case, and the first action found
            // under a name supplies its category and caption.
            if (!a.ControlaDireito() || a.Name.empty() || !vistos.insert(kestro::UpperCase(a.Name)).second) continue;
            out.push_back({a.Name, CategoriaLegivel(a.Category), a.Caption, a.MenuIndex});
        }
    };
    // The general list goes first, so its entry wins when a module's generator offers the same
    // name again.
    juntar(context.Actions());
    for (int modulo : context.Modulos().Modules())
        if (const kestro::app::GeradorActionsModulo* gerador = context.OnGerarPrincActionMod(modulo)) {
            // Each module fills its own temporary list; the strings are copied into `out` before
            // the list goes out of scope.
            kestro::app::ActionList extras;
            (*gerador)(extras, context);
            juntar(extras);
        }
    // Categories compare by their displayed text, then menu index, then caption. The stable sort
    // leaves rows equal in all three in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](const Direito& a, const Direito& b) {
        if (a.Categoria != b.Categoria) return a.Categoria < b.Categoria;
        if (a.MenuIndex != b.MenuIndex) return a.MenuIndex < b.MenuIndex;
        return a.Caption < b.Caption;
    });
    return out;
}

} // namespace

TnDPDireitosUsuario::TnDPDireitosUsuario(kestro::app::Context& context) : TnDMPowerParamTab(context) {}

void TnDPDireitosUsuario::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    TnAction& a = list.Add("TnDPDireitosUsuario");
    a.Category = "15 Utilitários\\01 Usuários";
    a.Caption = "Direitos dos Usuários";
    a.MenuIndex = 20;
    // Open to everyone's menu; only an administrator gets past its checks.
    a.SetControlaDireito(false);
}

// A user named "Ana;Maria" with code 7 becomes the item "Ana Maria=7;", because ";" ends an item
// and "=" parts the name from the code. A null name gives an empty label.
void TnDPDireitosUsuario::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Direitos dos Usuários");
    // The users to choose from, by name; a name's separators cannot break the list.
    std::string itens;
    if (kestro::db::Database* db = GetContext().Database(); db && db->Connected()) {
        auto ds = db->ExecutarSQL("select CODIGOUSUARIO, NOMEUSUARIO from USUARIO order by NOMEUSUARIO");
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string nome = ds->Field(1).IsNull() ? std::string() : kestro::Trim(ds->Field(1).AsString());
            std::replace_if(nome.begin(), nome.end(), [](char c) { return c == ';' || c == '='; }, ' ');
            itens += nome + "=" + ds->Field(0).AsString() + ";";
        }
    }
    // Without a connection or without users there is nothing to choose from, so the code is typed
    // as a number instead.
    if (itens.empty())
        p.AddParam({.Alias = "pCodigoUsuario", .Caption = "Usuário", .Kind = TnParamKind::Inteiro, .Required = true});
    else
        p.AddParam({.Alias = "pCodigoUsuario", .Caption = "Usuário", .Kind = TnParamKind::Combo, .Items = itens,
                    .Required = true, .Hint = "O usuário cujos direitos são concedidos ou retirados"});
}

void TnDPDireitosUsuario::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeField("Acao");
    SetActionGravar(false);
    SetActionCancelar(false);
    TnClientDataSet& ds = nClientDataSet();
    // Nome stays hidden but must remain a column, as saving takes the right's identity from it.
    ds.CreateDataSet({
        {.Name = "Nome", .Type = TnFieldType::Text, .Size = 100, .Visible = false},
        {.Name = "Categoria", .Type = TnFieldType::Text, .Size = 200, .DisplayLabel = "Menu"},
        {.Name = "Acao", .Type = TnFieldType::Text, .Size = 200, .DisplayLabel = "Função ou direito"},
        {.Name = "Concedido", .Type = TnFieldType::Boolean, .DisplayLabel = "Concedido"},
    });
    // No change log is needed: saving walks through all the rows instead of applying a delta.
    ds.SetLogChanges(false);
    kestro::ConfigurarGridFields(Gerente());
    // The grid as a whole is writable, so editing has to be limited here to the tick column.
    for (auto& coluna : Gerente().Colunas()) coluna.Editavel = kestro::SameText(coluna.Campo, "Concedido");
    // Posts made while the controls are disabled come from the filling in Executar and must not
    // count as changes by the user.
    ds.AfterPost = [this](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) SetTemAlteracao(true);
    };
}

void TnDPDireitosUsuario::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Direitos", "nClientDataSet");
}

// The administrator check stands before the parameters are read, so other users get that refusal
// whatever they entered.
void TnDPDireitosUsuario::ValidarDado() {
    if (!kestro::app::DireitosUsuario(GetContext()).Administrador())
        throw kestro::Exception("Somente um administrador pode conceder ou retirar direitos dos usuários.");
    TnDMPowerParamTab::ValidarDado();
    FCodigoUsuario = ParamInteiro("pCodigoUsuario");
    // A typed code may name nobody, so the user is looked up before any right is shown; the
    // exception carries the parameter's name.
    if (!GetContext().Db().PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "CODIGOUSUARIO = :U",
                                            {{"U", Value(static_cast<long long>(FCodigoUsuario))}}))
        throw kestro::EnParam("pCodigoUsuario", "Usuário não cadastrado.");
}

void TnDPDireitosUsuario::Executar() {
    TnDMPowerParamTab::Executar();
    kestro::app::TnDireitosUsuario& direitos = kestro::app::DireitosUsuario(GetContext());
    const std::set<std::string> concedidos = direitos.Concedidos(FCodigoUsuario);
    TnClientDataSet& ds = nClientDataSet();
    // Must precede the filling, since the AfterPost handler tells loaded rows from edited ones by
    // this state.
    ds.DisableControls();
    ds.EmptyDataSet();
    const auto linha = [&](const std::string& nome, const std::string& categoria, const std::string& caption,
                           bool marcado) {
        ds.Append();
        ds.FieldByName("Nome").SetValue(nome);
        ds.FieldByName("Categoria").SetValue(categoria);
        ds.FieldByName("Acao").SetValue(caption);
        ds.FieldByName("Concedido").SetValue(marcado);
        ds.Post();
    };
    // The administrator right is no menu action, so it gets its own row at the top, and its tick
    // comes from EhAdministrador instead of the granted set.
    linha(kestro::app::DireitoAdministrador, "Usuário", "Administrador: todas as funções, e conceder os direitos",
          direitos.EhAdministrador(FCodigoUsuario));
    // The name is put in upper case for the search, so it matches only entries that Concedidos
    // returns in upper case.
    for (const Direito& d : DireitosListados(GetContext()))
        linha(d.Nome, d.Categoria, d.Caption, concedidos.count(kestro::UpperCase(d.Nome)) != 0);
    ds.First();
    ds.EnableControls();
    SetTemAlteracao(false);
}

void TnDPDireitosUsuario::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    // A tick still being edited is posted first; otherwise the last change would be missed.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    std::vector<std::string> listados;
    std::set<std::string> concedidos;
    bool administrador = false;
    // Walking a clone leaves the grid's current row where the user had it.
    auto c = ds.CloneCursor();
    for (c->First(); !c->Eof(); c->Next()) {
        const std::string nome = c->FieldByName("Nome").AsString();
        // A null tick counts as not granted.
        const bool marcado = !c->FieldByName("Concedido").IsNull() && c->FieldByName("Concedido").AsBoolean();
        // The administrator row travels as a separate flag and stays out of both lists.
        if (nome == kestro::app::DireitoAdministrador) {
            administrador = marcado;
            continue;
        }
        // Unticked names are listed too, so the receiver can tell a right withdrawn here from one
        // that this grid did not show.
        listados.push_back(nome);
        if (marcado) concedidos.insert(nome);
    }
    kestro::app::DireitosUsuario(GetContext()).Gravar(FCodigoUsuario, listados, concedidos, administrador);
    MsgTree(kestro::ntMsgConfirmacao, "Direitos do usuário gravados.");
    Executar();
}

// Cancel drops only the row being edited; ticks already posted are undone by the reload in
// Executar, which also clears the changed flag.
void TnDPDireitosUsuario::actCancelarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    Executar();
}

KESTRO_REGISTER_CLASS(TnDPDireitosUsuario, Process)

} // namespace ovex::suite
