// The register's life cycle: building the data set from the definition, reading the rows through
// the selection and the master, refreshing and detail pages.
#include "kestro/data/DMClientDataSet.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/data/SqlCommand.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// Blank parts are dropped and the rest trimmed, so "A; ;B " gives A and B, and an empty text gives
// no fields at all.
std::vector<std::string> SplitFields(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string& part : Split(text, ';'))
        if (!Trim(part).empty()) out.push_back(Trim(part));
    return out;
}

// Clears a flag however the scope is left.
class FlagScope {
public:
    // The earlier value is kept, not assumed false, so an inner scope on the same flag leaves it
    // set until the outer one ends.
    explicit FlagScope(bool& flag) : FFlag(flag), FBefore(flag) { FFlag = true; }
    ~FlagScope() { FFlag = FBefore; }
    // A copy would restore the flag a second time, possibly while another scope still needs it
    // set.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
    bool FBefore;
};

} // namespace

// Checks the definition and builds everything that is indexed by field position. FProvider is
// built from FDef, not from the moved-from parameter, so FDef has to be declared before FProvider
// in the class. A definition with an unnamed field, a repeated field or a key outside the field
// list throws, and no object results.
TnDMClientDataSet::TnDMClientDataSet(app::Context& context, TnFormDefinition definition)
    : TnDataModule(context), FDef(std::move(definition)), FProvider(FDef.TableName, FDef.KeyFields) {
    FAcoesPermitidas.fill(true);
    FAutoInsert = FDef.AutoInsert;
    const TnDataDictionary& dictionary = Dicionario();
    for (const TnFieldDefinition& field : FDef.Fields) {
        if (Trim(field.Name).empty())
            throw Exception(fmt::format("Campo sem nome no cadastro \"{}\"", FDef.Caption));
        // FCampos holds just the fields accepted so far, so a hit here means the name came earlier
        // in the definition.
        if (IndexOfCampo(field.Name) >= 0)
            throw EnField(field.Name,
                          fmt::format("Campo {} repetido no cadastro \"{}\"", field.Name, FDef.Caption));
        FCampos.push_back(dictionary.Aplicar(field));
    }
    // Expressions are compiled in a second pass because each compilation receives the full field
    // list, including fields that come later than its own.
    for (const TnFieldDefinition& field : FCampos)
        FExpressoes.push_back(CompilarExpressoes(field, FCampos));
    for (const std::string& key : SplitFields(FDef.KeyFields))
        if (IndexOfCampo(key) < 0)
            throw EnField(
                key, fmt::format("O campo {} da chave não é campo do cadastro \"{}\"", key, FDef.Caption));

    // These vectors run parallel to FCampos: position i means the same field in all of them, and
    // in the data set built from defs below. Adding or reordering fields in one alone would mix up
    // their states.
    const std::size_t n = FCampos.size();
    FEstados.resize(n);
    FHabilitadoManual.resize(n);
    FRequeridoManual.resize(n);
    FVisivelManual.resize(n);
    FLimparDesabilitado.resize(n, false);
    FGravavel.resize(n);
    TnFieldDefs defs;
    for (std::size_t i = 0; i < n; ++i) {
        const TnFieldDefinition& f = FCampos[i];
        // Required and read-only are the rules' business here, so the data set enforces neither.
        defs.push_back({.Name = f.Name,
                        .Type = ToFieldType(f.Type),
                        .Size = (f.Type == TnDataType::Text || f.Type == TnDataType::FixedText) ? f.Size : 0,
                        .Calculated = f.Calculated,
                        .Default = f.Default,
                        .DisplayLabel = f.Caption});
        // Calculated fields are marked as not writable. The states that follow are just the
        // definition's starting values, which AplicarRegras is called to bring up to date after
        // each move.
        FGravavel[i] = !f.Calculated;
        FEstados[i].Visible = f.Visible;
        FEstados[i].Required = f.Required;
        FEstados[i].Enabled = !f.ReadOnly;
    }
    // Creating and closing the data set leaves its field objects in place without rows.
    // LigarEventos needs them to attach the field events, and MontarFiltro looks fields up before
    // the first load.
    if (!defs.empty()) {
        FDataSet.CreateDataSet(std::move(defs));
        FDataSet.Close();
    }
    LigarEventos();
}

