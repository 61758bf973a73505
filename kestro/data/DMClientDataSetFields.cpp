// The register's fields: the rules of the definition after every change, run-time enabling,
// suggestions, entry and exit handlers, and the record check before a save.
#include "kestro/data/DMClientDataSet.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/db/Database.h"
#include "kestro/expr/FunctionRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>

namespace kestro {

namespace {

// Without a function registry the expression is evaluated against the scope alone; a missing
// registry is not an error here.
bool Evaluate(const expr::Expression& e, const expr::Scope& scope, const expr::FunctionRegistry* functions) {
    return functions ? e.EvaluateBool(scope, *functions) : e.EvaluateBool(scope);
}

Value EvaluateValue(const expr::Expression& e, const expr::Scope& scope,
                    const expr::FunctionRegistry* functions) {
    return functions ? e.Evaluate(scope, *functions) : e.Evaluate(scope);
}

bool Editing(const TnClientDataSet& ds) {
    return ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
}

} // namespace

// --- rules

void TnDMClientDataSet::AplicarRegras(const TnField* alterado, bool novo) {
    // Rules write fields, and CampoAlterado tests this same flag, so a write made inside the loop
    // cannot start a second run. While rows are loading, nothing is evaluated.
    if (FAplicandoRegras || FCarregando || FCampos.empty()) return;
    FAplicandoRegras = true;
    // The destructor lowers the flag even when an expression throws; if it stayed up, every later
    // call would return at the guard above.
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FAplicandoRegras};

    const TnRecordScope scope(FDataSet);
    const expr::FunctionRegistry* functions = GetContext().Expressoes();
    const bool editing = Editing(FDataSet);
    // The key is locked only in Edit, so a row being inserted can still have its key typed.
    const bool keyLocked = !FDef.PodeAlterarChave && FDataSet.State() == TnDataSetState::Edit;
    std::vector<std::string> changed;
    // Names are kept in upper case because they are compared by exact text with the identifiers of
    // the Value expressions.
    if (alterado) changed.push_back(UpperCase(alterado->FieldName()));

    // A value or a clearing may change what other rules read: go again until nothing moves.
    for (int pass = 0; pass < 5; ++pass) {
        // Five passes bound rules that keep feeding each other; after the fifth, the values stay
        // as they stand.
        bool moved = false;
        for (std::size_t i = 0; i < FCampos.size(); ++i) {
            const TnFieldDefinition& def = FCampos[i];
            const TnFieldExpressions& ex = FExpressoes[i];
            TnFieldState& st = FEstados[i];
            // A run-time setting outranks both ReadOnly and the expression. The argument of
            // value_or is still evaluated, so a failing expression throws even when a setting
            // exists.
            st.Enabled = FHabilitadoManual[i].value_or(
                !def.ReadOnly && (ex.Enabled.IsEmpty() || Evaluate(ex.Enabled, scope, functions)));
            // Applied after the run-time setting, so EdEnabledField cannot open a key field of a
            // stored row.
            if (keyLocked && IsChave(def.Name)) st.Enabled = false;
            st.Required = FRequeridoManual[i].value_or(
                ex.Required.IsEmpty() ? def.Required : Evaluate(ex.Required, scope, functions));
            st.Visible = FVisivelManual[i].value_or(def.Visible);
            if (!ex.Mask.IsEmpty()) st.Mask = EvaluateValue(ex.Mask, scope, functions).AsString();
            // Outside insert and edit only the states are refreshed; no field value is touched.
            if (!editing) continue;

            TnField& field = FDataSet.Fields(int(i));
            const std::string name = UpperCase(def.Name);
            // Clearing wins over the Value expression, which is skipped for the field. Clearing an
            // already null field does not count as a movement, otherwise the loop would use all
            // its passes.
            const bool clear = (!ex.Clear.IsEmpty() && Evaluate(ex.Clear, scope, functions)) ||
                               (FLimparDesabilitado[i] && !st.Enabled);
            if (clear) {
                if (!field.IsNull()) {
                    field.Clear();
                    moved = true;
                    changed.push_back(name);
                }
                continue;
            }
            if (ex.Value.IsEmpty()) continue;
            // The Value expression runs when forced, on a new row, or when another field it reads
            // has changed; its own name is ignored. With TOTAL = QTD * PRECO, a change of QTD
            // recalculates TOTAL in the first pass. TOTAL then joins the changed names, so a field
            // placed earlier that reads it follows in the second pass.
            bool apply = def.ForceValue || novo;
            for (const std::string& id : ex.Value.Identifiers())
                apply =
                    apply || (id != name && std::find(changed.begin(), changed.end(), id) != changed.end());
            if (!apply) continue;
            // Converted to the field's type before comparing, so a mere difference of
            // representation does not count as a change and trigger another pass.
            const Value v = field.Convert(EvaluateValue(ex.Value, scope, functions));
            if (!SameFieldValue(v, field.Value())) {
                field.SetValue(v);
                moved = true;
                changed.push_back(name);
            }
        }
        // The new-row trigger holds for the first pass only; later passes follow the changed
        // names, besides the forced values.
        novo = false;
        if (!moved) break;
    }
}

