/*
 * Models a register's edit form without drawing it: the standard actions, the controls, extra tool
 * buttons, auxiliary grids and per-field texts and editors. The constructor binds each standard
 * action to the register's data set and subscribes to its events, and each event recomputes which
 * actions are enabled. MontarControles builds the pages and controls once, in a fixed order.
 * Requests to run an action come in through Executar, which refuses disabled ones and refreshes
 * the states afterwards. The form holds references into the register, so the register must outlive
 * it.
 */
#include "kestro/data/RegisterForm.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/LookupSelecao.h"

#include "kestro/app/Context.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// Static text of one standard action. Name identifies it in Executar and in its button's binding.
struct AcaoInfo {
    const char* Name;
    const char* Caption;
};

// Indexed by the value of TnAcaoCadastro, so the rows must stay in the enum's order; a swapped row
// would give an action another one's name and caption. Each name must keep its three-letter
// prefix, which MontarControles cuts off.
constexpr AcaoInfo kAcoes[kAcoesCadastro] = {
    {"actInserir", "Inserir"},     {"actEditar", "Editar"},   {"actGravar", "Gravar"},
    {"actCancelar", "Cancelar"},   {"actExcluir", "Excluir"}, {"actAtualizar", "Atualizar"},
    {"actPesquisar", "Pesquisar"},
};

} // namespace

const char* TnFrmCadastro::NomeAcao(TnAcaoCadastro action) {
    return kAcoes[std::size_t(action)].Name;
}

// Creates the actions in table order first, since the handlers below are attached through Acao,
// which indexes FPorAcao by the enum value.
TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet& cadastro)
    : ui::FormModel(cadastro.Caption()), FCadastro(cadastro), FGerente(cadastro.FDataSet) {
    TnClientDataSet& ds = FCadastro.FDataSet;
    for (std::size_t i = 0; i < kAcoesCadastro; ++i) {
        app::TnAction& action = FAcoes.AddEmpty();
        action.Name = kAcoes[i].Name;
        action.Caption = kAcoes[i].Caption;
        action.SetControlaDireito(false);
        // The address is kept for the form's lifetime, so FAcoes must not move or remove its
        // actions.
        FPorAcao.push_back(&action);
    }
    Acao(TnAcaoCadastro::Inserir).OnExecute = [&ds](app::TnAction&) { ds.Append(); };
    Acao(TnAcaoCadastro::Editar).OnExecute = [&ds](app::TnAction&) { ds.Edit(); };
    Acao(TnAcaoCadastro::Gravar).OnExecute = [&ds](app::TnAction&) { ds.Post(); };
    Acao(TnAcaoCadastro::Cancelar).OnExecute = [&ds](app::TnAction&) { ds.Cancel(); };
    Acao(TnAcaoCadastro::Excluir).OnExecute = [&ds](app::TnAction&) { ds.Delete(); };
    // Goes through the register and not straight to the data set, unlike the handlers above it.
    Acao(TnAcaoCadastro::Atualizar).OnExecute = [this](app::TnAction&) { FCadastro.Recarregar(); };
    Acao(TnAcaoCadastro::Pesquisar).OnExecute = [this](app::TnAction&) { Pesquisar(); };
    // The kind of event is ignored: any of them may change the state or the number of rows, on
    // which the enabled flags depend.
    FLink = ds.AddDataLink([this](TnDataEvent) { AtualizarAcoes(); });
}

TnFrmCadastro::~TnFrmCadastro() {
    // The link's callback captures this form; left in place, the data set would call into a
    // destroyed object at its next event.
    FCadastro.FDataSet.RemoveDataLink(FLink);
}

app::TnAction& TnFrmCadastro::Acao(TnAcaoCadastro action) const {
    return *FPorAcao[std::size_t(action)];
}