TnDMClientDataSet::~TnDMClientDataSet() = default;

TnDataDictionary& TnDMClientDataSet::Dicionario() const {
    return GetContext().Singleton<TnDataDictionary>();
}

// Connects the data set's events to the module's steps. While FCarregando is set the data set
// events do nothing, so filling the rows in Carregar does not run the insert, post and scroll
// steps for each row read.
void TnDMClientDataSet::LigarEventos() {
    auto wrap = [this](void (TnDMClientDataSet::*step)(TnClientDataSet&)) {
        return [this, step](TnClientDataSet& ds) {
            if (!FCarregando) (this->*step)(ds);
        };
    };
    FDataSet.BeforeInsert = wrap(&TnDMClientDataSet::nClientDataSetBeforeInsert);
    FDataSet.OnNewRecord = wrap(&TnDMClientDataSet::nClientDataSetNewRecord);
    FDataSet.AfterInsert = wrap(&TnDMClientDataSet::nClientDataSetAfterInsert);
    FDataSet.BeforeEdit = wrap(&TnDMClientDataSet::nClientDataSetBeforeEdit);
    FDataSet.AfterEdit = [this](TnClientDataSet& ds) {
        if (FCarregando) return;
        AplicarRegras(nullptr, false); // the key locks once a saved row is edited
        nClientDataSetAfterEdit(ds);
    };
    // The module's own step runs first and can still change the row or end the edit. If it has
    // returned the data set to Browse there is nothing left to write, so GravarAtual is skipped.
    FDataSet.BeforePost = [this](TnClientDataSet& ds) {
        if (FCarregando) return;
        nClientDataSetBeforePost(ds);
        if (ds.State() != TnDataSetState::Browse && FDef.OnLine) GravarAtual();
    };
    FDataSet.AfterPost = wrap(&TnDMClientDataSet::nClientDataSetAfterPost);
    FDataSet.BeforeCancel = [this](TnClientDataSet& ds) {
        if (FCarregando) return;
        // The state has to be noted before the cancel, since afterwards the data set no longer
        // tells an insert from an edit. nClientDataSetAfterCancel reads the flag and resets it.
        FCancelandoInsercao = ds.State() == TnDataSetState::Insert;
        nClientDataSetBeforeCancel(ds);
    };
    FDataSet.AfterCancel = wrap(&TnDMClientDataSet::nClientDataSetAfterCancel);
    // With OnLine the table row is deleted before the data set drops its own. A failed removal can
    // be flagged in FRecarregarAposExcluir, which AfterDelete answers by reading the rows again.
    FDataSet.BeforeDelete = [this](TnClientDataSet& ds) {
        if (FCarregando) return;
        nClientDataSetBeforeDelete(ds);
        if (FDef.OnLine) GravarExclusao();
    };
    FDataSet.AfterDelete = [this](TnClientDataSet& ds) {
        if (FCarregando) return;
        // The flag is lowered before the reload, so an exception there does not cause another
        // reload at the next delete.
        if (FRecarregarAposExcluir) {
            // The row could not be removed from the table: show it again.
            FRecarregarAposExcluir = false;
            Recarregar();
        }
        nClientDataSetAfterDelete(ds);
    };
    FDataSet.BeforeScroll = wrap(&TnDMClientDataSet::nClientDataSetBeforeScroll);
    FDataSet.AfterScroll = wrap(&TnDMClientDataSet::nClientDataSetAfterScroll);
    // Data set field i and FCampos[i] are the same field, because defs was filled in FCampos
    // order.
    for (int i = 0; i < FDataSet.FieldCount(); ++i) {
        TnField& field = FDataSet.Fields(i);
        field.OnChange = [this](TnField& f) { CampoAlterado(f); };
        const TnFieldDefinition& def = FCampos[std::size_t(i)];
        // Integer fields get a range check, except a 64-bit field with no size given.
        if (IsIntegerType(def.Type) && (def.Type != TnDataType::Integer64 || def.Size > 0))
            field.OnValidate = [this](TnField& f) { ValidarFaixa(f); };
    }
}

