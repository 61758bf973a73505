/*
 * Drives one cursor over a row store that other cursors may share, through the states inactive,
 * browse, insert and edit. Insert and Edit fill a private buffer that field reads and writes then
 * go to; Post hands the buffer to the store and reports the slot to the view code, while Cancel
 * drops it. CreateDataSet builds the store and the field objects, and Open then places the cursor.
 * Post runs its handlers and checks before the store is touched, so a refusal there stores
 * nothing. Bound controls are told after a change, or once at the end when they were disabled
 * meanwhile.
 */
#include "kestro/data/ClientDataSet.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace kestro {

namespace {
// Gives FieldValueRef something to refer to when there is no row; being static, it outlives every
// caller's reference.
const Value& NullValue() {
    static const Value null;
    return null;
}
} // namespace

TnClientDataSet::TnClientDataSet(std::string name) : FName(std::move(name)) {}
TnClientDataSet::~TnClientDataSet() = default;

// --- structure and life cycle

void TnClientDataSet::BuildFields(const TnFieldDefs& defs) {
    // A field object is reused when a definition has its name and its type, so references and
    // handlers attached to it stay good. Fields left behind in FFields are destroyed when the new
    // list replaces it.
    std::vector<std::unique_ptr<TnField>> fields;
    fields.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // Entries already moved to the new list are null, hence the test of f first.
        auto old = std::find_if(FFields.begin(), FFields.end(), [&](const auto& f) {
            return f && SameText(f->FieldName(), defs[i].Name) && f->DataType() == defs[i].Type;
        });
        if (old != FFields.end()) {
            (*old)->Rebind(int(i), defs[i]);
            fields.push_back(std::move(*old));
        } else {
            fields.push_back(std::make_unique<TnField>(*this, int(i), defs[i]));
        }
    }
    FFields = std::move(fields);
}

void TnClientDataSet::CreateDataSet() {
    // Everything is checked before the current table is given up.
    auto store = std::make_shared<TnDataStore>(FFieldDefs);
    std::vector<int> indexColumns;
    for (const std::string& part : Split(FIndexFieldNames, ';')) {
        std::string name = Trim(part);
        // Blank parts are skipped: "A;;B" gives the columns of A and B.
        if (name.empty()) continue;
        int col = store->IndexOf(name);
        if (col < 0) throw EnField(name, fmt::format("Campo {} do índice não encontrado em {}", name, FName));
        indexColumns.push_back(col);
    }
    // The old store is still in place here, so BeforeClose handlers can read the old rows.
    if (Active()) Close();
    FStore = std::move(store);
    BuildFields(FStore->FieldDefs());
    FIndexColumns = std::move(indexColumns);
    FRanged = false;
    Open();
}

void TnClientDataSet::CreateDataSet(TnFieldDefs defs) {
    // The swap leaves the old definitions in defs, and the same swap brings them back when the
    // creation throws.
    std::swap(FFieldDefs, defs);
    try {
        CreateDataSet();
    } catch (...) {
        std::swap(FFieldDefs, defs);
        throw;
    }
}

void TnClientDataSet::CopyStructure(const TnClientDataSet& source) {
    TnFieldDefs defs;
    // Built fields carry their own definitions, which are preferred; the plain list serves only a
    // source whose fields were not built yet.
    if (source.FFields.empty()) {
        defs = source.FFieldDefs;
    } else {
        for (const auto& f : source.FFields) {
            TnFieldDef def = f->FDef;
            defs.push_back(std::move(def));
        }
    }
    if (Active()) Close();
    // The index goes first, because CreateDataSet looks its names up among the new fields and
    // throws for one that is missing.
    FIndexFieldNames.clear();
    FIndexColumns.clear();
    CreateDataSet(std::move(defs));
}

void TnClientDataSet::Open() {
    if (Active()) return;
    // CreateDataSet makes the store and calls Open again, so this outer call has nothing left to
    // do after it.
    if (!FStore) {
        if (FFieldDefs.empty())
            throw Exception(fmt::format("O conjunto de dados {} não tem campos definidos", FName));
        CreateDataSet();
        return;
    }
    Fire(BeforeOpen);
    // Browse must be set before EnsureView: with no current slot, the rebuild takes the row at
    // position 0 only in that state.
    FState = TnDataSetState::Browse;
    FModified = false;
    FViewStale = true;
    FCurSlot = kNoSlot;
    FCurPos = 0;
    EnsureView();
    FBof = true;
    FEof = FView.empty();
    Notify(TnDataEvent::DataSetChanged);
    Fire(AfterOpen);
    Fire(AfterScroll);
}