void TnFrmCadastro::MontarControles() {
    // Later calls return at once, so the controls are not added twice.
    if (FMontado) return;
    // Set before the building starts because AdicionarPaginaDetalhe does nothing while it is
    // false.
    FMontado = true;
    const auto& campos = FCadastro.FCampos;
    // Pages come before fields, so a field's page exists when the field names it. Find keeps a
    // page shared by several fields from being added again.
    for (const TnFieldDefinition& f : campos)
        if (!Trim(f.Page).empty() && !Find(f.Page)) AddPage(f.Page, f.Page);
    for (const TnFieldDefinition& f : campos) {
        if (!f.Visible) continue;
        Add({.FKind = ui::ControlKind::Field, .FName = f.Name, .FCaption = f.Caption, .FPage = Trim(f.Page)});
    }
    // Numbered from 1: the first detail gets pgDetalhe1 and grdDetalhe1.
    for (std::size_t i = 0; i < FCadastro.DetalheCount(); ++i)
        AdicionarPaginaDetalhe(FCadastro.Detalhe(i), i + 1);
    // Skipping three characters of the action's name turns "actInserir" into "btnInserir"; the
    // binding keeps the full name, by which Executar finds the action.
    for (std::size_t i = 0; i < kAcoesCadastro; ++i)
        Add({.FKind = ui::ControlKind::Button,
             .FName = std::string("btn") + (kAcoes[i].Name + 3),
             .FCaption = kAcoes[i].Caption,
             .FBinding = kAcoes[i].Name});
}

// Serves both the first build and details added later. The caller supplies the number, which must
// be unique because the page and grid names derive from it.
void TnFrmCadastro::AdicionarPaginaDetalhe(const TnDetalhe& page, std::size_t number) {
    if (!FMontado) return; // added with the rest when the controls are built
    const std::string name = fmt::format("pgDetalhe{}", number);
    AddPage(name, page.Caption());
    // An unavailable page keeps its caption and shows only that it is not available.
    if (page.Disponivel())
        Add({.FKind = ui::ControlKind::Grid,
             .FName = fmt::format("grdDetalhe{}", number),
             .FCaption = page.Caption(),
             .FPage = name,
             .FBinding = page.ClassName()});
}

// Joins the fixed definition of a field with its present state, so the result is a snapshot to be
// asked for again after a change. A required field that is disabled is reported as not required,
// since nobody could fill it in.
TnFieldControl TnFrmCadastro::Campo(std::string_view field) const {
    const TnFieldDefinition& def = FCadastro.DefinicaoCampo(field);
    const TnFieldState& st = FCadastro.EstadoCampo(field);
    return TnFieldControl{.Name = def.Name,
                          .Caption = def.Caption,
                          .Hint = def.Hint,
                          .Kind = def.Editor,
                          .ComboItems = ParseComboItems(def.ComboItems),
                          .DisplayFormat = def.DisplayFormat,
                          .Mask = st.Mask,
                          .LookupClass = def.LookupClass,
                          .Size = def.Size,
                          .Enabled = st.Enabled,
                          .Required = st.Required && st.Enabled,
                          .Visible = st.Visible};
}