// Runs DataModuleCreate once, at first use. FCriado is set beforehand so that a call to
// nClientDataSet() from inside DataModuleCreate does not start it again.
void TnDMClientDataSet::Inicializar() {
    if (FCriado) return;
    FCriado = true;
    DataModuleCreate();
}

// A second call does nothing until Open lowers FDestruido again. DataModuleDestroy is run only if
// DataModuleCreate was started.
void TnDMClientDataSet::Fechar() {
    if (FDestruido) return;
    FDestruido = true;
    if (FDataSet.Active()) FDataSet.Close();
    if (FCriado) DataModuleDestroy();
}

TnClientDataSet& TnDMClientDataSet::nClientDataSet() {
    Inicializar();
    return FDataSet;
}

std::string TnDMClientDataSet::PegarVerificaSelecao() const {
    return FDef.Selection;
}
int TnDMClientDataSet::PegarTipoObjeto() const {
    return FDef.TipoObjeto;
}
std::string TnDMClientDataSet::ChavePrimaria() const {
    return FDef.KeyFields;
}

std::vector<std::string> TnDMClientDataSet::CamposChave() const {
    return SplitFields(ChavePrimaria());
}

bool TnDMClientDataSet::IsChave(std::string_view field) const {
    for (const std::string& key : CamposChave())
        if (SameText(key, field)) return true;
    return false;
}

// Gives the position in FCampos, or -1 when there is no such field. RequireCampo is the variant
// that throws instead.
int TnDMClientDataSet::IndexOfCampo(std::string_view field) const {
    for (std::size_t i = 0; i < FCampos.size(); ++i)
        if (SameText(FCampos[i].Name, field)) return int(i);
    return -1;
}

int TnDMClientDataSet::RequireCampo(std::string_view field) const {
    const int i = IndexOfCampo(field);
    if (i < 0)
        throw EnField(std::string(field),
                      fmt::format("Campo {} não encontrado no cadastro \"{}\"", field, FDef.Caption));
    return i;
}

const TnFieldDefinition& TnDMClientDataSet::DefinicaoCampo(std::string_view field) const {
    return FCampos[std::size_t(RequireCampo(field))];
}

// --- selection