// Rules run before the field's OnChange handler, so the handler sees the derived values. When the
// change comes from a rule, the running loop already tracks it and only the handler is called.
// Loading and writing a row trigger neither.
void TnDMClientDataSet::CampoAlterado(TnField& field) {
    if (FCarregando || FGravando) return;
    if (!FAplicandoRegras) AplicarRegras(&field, false);
    if (auto it = FOnChange.find(UpperCase(field.FieldName())); it != FOnChange.end() && it->second)
        it->second(field);
}

// Null passes. The value must fit the integer type and then the declared number of digits.
void TnDMClientDataSet::ValidarFaixa(TnField& field) const {
    if (FCarregando || field.IsNull()) return;
    const TnFieldDefinition& def = FCampos[std::size_t(field.Index())];
    const std::int64_t v = field.Value().AsInteger();
    bool fits = true;
    if (def.Type == TnDataType::Integer16)
        fits = v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
    else if (def.Type == TnDataType::Integer32)
        fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    // The sign is not counted: with Size 3, -999 fits and 1000 does not. A Size of 0 sets no digit
    // limit.
    if (fits && def.Size > 0) fits = std::to_string(v < 0 ? -v : v).size() <= std::size_t(def.Size);
    if (!fits) throw EnField(def.Name, fmt::format("O valor {} não cabe no campo \"{}\"", v, def.Caption));
}

// --- new rows and saving

void TnDMClientDataSet::nClientDataSetNewRecord(TnClientDataSet& ds) {
    // A new row belongs to the master's row and to the selection the register shows.
    std::vector<std::string> fields = FLinkFields;
    for (const std::string& part : Split(PegarVerificaSelecao(), ';'))
        if (!Trim(part).empty()) fields.push_back(Trim(part));
    // Link fields come first. A name found in both lists does no harm, because a field that
    // already has a value is skipped.
    for (const std::string& name : fields) {
        TnField* field = ds.FindField(name);
        if (!field || !field->IsNull()) continue;
        const Value value = ValorSelecao(name);
        if (!value.IsEmpty()) field->SetValue(value);
    }
    // A branch the row must name, not its key, starts at the branch in use. An optional one stays
    // empty: there an empty branch means every branch (a posting rule's line).
    if (!FImportacao)
        for (std::size_t i = 0; i < FCampos.size(); ++i) {
            // The match is on the dictionary entry's name, so a field with a different name
            // qualifies when it resolves to that entry.
            const TnDictionaryEntry* entry = Dicionario().EntryOf(FCampos[i]);
            TnField& field = ds.Fields(int(i));
            if (!entry || !SameText(entry->Name, "CODIGOESTAB") || FCampos[i].ReadOnly || FCampos[i].Calculated ||
                IsChave(FCampos[i].Name) || !FCampos[i].Required || !field.IsNull())
                continue;
            // An absent or non-numeric value gives 0, which leaves the field null.
            const std::int64_t estab = StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEstab"), 0);
            if (estab > 0) field.SetValue(Value(static_cast<long long>(estab)));
        }
    // Automatic values come after the defaults so they can build on them, and before the new-row
    // rules, whose expressions may read both.
    ConfigurarAutoValor();
    AplicarRegras(nullptr, true);
}

// Automatic values are filled first, so a required field they supply passes the check. An
// exception from ValidarDado refuses the save.
void TnDMClientDataSet::nClientDataSetBeforePost(TnClientDataSet&) {
    ConfigurarAutoValor();
    ValidarDado();
}

void TnDMClientDataSet::ValidarDado() {
    // Brings Enabled and Required up to date with the current values before they are tested; it
    // may also fill or clear fields.
    AplicarRegras(nullptr, false);
    const bool inserting = FDataSet.State() == TnDataSetState::Insert;
    for (std::size_t i = 0; i < FCampos.size(); ++i) {
        const TnFieldState& st = FEstados[i];
        if (!st.Enabled || !st.Required || !FDataSet.Fields(int(i)).Value().IsEmpty()) continue;
        // A key the dictionary numbers gets its number when the row is written.
        if (inserting && IsChave(FCampos[i].Name)) {
            const TnDictionaryEntry* entry = Dicionario().EntryOf(FCampos[i]);
            if (entry && entry->Numeracao != TnNumeracao::Nenhuma) continue;
        }
        const std::string& caption = FCampos[i].Caption.empty() ? FCampos[i].Name : FCampos[i].Caption;
        throw EnField(FCampos[i].Name, fmt::format("Campo \"{}\" é obrigatório", caption));
    }
    // Compares with the stored value although the rules disable key fields, since code can assign
    // a field without going through its control.
    if (!FDef.PodeAlterarChave && FDataSet.State() == TnDataSetState::Edit) {
        for (const std::string& key : CamposChave()) {
            const TnField& field = FDataSet.FieldByName(key);
            if (!SameFieldValue(field.OldValue(), field.Value()))
                throw EnField(field.FieldName(),
                              fmt::format("O campo \"{}\" faz parte da chave e não pode ser alterado",
                                          field.DisplayLabel()));
        }
    }
    // Placed after the checks made in memory, so a row they refuse does not reach the database.
    VerificarCadastros();
    const TnRecordScope scope(FDataSet);
    const expr::FunctionRegistry* functions = GetContext().Expressoes();
    // Constraints are tested in data-set order and the first one that fails throws, so a save
    // reports one problem at a time.
    for (std::size_t i = 0; i < FCampos.size(); ++i) {
        const expr::Expression& check = FExpressoes[i].Constraint;
        if (check.IsEmpty() || Evaluate(check, scope, functions)) continue;
        const TnFieldDefinition& def = FCampos[i];
        throw EnField(def.Name, def.ConstraintMessage.empty()
                                    ? fmt::format("Valor inválido para o campo \"{}\"", def.Caption)
                                    : def.ConstraintMessage);
    }
}