void TnClientDataSet::Close() {
    if (!Active()) return;
    Fire(BeforeClose);
    FState = TnDataSetState::Inactive;
    FModified = false;
    FBuffer.clear();
    FCurSlot = kNoSlot;
    FBof = FEof = true;
    Notify(TnDataEvent::DataSetChanged);
    Fire(AfterClose);
}

void TnClientDataSet::CheckActive() const {
    if (!Active()) throw Exception(fmt::format("O conjunto de dados {} não está aberto", FName));
}

TnField* TnClientDataSet::FindField(std::string_view name) const {
    // Fields are built in the store's column order, so a column number is also a position in
    // FFields.
    int col = FStore ? FStore->IndexOf(name) : -1;
    if (col >= 0 && std::size_t(col) < FFields.size()) return FFields[std::size_t(col)].get();
    for (const auto& f : FFields)
        if (SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TnField& TnClientDataSet::FieldByName(std::string_view name) const {
    if (TnField* f = FindField(name)) return *f;
    throw EnField(std::string(name), fmt::format("Campo {} não encontrado em {}", name, FName));
}

// --- field values

const Value& TnClientDataSet::FieldValueRef(int column) {
    // While a record is open the buffer is what everyone reads; the stored row keeps its old
    // values until Post.
    if (FState == TnDataSetState::Insert || FState == TnDataSetState::Edit)
        return FBuffer[std::size_t(column)];
    if (FState == TnDataSetState::Inactive) return NullValue();
    // A live slot is read without building the view. Otherwise HasCurrent may move FCurSlot to the
    // row that took its place, so the row is fetched only after it.
    if (!FStore->IsLive(FCurSlot) && !HasCurrent()) return NullValue();
    return FStore->Row(FCurSlot)[column];
}

// Changing 10 to 12 gives 10 here during the edit, from the stored row. After Post it gives the
// old value held by the change log, or 12 when the log holds none.
Value TnClientDataSet::FieldOldValue(int column) {
    switch (FState) {
    case TnDataSetState::Inactive:
    case TnDataSetState::Insert:
        return Value();
    case TnDataSetState::Edit:
        return FStore->IsLive(FCurSlot) ? FStore->Row(FCurSlot)[column] : Value();
    case TnDataSetState::Browse:
        if (!HasCurrent()) return Value();
        if (const Values* old = FStore->ChangeLog().OldValuesOf(FCurSlot)) return (*old)[std::size_t(column)];
        return FStore->Row(FCurSlot)[column];
    }
    return Value();
}

void TnClientDataSet::AssignField(TnField& field, Value value, bool checkReadOnly) {
    if (FState != TnDataSetState::Insert && FState != TnDataSetState::Edit)
        throw EnField(field.FieldName(), fmt::format("O conjunto de dados {} não está em edição ou inserção "
                                                     "(campo {})",
                                                     FName, field.DisplayLabel()));
    // AppendRecordFrom passes false here, so it can copy into read-only fields too.
    if (checkReadOnly && field.ReadOnly())
        throw EnField(field.FieldName(),
                      fmt::format("O campo {} não pode ser alterado", field.DisplayLabel()));
    Value& slot = FBuffer[std::size_t(field.Index())];
    if (field.OnValidate) {
        // The new value goes in before OnValidate so the handler can read it through the field; if
        // the handler throws, the previous value is put back.
        Value previous = std::exchange(slot, std::move(value));
        try {
            field.OnValidate(field);
        } catch (...) {
            FBuffer[std::size_t(field.Index())] = std::move(previous);
            throw;
        }
    } else {
        slot = std::move(value);
    }
    // Set even when the new value equals the old one, and before OnChange, so a move made by that
    // handler posts the record instead of cancelling it.
    FModified = true;
    if (field.OnChange) field.OnChange(field);
    Notify(TnDataEvent::RecordChanged);
}

// --- editing

void TnClientDataSet::BeginInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    const std::size_t n = FFields.size();
    FBuffer.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        FBuffer[i] = FFields[i]->DefaultValue();
    // Cancel returns to this slot, and without an index Insert puts the new row just before it.
    FInsertReturnSlot = HasCurrent() ? FCurSlot : kNoSlot;
    // With an index the key decides the visible place, so the row simply goes to the end of the
    // natural order.
    FAppending = append || !FIndexColumns.empty();
    // The state changes before OnNewRecord because the handler can set fields only in insert or
    // edit.
    FState = TnDataSetState::Insert;
    try {
        Fire(OnNewRecord);
    } catch (...) {
        FState = TnDataSetState::Browse;
        FCurSlot = FInsertReturnSlot;
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels an insert
    // nobody touched afterwards.
    FModified = false;
    Notify(TnDataEvent::StateChanged);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TnClientDataSet::Append() {
    BeginInsert(true);
}
void TnClientDataSet::Insert() {
    BeginInsert(false);
}

void TnClientDataSet::Edit() {
    CheckActive();
    if (FState == TnDataSetState::Insert || FState == TnDataSetState::Edit) return;
    if (!HasCurrent()) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    // Field writes go to this copy, so Cancel has no stored row to restore.
    const Value* row = FStore->Row(FCurSlot);
    FBuffer.assign(row, row + FFields.size());
    FState = TnDataSetState::Edit;
    FModified = false;
    Notify(TnDataEvent::StateChanged);
    Fire(AfterEdit);
}

void TnClientDataSet::CheckRequiredFields() const {
    for (const auto& f : FFields) {
        if (f->Required() && !f->Calculated() && FBuffer[std::size_t(f->Index())].IsNull())
            throw EnField(f->FieldName(), fmt::format("Campo {} é obrigatório", f->DisplayLabel()));
    }
}

void TnClientDataSet::Post() {
    CheckActive();
    if (FState == TnDataSetState::Browse) return;
    {
        // A refusal anywhere before the row is stored leaves the record as it was before Post.
        const bool keep = BeforePost || OnCalcFields;
        // The copy is made only when a handler could alter the buffer; the required-field check
        // changes nothing.
        Values saved = keep ? FBuffer : Values();
        const bool savedModified = FModified;
        try {
            Fire(BeforePost);
            if (FState == TnDataSetState::Browse) return; // the handler cancelled
            Fire(OnCalcFields);
            CheckRequiredFields();
        } catch (...) {
            // A handler that cancelled and then threw has left no open record to restore.
            if (keep && FState != TnDataSetState::Browse) {
                FBuffer = std::move(saved);
                FModified = savedModified;
            }
            throw;
        }
    }
    // Must be read before the store changes: the write moves the store's version, and then a view
    // that was up to date looks like one that was not.
    const bool wasFresh = ViewFresh();
    const bool inserted = FState == TnDataSetState::Insert;
    std::uint32_t slot;
    if (inserted) {
        slot = FStore->AddRow(std::move(FBuffer), FAppending ? kNoSlot : FInsertReturnSlot);
    } else {
        slot = FCurSlot;
        FStore->UpdateRow(slot, std::move(FBuffer));
    }
    FBuffer.clear();
    // Browse comes before AfterOwnPost, since a rebuild there picks a neighbour for a row that is
    // now hidden only in this state.
    FState = TnDataSetState::Browse;
    FModified = false;
    AfterOwnPost(slot, inserted, wasFresh);
    Notify(TnDataEvent::DataSetChanged);
    Fire(AfterPost);
}

void TnClientDataSet::Cancel() {
    CheckActive();
    if (FState == TnDataSetState::Browse) return;
    Fire(BeforeCancel);
    const bool wasInsert = FState == TnDataSetState::Insert;
    FBuffer.clear();
    FState = TnDataSetState::Browse;
    FModified = false;
    if (wasInsert) {
        FCurSlot = FInsertReturnSlot;
        // A fresh view gets its position corrected now; an outdated one finds it again when it is
        // rebuilt.
        if (ViewFresh()) {
            auto it = std::find(FView.begin(), FView.end(), FCurSlot);
            if (it != FView.end()) FCurPos = std::size_t(it - FView.begin());
        }
        if (!HasCurrent()) FBof = FEof = true;
    }
    Notify(TnDataEvent::DataSetChanged);
    Fire(AfterCancel);
    if (wasInsert) Fire(AfterScroll);
}

void TnClientDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState == TnDataSetState::Browse) return;
    // When Post refuses, its exception leaves through here, so the move that asked for browse mode
    // does not happen and the edit stays open.
    if (FModified)
        Post();
    else
        Cancel();
}

void TnClientDataSet::Delete() {
    CheckActive();
    // The new record is not in the store yet, so dropping the buffer is all the deleting it needs.
    if (FState == TnDataSetState::Insert) {
        Cancel();
        return;
    }
    EnsureView();
    if (!HasCurrent() || !Visible(FCurSlot))
        throw Exception(fmt::format("Não há registro para excluir em {}", FName));
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    FBuffer.clear();
    FState = TnDataSetState::Browse;
    FModified = false;
    const bool wasFresh = ViewFresh();
    // Taken before the row goes: with 3 rows and position 2, 2 + 1 >= 3 makes it the last.
    const bool wasLast = FCurPos + 1 >= FView.size();
    FStore->DeleteRow(FCurSlot);
    AfterOwnDelete(wasFresh, wasLast);
    Notify(TnDataEvent::DataSetChanged);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TnClientDataSet::AppendRecordFrom(const TnClientDataSet& source) {
    source.CheckActive();
    Append();
    try {
        for (const auto& f : FFields) {
            const TnField* from = source.FindField(f->FieldName());
            if (!from) continue;
            const Value& v = from->Ref();
            // Null values are skipped, so the default given by BeginInsert stays in those fields.
            if (!v.IsNull()) AssignField(*f, f->Convert(v), false);
        }
        Post();
    } catch (...) {
        // An AfterPost handler may throw once the row is stored; the state is then Browse and
        // there is nothing to cancel.
        if (FState == TnDataSetState::Insert) Cancel();
        throw;
    }
}

void TnClientDataSet::EmptyDataSet() {
    CheckActive();
    FBuffer.clear();
    FState = TnDataSetState::Browse;
    FModified = false;
    // None of the data set's before and after events run for this; only the data links are told.
    FStore->Clear();
    FCurSlot = kNoSlot;
    FCurPos = 0;
    FBof = FEof = true;
    EnsureView();
    Notify(TnDataEvent::DataSetChanged);
}

// --- bound controls

void TnClientDataSet::Notify(TnDataEvent event) {
    if (FDisabled > 0) {
        // The kind of event is not kept: however many are held back, EnableControls sends a single
        // DataSetChanged.
        FPendingNotify = true;
        return;
    }
    // A link may remove itself while it runs.
    auto links = FLinks;
    for (auto& [id, link] : links)
        link(event);
}

void TnClientDataSet::EnableControls() {
    // Calls nest: after two DisableControls the first EnableControls only lowers the count to 1. A
    // surplus call does nothing.
    if (FDisabled > 0 && --FDisabled == 0 && FPendingNotify) {
        FPendingNotify = false;
        Notify(TnDataEvent::DataSetChanged);
    }
}

int TnClientDataSet::AddDataLink(DataLink link) {
    // Ids count up and are not reused, so an old id cannot remove a newer link.
    FLinks.emplace_back(FNextLinkId, std::move(link));
    return FNextLinkId++;
}

void TnClientDataSet::RemoveDataLink(int id) {
    std::erase_if(FLinks, [id](const auto& l) { return l.first == id; });
}

// --- change log

const TnDataStore& TnClientDataSet::Store() const {
    if (!FStore) throw Exception(fmt::format("O conjunto de dados {} não tem campos definidos", FName));
    return *FStore;
}

bool TnClientDataSet::LogChanges() const {
    return FStore ? FStore->LogChanges() : true;
}

void TnClientDataSet::SetLogChanges(bool on) {
    // A data set without a store is not open, so CheckActive raises the error; a closed one that
    // kept its store passes.
    if (!FStore) {
        CheckActive();
    }
    FStore->SetLogChanges(on);
}

std::size_t TnClientDataSet::ChangeCount() const {
    return FStore ? FStore->ChangeLog().Count() : 0;
}

std::vector<TnChange> TnClientDataSet::GetChanges() const {
    std::vector<TnChange> out;
    if (!FStore) return out;
    const std::size_t n = FStore->FieldCount();
    for (const auto& e : FStore->ChangeLog().Entries()) {
        if (e.Kind == TnUpdateStatus::Unmodified) continue;
        TnChange c;
        c.Kind = e.Kind;
        c.OldValues = e.Old;
        // New values come from the row as it stands now, not from the log, and a deleted row has
        // none.
        if (e.Kind != TnUpdateStatus::Deleted)
            c.NewValues.assign(FStore->Row(e.Slot), FStore->Row(e.Slot) + n);
        out.push_back(std::move(c));
    }
    return out;
}

TnUpdateStatus TnClientDataSet::UpdateStatus() const {
    if (FState == TnDataSetState::Insert) return TnUpdateStatus::Inserted;
    if (!FStore || !FStore->IsLive(FCurSlot)) return TnUpdateStatus::Unmodified;
    return FStore->ChangeLog().StatusOf(FCurSlot);
}

void TnClientDataSet::MergeChangeLog() {
    CheckActive();
    FStore->MergeChangeLog();
}

void TnClientDataSet::CancelUpdates() {
    CheckActive();
    // An open edit is dropped without posting, since undoing the changes may remove the very row
    // it belongs to.
    if (FState != TnDataSetState::Browse) Cancel();
    FStore->CancelUpdates();
    EnsureView();
    if (!HasCurrent()) FBof = FEof = true;
    Notify(TnDataEvent::DataSetChanged);
}

} // namespace kestro