Value TnDMClientDataSet::ValorSelecao(std::string_view field) const {
    // The sources are tried in order: master row, manual selection, shared selection, then the
    // global company or establishment. A link field takes the master's value even when that is
    // null, so a detail never falls back to a selection that belongs to some other row.
    if (FMestre) {
        for (std::size_t i = 0; i < FLinkFields.size(); ++i)
            if (SameText(FLinkFields[i], field)) return ValoresMestre()[i];
    }
    // An empty manual value does not count as a choice and lets the search go on to the shared
    // selection.
    for (const auto& [name, value] : FSelecaoManual)
        if (SameText(name, field) && !value.IsEmpty()) return value;
    const Value shared = GetContext().Singleton<TnSelecaoCompartilhada>().Get(field);
    if (!shared.IsEmpty()) return shared;
    if (SameText(field, "CODIGOEMPRESA"))
        return Value(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"));
    if (SameText(field, "CODIGOESTAB")) return Value(GetContext().GetGlobals().ExternalVar("gCodigoEstab"));
    return Value();
}

Values TnDMClientDataSet::ValoresMestre() const {
    // The result has one entry per link field, in FLinkFields order, and they stay null without a
    // usable master row. AtualizarDetalhes and ValorSelecao rely on that size and order.
    Values values(FLinkFields.size());
    if (!FMestre) return values;
    const TnClientDataSet& ds = FMestre->FDataSet;
    // A master row not saved yet has no details.
    if (!ds.Active() || ds.State() == TnDataSetState::Insert) return values;
    for (std::size_t i = 0; i < FLinkFields.size(); ++i)
        values[i] = ds.FieldByName(FLinkFields[i]).Value();
    return values;
}

// Builds the where condition and its parameters. Link fields and selection fields take their value
// from ValorSelecao, restricted fields from FFiltroValores. An empty result with semLinhas false
// means no condition; semLinhas true means the query must not run at all.
std::string TnDMClientDataSet::MontarFiltro(db::NamedParams& params, bool& semLinhas) const {
    // Link fields come first, and a selection field that repeats one is skipped, so CODIGOEMPRESA
    // in both gives a single condition.
    std::vector<std::string> fields = FLinkFields;
    for (const std::string& s : SplitFields(PegarVerificaSelecao())) {
        bool known = false;
        for (const std::string& f : fields)
            known = known || SameText(f, s);
        // A value the caller restricts the field to stands for the selection's.
        for (const auto& [name, value] : FFiltroValores)
            known = known || SameText(name, s);
        // Only fields of the register filter it; the rest of a selection is for the menu.
        if (!known && FDataSet.FindField(s)) fields.push_back(s);
    }
    if (fields.empty() && FFiltroValores.empty()) return {};
    // The alias is worked out from the command once and then kept, so a later change to the
    // command text would need FAlias cleared.
    if (FAlias.empty()) FAlias = AliasTabelaPrincipal(FDef.CommandText);
    std::vector<std::string> parts;
    for (const auto& [name, value] : FFiltroValores) {
        const TnField* field = FDataSet.FindField(name);
        if (!field) throw Exception(fmt::format("\"{}\" não tem o campo {}.", FDef.Caption, name));
        const std::string column = UpperCase(field->FieldName());
        // The column name becomes part of the SQL text and so is checked as an identifier; the
        // value travels as a parameter.
        db::ValidarIdentificador(column);
        parts.push_back(fmt::format("{}.{} = :FLT_{}", FAlias, column, column));
        params.push_back({"FLT_" + column, field->Convert(value)});
    }
    for (const std::string& name : fields) {
        const TnField& field = FDataSet.FieldByName(name);
        Value value = ValorSelecao(name);
        // A detail whose master has no value simply shows no rows. Without a master, the person
        // has to choose a value first, so opening stops with a message.
        if (value.IsEmpty()) {
            if (FMestre) {
                semLinhas = true;
                return {};
            }
            throw Exception(
                fmt::format("Selecione {} antes de abrir \"{}\"", field.DisplayLabel(), FDef.Caption));
        }
        const std::string column = UpperCase(field.FieldName());
        db::ValidarIdentificador(column);
        // The SEL_ and FLT_ prefixes keep parameter names apart when a column is both linked and
        // restricted. With alias C, a link on CODIGOEMPRESA gives "C.CODIGOEMPRESA =
        // :SEL_CODIGOEMPRESA".
        parts.push_back(fmt::format("{}.{} = :SEL_{}", FAlias, column, column));
        params.push_back({"SEL_" + column, field.Convert(value)});
    }
    return Join(parts, " and ");
}

// --- reading

void TnDMClientDataSet::Carregar() {
    // The query runs before the data set is touched, so a missing selection or an SQL error leaves
    // the present rows as they were. If rows stays null, because there is no command or semLinhas
    // was set, the data set is created empty.
    std::unique_ptr<db::SQLDataSet> rows;
    if (!Trim(FDef.CommandText).empty()) {
        db::NamedParams params;
        bool semLinhas = false;
        const std::string filtro = MontarFiltro(params, semLinhas);
        if (!semLinhas) {
            std::string sql = filtro.empty() ? FDef.CommandText : AdicionarCondicao(FDef.CommandText, filtro);
            // A lookup's filter names the columns it shows, as they are named there: over the
            // rows the command gives, a name two joined tables share is never ambiguous.
            if (!Trim(FFiltroAdicional).empty()) sql = FiltrarResultado(sql, FFiltroAdicional);
            rows = GetContext().Db().ExecutarSQL(sql, params);
        }
    }
    // Stays in force to the end of the method, which covers EnableControls as well.
    FlagScope loading(FCarregando);
    FDataSet.DisableControls();
    try {
        FDataSet.CreateDataSet();
        // Logging is off while filling, otherwise each row read would count as an insert still to
        // be saved.
        FDataSet.SetLogChanges(false);
        if (rows) {
            // Maps each result column to its field index once, instead of searching by name for
            // each row. Columns that are not fields of the register keep -1 and are ignored.
            std::vector<int> columnField(rows->ColumnCount(), -1);
            for (std::size_t c = 0; c < rows->ColumnCount(); ++c)
                if (const TnField* f = FDataSet.FindField(rows->ColumnName(c))) columnField[c] = f->Index();
            for (int r = 0; r < rows->RecordCount(); ++r) {
                const Values& row = rows->Row(std::size_t(r));
                FDataSet.Append();
                for (std::size_t c = 0; c < columnField.size(); ++c)
                    if (columnField[c] >= 0 && !row[c].IsNull())
                        FDataSet.Fields(columnField[c]).SetValue(row[c]);
                FDataSet.Post();
            }
        }
        // Logging comes back on when the definition asks for it or when the register is not
        // OnLine, where the log holds the edits not yet written.
        FDataSet.SetLogChanges(FDef.LogChanges || !FDef.OnLine);
        FDataSet.First();
    } catch (...) {
        // DisableControls has to be matched on the failing path too, or the controls would stay
        // frozen.
        FDataSet.EnableControls();
        throw;
    }
    FDataSet.EnableControls();
}

// Reads the rows and then brings fields, rules and details in line with the first one. Calling it
// on an open data set reads everything again, which is how AtualizarDetalhes reloads a detail.
void TnDMClientDataSet::Open() {
    Inicializar();
    FDestruido = false;
    nClientDataSetBeforeOpen(FDataSet);
    Carregar();
    // Remembers which master row these details belong to; AtualizarDetalhes compares against it to
    // avoid a needless query.
    FValoresMestre = ValoresMestre();
    nClientDataSetAfterOpen(FDataSet);
    ConfigurarTabela();
    // The scroll events were muted during the load, so the work of a move is done here by hand.
    AposMover();
}

void TnDMClientDataSet::Recarregar() {
    if (!FDataSet.Active()) {
        Open();
        return;
    }
    // A row being edited or inserted would be lost by a reload, so the request is dropped in those
    // states.
    if (FDataSet.State() != TnDataSetState::Browse) return;
    const std::vector<std::string> keys = CamposChave();
    // Key values are copied before Carregar replaces the rows, then used to find the same record
    // again. Without a key or a current row, the cursor stays on the first row.
    Values current;
    bool positioned = !FDataSet.IsEmpty() && !keys.empty();
    if (positioned)
        for (const std::string& key : keys)
            current.push_back(FDataSet.FieldByName(key).Value());
    Carregar();
    FValoresMestre = ValoresMestre();
    if (positioned) FDataSet.Locate(Join(keys, ";"), current);
    AposMover();
}

// Reloads after a change elsewhere. For a register filtered by company, a nonzero key is compared
// with the selected company: with company 3 selected, key 5 is ignored, while key 3 or key 0
// reloads.
void TnDMClientDataSet::Refresh(std::int64_t key) {
    if (!FPodeRefresh || !FDataSet.Active() || FDataSet.State() != TnDataSetState::Browse) return;
    bool porEmpresa = false;
    for (const std::string& s : SplitFields(PegarVerificaSelecao()))
        porEmpresa = porEmpresa || SameText(s, "CODIGOEMPRESA");
    for (const std::string& s : FLinkFields)
        porEmpresa = porEmpresa || SameText(s, "CODIGOEMPRESA");
    if (key != 0 && porEmpresa && FDataSet.FindField("CODIGOEMPRESA")) {
        const Value company = ValorSelecao("CODIGOEMPRESA");
        if (!company.IsEmpty() && company.AsInteger() != key) return;
    }
    Recarregar();
}

// The shared work after the current row changes. Because AtualizarDetalhes opens details, and Open
// ends here again, a move reaches details of details as well.
void TnDMClientDataSet::AposMover() {
    ConfigurarCampo(nullptr);
    AplicarRegras(nullptr, false);
    AtualizarDetalhes(false);
}

void TnDMClientDataSet::nClientDataSetAfterScroll(TnClientDataSet&) {
    AposMover();
}

void TnDMClientDataSet::nClientDataSetAfterCancel(TnClientDataSet&) {
    // Cancelling an insert scrolls back, which configures the fields already.
    if (!FCancelandoInsercao) AposMover();
    FCancelandoInsercao = false;
}

// --- form and actions

TnFrmCadastro& TnDMClientDataSet::CriarForm() {
    // The form is built on the first call, and later calls return the same one.
    Inicializar();
    if (FForm) return *FForm;
    FPodeConfigurarVisual = true;
    FForm = std::make_unique<TnFrmCadastro>(*this);
    AntesConfigurar(*FForm);
    FForm->MontarControles();
    if (!FDataSet.Active()) Open();
    DepoisConfigurar(*FForm);
    FForm->AtualizarAcoes();
    return *FForm;
}

// Before the form exists only the flags change; CriarForm calls AtualizarAcoes at its end, when
// the form is ready.
void TnDMClientDataSet::HabilitaDesabilitaActions(std::initializer_list<TnAcaoCadastro> actions, bool on) {
    for (TnAcaoCadastro a : actions)
        FAcoesPermitidas[std::size_t(a)] = on;
    if (FForm) FForm->AtualizarAcoes();
}

// --- detail pages

TnDetalhe& TnDMClientDataSet::CriarDetalhe(std::string_view className, std::string_view linkFields,
                                           std::string_view caption) {
    auto page = std::make_unique<TnDetalhe>();
    page->FCaption = std::string(caption);
    page->FClassName = std::string(className);
    page->FLinkFields = std::string(linkFields);
    // Link fields must exist under the same names in the master and in the detail, since one list
    // serves both sides. Both are checked before the page is added.
    const std::vector<std::string> links = SplitFields(linkFields);
    for (const std::string& link : links)
        RequireCampo(link);
    // An unregistered class still gets its page, but without a module, and AtualizarDetalhes
    // passes over it.
    if (GetContext().Classes().IsRegistered(className)) {
        TnDataModulePtr module = GetContext().CriarDMNovo(className);
        auto* detail = dynamic_cast<TnDMClientDataSet*>(module.get());
        if (!detail)
            throw Exception(fmt::format("A classe {} não é um cadastro e não pode ser página de \"{}\"",
                                        className, FDef.Caption));
        for (const std::string& link : links)
            detail->RequireCampo(link);
        // Master and links must be set before Open, because MontarFiltro uses them to limit the
        // rows. FMestre does not own the master, which has to outlive the detail's use of it.
        detail->FMestre = this;
        detail->FLinkFields = links;
        page->FModule = std::move(module);
        page->FCadastro = detail;
        // With a closed master the detail waits: its FValoresMestre has no value yet, so the next
        // AtualizarDetalhes opens it.
        if (FDataSet.Active()) detail->Open();
    }
    FDetalhes.push_back(std::move(page));
    // The size is taken after the push, so the first detail page is passed as number 1. The
    // returned reference outlasts growth of FDetalhes, which moves the pointers and not the pages.
    if (FForm) FForm->AdicionarPaginaDetalhe(*FDetalhes.back(), FDetalhes.size());
    return *FDetalhes.back();
}

// Returns the first page whose caption or class matches, or null. The page remains owned by
// FDetalhes.
TnDetalhe* TnDMClientDataSet::FindDetalhe(std::string_view captionOrClass) const {
    for (const auto& d : FDetalhes)
        if (SameText(d->Caption(), captionOrClass) || app::SameClassName(d->ClassName(), captionOrClass))
            return d.get();
    return nullptr;
}

void TnDMClientDataSet::AtualizarDetalhes(bool forcar) {
    for (const auto& page : FDetalhes) {
        TnDMClientDataSet* detail = page->FCadastro;
        if (!detail) continue;
        // The detail is read again when the link values differ from those of its last load, when
        // it is closed, or when forcar is set. Moving the master between two rows with equal link
        // values costs no query.
        const Values values = detail->ValoresMestre();
        bool same = detail->FValoresMestre.has_value() && detail->FValoresMestre->size() == values.size();
        for (std::size_t i = 0; same && i < values.size(); ++i)
            same = SameFieldValue((*detail->FValoresMestre)[i], values[i]);
        if (same && !forcar && detail->Active()) continue;
        // Moving the master ends the detail's edit as moving within it would.
        if (detail->Active()) detail->FDataSet.CheckBrowseMode();
        detail->Open();
    }
}

void TnDMClientDataSet::SincroCopiarDados() {
    // Nothing is sent when the lookup class is this very class, so a register does not ask for its
    // own refresh.
    if (PegarTipoObjeto() == 1 && !Trim(FDef.LookupClass).empty() &&
        !app::SameClassName(FDef.LookupClass, ClassName()))
        GetContext().AtualizarDM(FDef.LookupClass, "", 0);
}

void TnDMClientDataSet::SincroDeletar() {
    SincroCopiarDados();
}

void TnDMClientDataSet::nClientDataSetAfterPost(TnClientDataSet&) {
    // With OnLine the row was handled by GravarAtual before the post, so the log is merged to
    // leave no change pending.
    if (FDef.OnLine && FDataSet.ChangeCount() > 0) FDataSet.MergeChangeLog();
    SincroCopiarDados();
    ConfigurarCampo(nullptr);
    AplicarRegras(nullptr, false);
    // Forced, because details are reloaded after a save even when the link values are unchanged.
    AtualizarDetalhes(true);
}

void TnDMClientDataSet::nClientDataSetAfterDelete(TnClientDataSet&) {
    if (FDef.OnLine && FDataSet.ChangeCount() > 0) FDataSet.MergeChangeLog();
    SincroDeletar();
}

// --- lookups

Value TnDMClientDataSet::EdFindValueDataSetLookup(std::string_view field, std::string_view column) {
    const TnFieldDefinition& def = DefinicaoCampo(field);
    if (Trim(def.LookupClass).empty() || !GetContext().Classes().IsRegistered(def.LookupClass))
        return Value();
    // Without a LookupLink the field's own name is the link. The same names are used here and in
    // the lookup's rows, so they must exist in both.
    const std::vector<std::string> links = SplitFields(def.LookupLink.empty() ? def.Name : def.LookupLink);
    Values key;
    for (const std::string& link : links) {
        Value v = FDataSet.FieldByName(link).Value();
        // One empty part makes the key incomplete, and the answer is an empty value without
        // opening the lookup.
        if (v.IsEmpty()) return Value();
        key.push_back(std::move(v));
    }
    // A separate module is created and opened for each call, so this costs a query each time and
    // leaves other open instances of the lookup where they are.
    TnDataModulePtr module = GetContext().CriarDMNovo(def.LookupClass);
    auto* lookup = dynamic_cast<TnDMClientDataSet*>(module.get());
    if (!lookup) return Value();
    lookup->Open();
    if (!lookup->FDataSet.Locate(Join(links, ";"), key)) return Value();
    return lookup->FDataSet.FieldByName(column).Value();
}

std::string TnDMClientDataSet::CriarFiltroLookup(std::string_view field) {
    const TnFieldDefinition& def = DefinicaoCampo(field);
    std::vector<std::string> parts;
    for (const std::string& link : SplitFields(def.LookupLink)) {
        if (SameText(link, def.Name)) continue; // the value the person is choosing
        // Links without a value do not restrict the lookup. If LookupLink is
        // "CODIGOEMPRESA;CODIGOCLIENTE" and the field is CODIGOCLIENTE, only the company can limit
        // the choice, and only once it is filled in.
        const TnField* f = FDataSet.Active() ? FDataSet.FindField(link) : nullptr;
        if (!f || f->IsNull()) continue;
        // Unlike MontarFiltro, this condition is plain text without parameters, so the name is
        // checked and the value is turned into an SQL literal.
        db::ValidarIdentificador(UpperCase(link));
        parts.push_back(UpperCase(link) + " = " + db::Database::ValorParaSQL(f->Value()));
    }
    // "1 = 1" holds for each row, so DepoisCriarFiltro receives a valid condition even when no
    // link applies.
    return DepoisCriarFiltro(field, parts.empty() ? std::string("1 = 1") : Join(parts, " and "));
}

// Opens the register if needed and looks for the row matching all pairs. Names and values are kept
// in the same order, as Locate pairs them by position.
void TnDMClientDataSet::Preparar(const app::NameValueList& pairs) {
    if (!FDataSet.Active()) Open();
    if (pairs.empty()) return;
    std::vector<std::string> names;
    Values values;
    for (const auto& [name, value] : pairs) {
        names.push_back(name);
        values.push_back(value);
    }
    // During an edit or insert the cursor is left alone, so the unfinished row is not disturbed.
    if (FDataSet.State() == TnDataSetState::Browse) FDataSet.Locate(Join(names, ";"), values);
}

} // namespace kestro