void TnDMClientDataSet::VerificarCadastros() {
    db::Database* db = GetContext().Database();
    // Without a connected database the codes are not checked and the row goes on.
    if (!db || !db->Connected()) return;
    for (std::size_t i = 0; i < FCampos.size(); ++i) {
        const TnField& field = FDataSet.Fields(int(i));
        if (!FEstados[i].Enabled || field.IsNull() || FCampos[i].Calculated) continue;
        const TnDictionaryEntry* entry = Dicionario().EntryOf(FCampos[i]);
        if (!entry || !entry->VerificarEmCadastros || Trim(entry->TabelaCadastro).empty()) continue;
        // The company comes from the row itself, not from the selection; when the row has none,
        // the search receives no company.
        std::optional<std::int64_t> empresa;
        if (const TnField* e = FDataSet.FindField("CODIGOEMPRESA"); e && !e->IsNull()) empresa = e->AsInteger();
        if (!CodigoCadastrado(*db, *entry, field.AsInteger(), empresa))
            throw EnField(FCampos[i].Name, TextoNaoCadastrado(FCampos[i].Caption, std::to_string(field.AsInteger())));
    }
}

// --- field services

bool TnDMClientDataSet::IsSugerir(std::string_view field) const {
    // Outside insert and edit the answer is false even for an empty field, so callers need not
    // test the state first.
    if (!Editing(FDataSet)) return false;
    return field.empty() || FDataSet.Fields(RequireCampo(field)).Value().IsEmpty();
}

// The setting holds for later rule passes too. Each call also replaces the clearing option:
// disabling again without `limpar` stops the clearing. The clearing itself is done by
// AplicarRegras, so one requested while browsing waits until the rules run on a row being edited.
void TnDMClientDataSet::EdEnabledField(std::string_view field, bool on, bool limpar) {
    const auto i = std::size_t(RequireCampo(field));
    FHabilitadoManual[i] = on;
    FLimparDesabilitado[i] = limpar;
    AplicarRegras(nullptr, false);
}

void TnDMClientDataSet::EdRequiredField(std::string_view field, bool on) {
    FRequeridoManual[std::size_t(RequireCampo(field))] = on;
    AplicarRegras(nullptr, false);
}

// No value rule depends on visibility, so the state is set directly instead of running all the
// rules.
void TnDMClientDataSet::EdVisibleField(std::string_view field, bool on) {
    const auto i = std::size_t(RequireCampo(field));
    FVisivelManual[i] = on;
    FEstados[i].Visible = on;
}

// The reference points into the live states, so a later rule pass changes what the caller sees
// through it.
const TnFieldState& TnDMClientDataSet::EstadoCampo(std::string_view field) const {
    return FEstados[std::size_t(RequireCampo(field))];
}

bool TnDMClientDataSet::CampoObrigatorio(std::string_view field) const {
    const TnFieldState& st = EstadoCampo(field);
    return st.Required && st.Enabled;
}

// The name is resolved through the definition, so an unknown field fails here rather than leaving
// a handler that never fires. A field has one handler per event; a second call replaces it, and an
// empty function turns it off.
void TnDMClientDataSet::SetOnEnter(std::string_view field, TnFieldHook hook) {
    FOnEnter[UpperCase(DefinicaoCampo(field).Name)] = std::move(hook);
}

void TnDMClientDataSet::SetOnExit(std::string_view field, TnFieldHook hook) {
    FOnExit[UpperCase(DefinicaoCampo(field).Name)] = std::move(hook);
}

void TnDMClientDataSet::SetOnChange(std::string_view field, TnFieldHook hook) {
    FOnChange[UpperCase(DefinicaoCampo(field).Name)] = std::move(hook);
}

void TnDMClientDataSet::CampoEnter(std::string_view field) {
    TnField& f = FDataSet.Fields(RequireCampo(field));
    // The test of the stored function matters because calling an empty std::function throws.
    if (auto it = FOnEnter.find(UpperCase(f.FieldName())); it != FOnEnter.end() && it->second) it->second(f);
}

// Runs the exit handler only; the rules have already followed any change through CampoAlterado.
void TnDMClientDataSet::CampoExit(std::string_view field) {
    TnField& f = FDataSet.Fields(RequireCampo(field));
    if (auto it = FOnExit.find(UpperCase(f.FieldName())); it != FOnExit.end() && it->second) it->second(f);
}

} // namespace kestro