// Recomputes all the flags from scratch, so it can be called at any time and in any number. With
// the data set closed every action ends up disabled.
void TnFrmCadastro::AtualizarAcoes() {
    TnClientDataSet& ds = FCadastro.FDataSet;
    const bool active = ds.Active();
    const bool browse = active && ds.State() == TnDataSetState::Browse;
    // Every active state other than Browse counts as editing, so inserting and editing both enable
    // Gravar and Cancelar.
    const bool editing = active && !browse;
    // Excluir needs a row to act on. Editar also stays available on an empty register when
    // AutoInsert is on.
    const bool hasRecord = browse && !ds.IsEmpty();
    // The state alone is not enough: the register's own permission for the action must agree, and
    // it can only take away.
    auto set = [&](TnAcaoCadastro a, bool on) { Acao(a).Enabled = on && FCadastro.ActionPermitida(a); };
    set(TnAcaoCadastro::Inserir, browse);
    set(TnAcaoCadastro::Editar, browse && (hasRecord || FCadastro.AutoInsert()));
    set(TnAcaoCadastro::Gravar, editing);
    set(TnAcaoCadastro::Cancelar, editing);
    set(TnAcaoCadastro::Excluir, hasRecord);
    set(TnAcaoCadastro::Atualizar, browse);
    // Pesquisar needs a paired lookup that is registered, or SelecionarLookup would throw when the
    // button is used.
    const std::string& lookup = FCadastro.Definicao().LookupClass;
    set(TnAcaoCadastro::Pesquisar, browse && !Trim(lookup).empty() &&
                                       FCadastro.GetContext().Classes().IsRegistered(lookup) &&
                                       Acao(TnAcaoCadastro::Pesquisar).OnExecute != nullptr);
}

void TnFrmCadastro::Pesquisar() {
    // The paired lookup picks a row; the register moves to it by its last key field.
    std::string campo;
    // The last non-blank key wins: "CODIGOEMPRESA;CODIGOBEM" searches by CODIGOBEM. Without a key
    // there is nothing to locate by, and the method leaves quietly.
    for (const std::string& k : Split(FCadastro.ChavePrimaria(), ';'))
        if (!Trim(k).empty()) campo = Trim(k);
    if (campo.empty()) return;
    const std::optional<std::vector<Value>> picked =
        SelecionarLookup(FCadastro.GetContext(), {.Classe = FCadastro.Definicao().LookupClass, .Coluna = campo});
    if (!picked) return;
    // A list that comes back is never empty, so front() is valid. The lookup may list rows that
    // the register's own selection leaves out, hence the error when Locate fails.
    if (!FCadastro.nClientDataSet().Locate(campo, picked->front()))
        throw Exception(fmt::format("O registro escolhido não está entre os de \"{}\".", Caption()));
}

// Adds a button with its own action beside the standard ones. The returned reference lets the
// caller adjust the action further.
app::TnAction& TnFrmCadastro::CriarToolButton(std::string caption, std::string hint, int image,
                                              TnToolHandler handler, std::string shortcut) {
    const std::string name = Trim(handler.Name);
    if (name.empty()) throw Exception(fmt::format("O botão \"{}\" não tem nome", caption));
    // Compared with standard actions and earlier tool buttons alike, because Executar finds an
    // action by name and could reach only one of two namesakes.
    if (AcaoPorNome(name))
        throw Exception(fmt::format("Já existe uma ação \"{}\" em \"{}\"", name, Caption()));
    // "actImprimir" and "Imprimir" both give the control "btnImprimir". A name that is just "act"
    // is too short to be cut and becomes "btnact".
    const bool prefixed = name.size() > 3 && SameText(name.substr(0, 3), "act");
    // The control first: it refuses a clashing name before the action exists.
    Add({.FKind = ui::ControlKind::Button,
         .FName = "btn" + (prefixed ? name.substr(3) : name),
         .FCaption = caption,
         .FBinding = name});
    app::TnAction& action = FToolButtons.AddEmpty();
    action.Name = name;
    action.Caption = std::move(caption);
    action.ImageIndex = image;
    action.ShortCut = std::move(shortcut);
    action.CriarMenu = false;
    action.SetControlaDireito(false);
    // Without a function the action exists but running it does nothing; the caller may still set
    // OnExecute on the result.
    if (handler.Executar)
        action.OnExecute = [run = std::move(handler.Executar)](app::TnAction&) { run(); };
    // One hint is added per button, empty ones included, so hints and tool buttons keep the same
    // positions.
    FHints.push_back(std::move(hint));
    return action;
}

