/*
 * Builds a process's parameter panel on first use, runs its work under the framework's rules, and
 * models the form, messages, progress and report heading around it. Most entries reach the panel
 * through npqPowerParam(), which triggers Inicializar, so a caller may set or read parameters
 * without preparing anything. A framework run goes from ExecutarPeloFramework through
 * ExecutarProtegido, which turns exceptions into message lines, and ExecutarNaTransacao, which
 * owns the transaction level, to the virtual Executar. Calling Executar directly still validates
 * the parameters but gets neither the transaction nor the error handling. The message tree and the
 * progress may belong to a caller, so code here reaches them through GetMsgTree and GetProgresso.
 */
#include "kestro/process/DMPowerParam.h"

#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/process/Existencia.h"

#include <fmt/format.h>

namespace kestro {

TnDMPowerParam::TnDMPowerParam(app::Context& context) : TnDataModule(context) {
    // The handlers capture this and call virtual methods only when an event fires, by which time
    // the derived class is complete and its override is reached. The captured pointer also ties
    // the panel to this object's address.
    FPanel.OnParamChange = [this](TnpqPowerParam&, TnpqParamItem& item) { npqPowerParamParamChange(item); };
    FPanel.OnParamExit = [this](TnpqPowerParam&, TnpqParamItem& item) { npqPowerParamParamExit(item); };
    AddAction("actExecutar", "Executar", [this] { ExecutarPeloFramework(); });
}

TnDMPowerParam::~TnDMPowerParam() = default;

// A company or branch parameter left empty starts on the user's current company and branch, as a
// panel opened from the menu would show them.
void TnDMPowerParam::SugerirEmpresaEstab() {
    const app::Globals& globals = GetContext().GetGlobals();
    for (TnpqParamItem* item : FPanel.Items()) {
        // A value already there, such as a default from CriarParametros, wins over the suggestion.
        // Items taking several codes are left alone even when empty.
        if (!item->IsEmpty() || item->Def().Multiple) continue;
        const char* var = item->Kind() == TnParamKind::Empresa ? "gCodigoEmpresa"
                          : item->Kind() == TnParamKind::Estab ? "gCodigoEstab"
                                                                 : nullptr;
        if (!var) continue;
        // A variable that is not a number becomes 0 and is dropped by the next test, so only
        // positive codes are suggested.
        const std::int64_t codigo = StrToIntDef(globals.ExternalVar(var), 0);
        if (codigo <= 0) continue;
        try {
            item->SetValue(std::to_string(codigo));
        } catch (const EnParam&) {
            // A current code the item cannot hold is no suggestion; the person fills it in.
        }
    }
}

// A parameter declared without a caption is shown and named in messages by its dictionary entry's
// caption (the entry it names, else the one of its alias without the "p": "pCodigoBem" ->
// "CODIGOBEM"), else by what its kind is; never by its alias.
void TnDMPowerParam::NomearParametros() {
    const TnDataDictionary& dicionario = GetContext().Singleton<TnDataDictionary>();
    for (TnpqParamItem* item : FPanel.Items()) {
        if (!Trim(item->Caption()).empty()) continue;
        const TnParamDef& def = item->Def();
        const TnDictionaryEntry* entry = !Trim(def.Dictionary).empty() ? dicionario.Find(Trim(def.Dictionary)) : nullptr;
        // The length test keeps an alias of just "p" from looking up an empty name.
        if (!entry && def.Alias.size() > 1 && (def.Alias[0] == 'p' || def.Alias[0] == 'P'))
            entry = dicionario.Find(def.Alias.substr(1));
        std::string titulo = entry ? entry->Caption : std::string();
        if (titulo.empty() && def.Kind == TnParamKind::Empresa) titulo = def.Multiple ? "Empresas" : "Empresa";
        if (titulo.empty() && def.Kind == TnParamKind::Estab)
            titulo = def.Multiple ? "Estabelecimentos" : "Estabelecimento";
        if (!titulo.empty()) item->SetTitulo(std::move(titulo));
    }
}

// The order matters: the class's own parameters come first, then the variant's, and only then the
// passes that walk the finished set to apply dictionary ranges, lists, captions and suggested
// codes. DataModuleCreate comes last, so an override finds the panel complete.
void TnDMPowerParam::Inicializar() {
    if (FInicializado) return;
    FInicializado = true; // the steps below reach the panel through the public entries
    try {
        FPanel.SetFunctions(GetContext().Expressoes());
        CriarParametros();
        CriarParametrosVariante();
        AplicarFaixasDicionario(GetContext(), FPanel);
        AplicarListasDicionario(GetContext(), FPanel);
        NomearParametros();
        SugerirEmpresaEstab();
        FPanel.Concluir();
        DataModuleCreate();
    } catch (...) {
        // A failed build leaves nothing behind: the panel is emptied and the flag dropped, so the
        // next public call builds again from the start instead of adding to a half-made panel.
        FPanel.Clear();
        FInicializado = false;
        throw;
    }
}

void TnDMPowerParam::Finalizar() {
    // DataModuleDestroy is paired with a DataModuleCreate that took place: a process whose panel
    // was never built has nothing to undo, and a second call does nothing.
    if (FFinalizado || !FInicializado) return;
    FFinalizado = true;
    DataModuleDestroy();
}

TnpqPowerParam& TnDMPowerParam::npqPowerParam() {
    Inicializar();
    return FPanel;
}

std::string TnDMPowerParam::Param(std::string_view alias) { return npqPowerParam().Param(alias).Text(); }

// Converts by the type of the value held, not by the parameter's kind, except for a check list.
// With padrao = -1, the text " 12 " gives 12, while "A" or an unfilled item gives -1.
std::int64_t TnDMPowerParam::ParamInteiro(std::string_view alias, std::int64_t padrao) {
    const TnpqParamItem& item = npqPowerParam().Param(alias);
    if (item.Kind() == TnParamKind::CheckList) return item.IsEmpty() ? padrao : item.AsInteger(); // its bit set
    const Value& v = item.GetValue();
    switch (v.Type()) {
    case ValueType::Integer:
    case ValueType::Boolean:
    case ValueType::Float: return v.AsInteger(padrao);
    case ValueType::Text: return StrToIntDef(Trim(v.AsString()), padrao); // a text or combo item's code
    default: return padrao;
    }
}

Value TnDMPowerParam::ParamInteiroOuNulo(std::string_view alias) {
    // Emptiness is tested on the item and not on the number, so a 0 that was filled in stays 0 and
    // does not become Null.
    if (npqPowerParam().Param(alias).IsEmpty()) return Value();
    return Value(static_cast<long long>(ParamInteiro(alias)));
}

Date TnDMPowerParam::ParamData(std::string_view alias) { return npqPowerParam().Param(alias).AsDate(); }

double TnDMPowerParam::ParamValor(std::string_view alias) { return npqPowerParam().Param(alias).AsFloat(); }

void TnDMPowerParam::SetParam(std::string_view alias, std::string_view text) {
    npqPowerParam().Param(alias).SetValue(text);
}

void TnDMPowerParam::CriarParamConfirmar() {
    npqPowerParam().AddParam({.Alias = ParamConfirmar,
                              .Caption = "Confirmar",
                              .Kind = TnParamKind::SimNao,
                              .SomenteJob = true,
                              .Hint = "Sem janela: Sim responde \"Sim\" às perguntas de confirmação do processo; sem "
                                      "ele o processo para na primeira pergunta e não grava nada."});
}

void TnDMPowerParam::LimparParamsINI() { npqPowerParam().LimparValores(); }

// The panel's own checks run first, so the existence check only sees values that passed them.
// Either one stops the run by throwing.
void TnDMPowerParam::ValidarDado() {
    npqPowerParam().Validar();
    // Here, so that every process, present and later, refuses a code that names nothing.
    VerificarExistencia(GetContext(), FPanel);
}

// An override calls this inherited step before its own work; skipping it would skip the validation
// too. Under the framework's run it is already inside the transaction.
void TnDMPowerParam::Executar() {
    Inicializar();
    ValidarDado();
}

void TnDMPowerParam::ExecutarNaTransacao(const std::function<void()>& work) {
    db::Database* db = GetContext().Database();
    // With no connected database there is no transaction to manage, so the work runs bare and its
    // exceptions go straight to the caller.
    if (!db || !db->Connected()) {
        work();
        return;
    }
    const bool own = !FNaoCriarTrans;
    const int before = db->TransactionDepth();
    // The level the work must end on. Starting from 0 it is 1, or 0 with FNaoCriarTrans; run as a
    // step inside a caller's transaction at level 1 it is 2, and only that inner level is
    // committed here.
    const int expected = before + (own ? 1 : 0);
    try {
        if (own) db->StartTransaction(1);
        work();
        // A level left open (or closed once too often) would commit or lose work the process never meant to.
        if (db->TransactionDepth() > expected)
            throw Exception("O processo terminou com uma transação aberta; as alterações foram desfeitas.");
        if (db->TransactionDepth() < expected)
            throw Exception("O processo encerrou a transação do sistema antes do fim da execução.");
        if (own) db->Commit(1);
    } catch (...) {
        // Unwinds to the level found at the start, not to the expected one, so levels the work
        // opened itself go too: from 0, a throw at level 2 takes two rollbacks. If
        // StartTransaction itself failed without opening a level, the loop does nothing.
        while (db->TransactionDepth() > before)
            db->RollBack(1);
        throw;
    }
}

// An abort has already been rolled back when it gets here and leaves no line, so a false result
// does not imply an error in the tree.
bool TnDMPowerParam::ExecutarProtegido(const std::function<void()>& work) {
    try {
        ExecutarNaTransacao(work);
        return true;
    } catch (const EAbort&) {
        // The handlers are tried in order, so the specific types must stay above Exception: below
        // it, an abort could be reported as an error and a parameter's name lost.
        return false;
    } catch (const EnParam& e) {
        FParamErro = e.ParamName();
        GetMsgTree().Add(ntMsgErro, e.Message());
    } catch (const Exception& e) {
        GetMsgTree().Add(ntMsgErro, e.Message());
    }
    return false;
}

bool TnDMPowerParam::ExecutarPeloFramework() {
    Inicializar();
    // What the last run left is cleared before the rights check, so a refused run shows only the
    // refusal and not old lines or an old parameter in error.
    FParamErro.clear();
    FCancelar = false;
    FMsgTree.Clear(); // a caller's tree keeps its lines: the caller owns them
    FMsgLista.Clear();
    // Whoever opened it (the menu, a register's button, the job mode), the run is the user's right.
    // Opened by name, any of its class's actions the user may run lets it run.
    std::vector<app::TnAction*> acoes;
    // The action the process was opened by decides alone; the class's other actions count only
    // when there is none.
    if (GetAction()) acoes.push_back(GetAction());
    else if (!ClassName().empty()) acoes = GetContext().Actions().AllByClass(ClassName());
    if (!acoes.empty()) {
        app::TnDireitosUsuario& direitos = app::DireitosUsuario(GetContext());
        bool pode = false;
        for (const app::TnAction* a : acoes) pode = pode || direitos.PodeExecutar(*a);
        if (!pode) {
            GetMsgTree().Add(ntMsgErro, direitos.MensagemSemDireito(acoes.front()->Caption));
            return false;
        }
    }
    // Set before the work, so a run that failed still counts as run and ExecutarNovamente can
    // repeat it.
    FExecutado = true;
    if (!ExecutarProtegido([this] { Executar(); })) return false;
    if (SemResultado()) GetMsgTree().Add(ntMsgInformacao, OvexSNenhumRegistro);
    if (GetContext().GetGlobals().EhExecutorJobs()) {
        try {
            // The work is already committed at this point: an error here makes the run fail but
            // does not undo what was written.
            ResultadoJob();
        } catch (const Exception& e) {
            GetMsgTree().Add(ntMsgErro, e.Message());
            return false;
        }
    }
    return true;
}

void TnDMPowerParam::ExecutarNovamente() {
    // The last test stops a run that, through its own effects, asks for itself again.
    if (!FExecutado || !FForm || FExecutandoNovamente) return;
    FExecutandoNovamente = true;
    const bool ok = ExecutarPeloFramework();
    FExecutandoNovamente = false;
    // A repeated run that failed keeps the window open, even when there is nothing to show, so its
    // messages can be read.
    if (ok && NadaAMostrar()) FForm->Fechar();
}



ui::FormModel& TnDMPowerParam::CriarForm() {
    Inicializar();
    // One form per process: later calls return the same model until DestruirForm drops it.
    if (FForm) return *FForm;
    std::string caption = FPanel.Caption();
    if (caption.empty() && GetAction()) caption = GetAction()->Caption;
    // Opened by name without its action (a register's button): the caption its menu action carries.
    if (caption.empty())
        for (const app::TnAction* a : GetContext().Actions().AllByClass(ClassName()))
            if (!a->Caption.empty()) {
                caption = a->Caption;
                break;
            }
    if (caption.empty()) caption = ClassName();
    FForm = std::make_unique<ui::FormModel>(caption);
    try {
        AntesConfigurar(*FForm);
        ConfigurarForm(*FForm);
        DepoisConfigurar(*FForm);
        // Actions the form did not place get their button at the end.
        for (const TnProcessAction& action : FActions) {
            // Placement is judged by the button's binding, not by its name or caption, so a form
            // may name its button freely. The default form binds one to actExecutar, which
            // therefore gets no second button. An unplaced "actGravar" becomes "btnGravar", and
            // "Limpar" becomes "btnLimpar".
            if (!action.Botao) continue;
            bool placed = false;
            for (const ui::FormControl& c : FForm->Controls())
                placed = placed || (c.FKind == ui::ControlKind::Button && SameText(c.FBinding, action.Name));
            if (!placed)
                FForm->Add({.FKind = ui::ControlKind::Button,
                            .FName = "btn" + (action.Name.size() > 3 && SameText(action.Name.substr(0, 3), "act")
                                                  ? action.Name.substr(3)
                                                  : action.Name),
                            .FCaption = action.Caption,
                            .FBinding = action.Name});
        }
    } catch (...) {
        // A form whose configuration threw is dropped, so TemForm stays false and the next call
        // starts afresh.
        FForm.reset();
        throw;
    }
    return *FForm;
}

void TnDMPowerParam::ConfigurarForm(ui::FormModel& form) {
    // Every item gets its control, hidden ones too: visibility can change while the form is open.
    for (const TnpqParamItem* item : FPanel.Items())
        form.Add({.FKind = ui::ControlKind::Parameter, .FName = item->Alias(), .FCaption = item->Caption()});
    form.Add({.FKind = ui::ControlKind::Tree, .FName = "MsgTree", .FCaption = "Mensagens", .FBinding = "MsgTree"});
    form.Add({.FKind = ui::ControlKind::Tree, .FName = "MsgLista", .FCaption = "Mensagens", .FBinding = "MsgLista"});
    form.Add({.FKind = ui::ControlKind::Button, .FName = "btnExecutar", .FCaption = "Executar",
              .FBinding = "actExecutar"});
}

TnProcessAction& TnDMPowerParam::AddAction(std::string name, std::string caption, std::function<void()> onExecute) {
    if (Trim(name).empty()) throw Exception("Nome de ação vazio");
    // Names are compared ignoring case, so "ACTEXECUTAR" clashes with the action the constructor
    // adds.
    if (FindAction(name)) throw Exception(fmt::format("A ação {} já existe no processo", name));
    FActions.push_back({.Name = std::move(name), .Caption = std::move(caption), .OnExecute = std::move(onExecute)});
    // The reference stays valid as more actions are added, because a deque's push_back does not
    // move its elements; a vector would break callers that keep it.
    return FActions.back();
}

TnProcessAction& TnDMPowerParam::AddAction(std::string name, std::string caption, std::string hint,
                                           std::string shortCut, std::function<void()> onExecute) {
    // Goes through the shorter overload so that its checks for empty and repeated names apply here
    // too.
    TnProcessAction& action = AddAction(std::move(name), std::move(caption), std::move(onExecute));
    action.Hint = std::move(hint);
    action.ShortCut = std::move(shortCut);
    return action;
}

TnProcessAction* TnDMPowerParam::FindAction(std::string_view name) {
    for (TnProcessAction& action : FActions)
        if (SameText(action.Name, name)) return &action;
    return nullptr;
}

bool TnDMPowerParam::ExecutarAction(std::string_view name) {
    TnProcessAction* action = FindAction(name);
    if (!action) throw Exception(fmt::format("Ação não encontrada no processo: {}", name));
    // An action without a handler counts as disabled. False means nothing ran, while true only
    // says the handler returned.
    if (!action->Enabled || !action->OnExecute) return false;
    action->OnExecute();
    return true;
}

TnMsgNode* TnDMPowerParam::MsgTree(TnTipoMensagem kind, std::string text, TnMsgNode* parent) {
    return GetMsgTree().Add(kind, std::move(text), parent);
}

void TnDMPowerParam::SetarIconErro(TnMsgNode* node) { GetMsgTree().SetarIconErro(node); }

bool TnDMPowerParam::TemErro() { return GetMsgTree().TemErro() || FMsgLista.TemErro(); }

namespace {

// Searches depth first and stops at the first error or warning, so a problem under a plain
// information line is still found.
bool ProblemaNo(const TnMsgNode& node) {
    if (node.Tipo() == ntMsgErro || node.Tipo() == ntMsgAviso) return true;
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        if (ProblemaNo(node.Child(i))) return true;
    return false;
}

} // namespace

bool TnDMPowerParam::TemProblema() {
    const TnMsgTree& tree = GetMsgTree();
    for (std::size_t i = 0; i < tree.RootCount(); ++i)
        if (ProblemaNo(tree.Root(i))) return true;
    // The plain list is this process's own even when the tree is the caller's, so both must be
    // looked at.
    for (const TnMsgLinha& linha : FMsgLista.Linhas())
        if (linha.Tipo == ntMsgErro || linha.Tipo == ntMsgAviso) return true;
    return false;
}

// A caller's progress takes precedence and gets neither the cancel handler nor the observer from
// here. The process's own receives both when it is made, its cancel setting the flag that
// Cancelado() reads.
TnFraProgresso& TnDMPowerParam::GetProgresso() {
    if (FProgressoExterno) return *FProgressoExterno;
    if (!FProgresso) {
        FProgresso = std::make_unique<TnFraProgresso>();
        FProgresso->SetOnCancelar([this] { FCancelar = true; });
        if (FProgressoObserver) FProgresso->SetObserver(FProgressoObserver);
    }
    return *FProgresso;
}

void TnDMPowerParam::ProgressoDestruir() {
    if (FProgressoExterno || !FProgresso) return;
    FProgresso->Ocultar(); // the observer hides the frame before the model goes
    FProgresso.reset();
}

void TnDMPowerParam::SetProgressoObserver(TnFraProgresso::Observer observer) {
    FProgressoObserver = std::move(observer);
    // The observer is kept for a progress made later and also given to one that already exists, so
    // the order of the calls does not matter.
    if (FProgresso) FProgresso->SetObserver(FProgressoObserver);
}

void TnDMPowerParam::TempoInicio() { FInicioMs = GetContext().GetClock().Now().Milliseconds(); }

std::string TnDMPowerParam::TempoFinal() const {
    if (!FInicioMs) return "00:00:00";
    std::int64_t seconds = (GetContext().GetClock().Now().Milliseconds() - *FInicioMs) / 1000;
    // The clock may have been set back since TempoInicio; the time then shows as zero, not
    // negative.
    if (seconds < 0) seconds = 0;
    // 3725 seconds give 1, 62 % 60 = 2 and 5, so "01:02:05". Hours do not wrap at a day: 90000
    // seconds give "25:00:00".
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

TnPtr<TnDMPowerParam> CriarProcessoNovo(app::Context& context, std::string_view className) {
    TnDataModulePtr dm = context.CriarDMNovo(className);
    auto* process = dynamic_cast<TnDMPowerParam*>(dm.get());
    if (!process) throw Exception(fmt::format("A classe {} não é um processo", className));
    // Ownership is let go only after the cast succeeded. Until then dm holds the object, so the
    // throw above destroys a module of the wrong class.
    dm.release();
    return TnPtr<TnDMPowerParam>(process);
}

} // namespace kestro

namespace kestro {

// The base offers no layouts; a class that lists some in PegarRelatorios overrides this as well to
// build them.
std::unique_ptr<TnRelatorio> TnDMPowerParam::CriarRelatorio(std::string_view) { return nullptr; }

std::string TnDMPowerParam::NomeRelatorio(std::string_view nomeOuCaption) {
    // The first layout matching by name or caption wins, so a caption equal to a later layout's
    // name hides that one. The name is returned by value because the list is a temporary.
    for (const TnRelatorioInfo& r : PegarRelatorios())
        if (SameText(r.Nome, nomeOuCaption) || SameText(r.Caption, nomeOuCaption)) return r.Nome;
    return {};
}

std::unique_ptr<TnRelatorio> TnDMPowerParam::NovoRelatorio(std::string nome, std::string titulo) {
    auto r = std::make_unique<TnRelatorio>(std::move(nome), std::move(titulo));
    app::Context& ctx = GetContext();
    r->Emissao = ctx.GetClock().Now();
    r->Usuario = ctx.GetGlobals().NomeUsuario();
    if (TnpqParamItem* empresa = npqPowerParam().FindParam("pCodigoEmpresa")) {
        const std::string texto = Trim(empresa->AsString());
        // Only a text made entirely of digits is taken as one company; a list such as "1,2" leaves
        // the report's company unset.
        const bool umaSo = !texto.empty() && texto.find_first_not_of("0123456789") == std::string::npos;
        const std::optional<std::int64_t> codigo = umaSo ? ParseInteiroBr(texto) : std::nullopt;
        if (codigo && ctx.Database()) {
            const Value nome = ctx.Db().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :E",
                                                        {{"E", static_cast<long long>(*codigo)}});
            // Company 3 gives "3 - " and its name, or just "3" when the query gives Null.
            r->Empresa = texto + (nome.IsNull() ? std::string() : " - " + nome.AsString());
        }
    }
    return r;
}

} // namespace kestro