void TnFrmCadastro::AdicionarGrade(TnGradeAuxiliar grade) {
    grade.Nome = Trim(grade.Nome);
    // Checked first, since the binding below reads the data set's name through Gerente.
    if (!grade.Gerente) throw Exception(fmt::format("A grade \"{}\" de \"{}\" não tem dados", grade.Nome, Caption()));
    Add({.FKind = ui::ControlKind::Grid, .FName = grade.Nome, .FCaption = grade.Titulo,
         .FBinding = grade.Gerente->DataSet().Name()});
    // Stored only after Add has accepted the control, so a refused grid leaves no entry behind.
    FGrades.push_back(std::move(grade));
}

// Records the actions as hidden and also disables them in the register, so hiding a button does
// not leave its action runnable.
void TnFrmCadastro::OcultarAcoes(std::initializer_list<TnAcaoCadastro> actions) {
    for (TnAcaoCadastro a : actions) FOcultas[std::size_t(a)] = true;
    FCadastro.HabilitaDesabilitaActions(actions, false);
}

// One entry per field, case ignored: setting a field again replaces its text function.
void TnFrmCadastro::SetInformacao(std::string field, std::function<std::string()> text) {
    for (TnInformacao& i : FInformacoes)
        if (SameText(i.Campo, field)) {
            i.Texto = std::move(text);
            return;
        }
    FInformacoes.push_back({std::move(field), std::move(text)});
}

// The function runs on each call, so the text follows the current record. An unknown field and an
// empty function both give "".
std::string TnFrmCadastro::Informacao(std::string_view field) const {
    for (const TnInformacao& i : FInformacoes)
        if (SameText(i.Campo, field)) return i.Texto ? i.Texto() : std::string();
    return {};
}

void TnFrmCadastro::SetEditorHistorico(std::string field, TnEditorHistorico editor) {
    (void)FCadastro.DefinicaoCampo(field); // a field the register does not have fails here
    for (auto& [campo, e] : FEditoresHistorico)
        if (SameText(campo, field)) {
            e = std::move(editor);
            return;
        }
    FEditoresHistorico.emplace_back(std::move(field), std::move(editor));
}

// Points at the form's own entry, not a copy; nullptr means that the field has no such editor.
const TnEditorHistorico* TnFrmCadastro::EditorHistorico(std::string_view field) const {
    for (const auto& [campo, e] : FEditoresHistorico)
        if (SameText(campo, field)) return &e;
    return nullptr;
}

app::TnAction* TnFrmCadastro::AcaoPorNome(std::string_view name) const {
    // Standard actions are searched first, then the tool buttons.
    if (app::TnAction* a = FAcoes.FindByName(name)) return a;
    return FToolButtons.FindByName(name);
}

// Standard names are passed to the other overload, which refreshes the states first. Tool buttons
// are checked against their own Enabled flag, which AtualizarAcoes leaves alone.
void TnFrmCadastro::Executar(std::string_view name) {
    for (std::size_t i = 0; i < kAcoesCadastro; ++i)
        if (SameText(kAcoes[i].Name, name)) return Executar(TnAcaoCadastro(i));
    app::TnAction* a = FToolButtons.FindByName(name);
    if (!a) throw Exception(fmt::format("A ação \"{}\" não existe em \"{}\"", name, Caption()));
    if (!a->Enabled)
        throw Exception(fmt::format("A ação \"{}\" não está disponível em \"{}\"", a->Caption, Caption()));
    if (a->OnExecute) a->OnExecute(*a);
    AtualizarAcoes();
}

// Refreshes before the check, so a permission changed without a data event is respected, and again
// afterwards because the action may have changed the state it depends on.
void TnFrmCadastro::Executar(TnAcaoCadastro action) {
    AtualizarAcoes();
    app::TnAction& a = Acao(action);
    if (!a.Enabled)
        throw Exception(fmt::format("A ação \"{}\" não está disponível em \"{}\"", a.Caption, Caption()));
    if (a.OnExecute) a.OnExecute(a);
    AtualizarAcoes();
}

} // namespace kestro
