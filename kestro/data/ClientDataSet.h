#pragma once
// The in-memory table the registers, processes and reports work on: typed fields, a current record,
// browse/insert/edit states, events, an index over several fields, ranges, filters, bookmarks,
// cloned cursors and a change log that a provider writes to the database.
#include "kestro/data/DataStore.h"
#include "kestro/data/Field.h"
#include "kestro/data/GridSettings.h"
#include "kestro/data/Record.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

enum class TnDataSetState { Inactive, Browse, Insert, Edit };

// What bound controls (grids, edits) are told; held back while controls are disabled.
enum class TnDataEvent { DataSetChanged, RecordChanged, Scrolled, StateChanged };

struct TnBookmark {
    std::uint32_t Slot = kNoSlot;
    bool IsEmpty() const { return Slot == kNoSlot; }
    bool operator==(const TnBookmark&) const = default;
};

struct TnLocateOptions {
    bool CaseInsensitive = false; // texts compared without regard to case
    bool PartialKey = false;      // a text matches when it starts with the value sought
};

using TnFilter = std::function<bool(const TnRecord&)>;

class TnClientDataSet {
public:
    using Event = std::function<void(TnClientDataSet&)>;
    using DataLink = std::function<void(TnDataEvent)>;

    explicit TnClientDataSet(std::string name = "nClientDataSet");
    ~TnClientDataSet();
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }

    // --- structure and life cycle
    TnFieldDefs& FieldDefs() { return FFieldDefs; }
    void AddFieldDef(TnFieldDef def) { FFieldDefs.push_back(std::move(def)); }
    // A new, empty table from FieldDefs, opened. Fields of the same name keep their objects and events.
    void CreateDataSet();
    void CreateDataSet(TnFieldDefs defs);
    // This data set gets the fields of `source` (closed first) and an empty table.
    void CopyStructure(const TnClientDataSet& source);
    // Back to a data set without fields: closed (an edit abandoned), no fields, definitions, rows,
    // index, range or filter. Clones keep the old table. References to its fields become invalid.
    void ClearStructure();
    // Opens the table kept from before (or a new one from FieldDefs) at its first record.
    void Open();
    // Abandons an edit; the rows stay for a later Open.
    void Close();
    bool Active() const { return FState != TnDataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TnDataSetState State() const { return FState; }
    // A field was set since the edit or insert began.
    bool Modified() const { return FModified; }

    // --- fields
    int FieldCount() const { return int(FFields.size()); }
    TnField& Fields(int index) const { return *FFields.at(std::size_t(index)); }
    // Names compared without regard to case. FieldByName throws EnField for an unknown name.
    TnField& FieldByName(std::string_view name) const;
    TnField* FindField(std::string_view name) const;

    // --- editing
    void Append();
    void Insert(); // before the current record (at its place in the index when there is one)
    void Edit();   // on an empty data set, inserts
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit or insert, cancels an untouched one; run before every move.
    void CheckBrowseMode();
    // Appends a record with the values of the fields of `source`'s current record that share a name.
    void AppendRecordFrom(const TnClientDataSet& source);
    // Removes every row (in every cursor of this table) and the change log.
    void EmptyDataSet();

    // --- navigation over the visible rows (index order, range and filter applied)
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // 1-based position of the current record; 0 when there is none.
    int RecNo();
    void SetRecNo(int recNo);
    int RecordCount();
    bool IsEmpty() { return RecordCount() == 0; }
    // Moves to the first visible record whose fields ("A;B") hold the values; false (and no move)
    // when there is none. On the leading fields of the index it searches by halves.
    bool Locate(std::string_view fieldNames, const Values& values, TnLocateOptions options = {});
    bool Locate(std::string_view fieldName, const Value& value, TnLocateOptions options = {}) {
        return Locate(fieldName, Values{value}, options);
    }
    // Locate on the leading fields of the current index.
    bool FindKey(const Values& values);

    // --- index, range and filter
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    // "A;B": ascending on A, then B; Null first; ties keep the natural order. Keeps the current
    // record and cancels a range.
    void SetIndexFieldNames(std::string_view names);
    // Only rows whose leading index fields lie between start and end (inclusive); either list may
    // name fewer fields than the index. Moves to the first record.
    void SetRange(const Values& start, const Values& end);
    void CancelRange();
    bool IsRanged() const { return FRanged; }
    const TnFilter& Filter() const { return FFilter; }
    void SetFilter(TnFilter filter);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool on);

    // --- bound controls
    void DisableControls() { ++FDisabled; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisabled > 0; }
    int AddDataLink(DataLink link);
    void RemoveDataLink(int id);

    // --- bookmarks and cursors
    TnBookmark GetBookmark() const { return {FState == TnDataSetState::Insert ? kNoSlot : FCurSlot}; }
    bool BookmarkValid(const TnBookmark& bookmark) const;
    // Throws when the record was deleted or is not visible.
    void GotoBookmark(const TnBookmark& bookmark);
    // A second cursor over the same rows; it sees every posted change of either. With keepSettings
    // it takes this cursor's index, range and filter; it starts on this cursor's record.
    std::unique_ptr<TnClientDataSet> CloneCursor(bool keepSettings = false) const;

    // --- change log (shared by every cursor of the table)
    bool LogChanges() const;
    void SetLogChanges(bool on);
    std::size_t ChangeCount() const;
    std::vector<TnChange> GetChanges() const;
    TnUpdateStatus UpdateStatus() const;
    void MergeChangeLog();
    void CancelUpdates();
    // The table itself, for the provider and for filters built by hand.
    const TnDataStore& Store() const;

    // --- what the grids over it show (bands, totals); kept across CreateDataSet and EmptyDataSet
    TnGridSettings& GridSettings() { return FGridSettings; }
    const TnGridSettings& GridSettings() const { return FGridSettings; }

    // --- events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost; // BeforePost may throw: nothing is stored and the edit goes on as it was
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;
    Event OnCalcFields; // at Post, before the required fields are checked

private:
    friend class TnField;
    const Value& FieldValueRef(int column);
    Value FieldOldValue(int column);
    void AssignField(TnField& field, Value value, bool checkReadOnly);

    void CheckActive() const;
    void CheckRequiredFields() const;
    void BuildFields(const TnFieldDefs& defs);
    void BeginInsert(bool append);
    void Fire(const Event& event) {
        if (event) event(*this);
    }
    void Notify(TnDataEvent event);

    // the view (ClientDataSetView.cpp)
    bool ViewFresh() const { return !FViewStale && FViewVersion == FStore->Version(); }
    void EnsureView();
    void RebuildView();
    bool HasCurrent();
    bool Visible(std::uint32_t slot) const;
    bool InRange(std::uint32_t slot) const;
    bool RowLess(std::uint32_t a, std::uint32_t b) const;
    int CompareKey(std::uint32_t slot, const std::vector<int>& columns, const Values& key) const;
    void AfterOwnPost(std::uint32_t slot, bool inserted, bool wasFresh);
    void AfterOwnDelete(bool wasFresh, bool wasLast);
    bool LocateColumns(const std::vector<int>& columns, const Values& values, TnLocateOptions options);
    bool Matches(std::uint32_t slot, const std::vector<int>& columns, const Values& key,
                 TnLocateOptions options) const;
    void MoveTo(std::size_t pos);
    std::vector<int> ParseFieldList(std::string_view names) const;
    Values ConvertKey(const std::vector<int>& columns, const Values& values) const;

    std::string FName;
    TnGridSettings FGridSettings;
    TnFieldDefs FFieldDefs;
    std::shared_ptr<TnDataStore> FStore;
    std::vector<std::unique_ptr<TnField>> FFields;
    TnDataSetState FState = TnDataSetState::Inactive;

    Values FBuffer; // the record being inserted or edited
    bool FModified = false;
    bool FAppending = false;
    std::uint32_t FCurSlot = kNoSlot;
    std::uint32_t FInsertReturnSlot = kNoSlot;
    std::size_t FCurPos = 0;
    bool FBof = true;
    bool FEof = true;

    std::vector<std::uint32_t> FView; // visible slots in order
    // The whole table in index order, kept so a new range or filter needs no new sort.
    std::vector<std::uint32_t> FSorted;
    std::vector<int> FSortedColumns;
    std::uint64_t FSortedVersion = 0;
    bool FSortedValid = false;
    std::uint64_t FViewVersion = 0;
    bool FViewStale = true;
    bool FViewUsed = false; // the view was read since this cursor last inserted
    std::string FIndexFieldNames;
    std::vector<int> FIndexColumns;
    bool FRanged = false;
    Values FRangeStart, FRangeEnd;
    TnFilter FFilter;
    bool FFiltered = false;

    int FDisabled = 0;
    bool FPendingNotify = false;
    int FNextLinkId = 1;
    std::vector<std::pair<int, DataLink>> FLinks;
};

// The data set's controls off for a scope of work, on again however it ends.
class TnControlesDesligados {
public:
    explicit TnControlesDesligados(TnClientDataSet& ds) : FDs(ds) { FDs.DisableControls(); }
    ~TnControlesDesligados() {
        try {
            FDs.EnableControls();
        } catch (...) {
            // A view that fails to redraw must not end the program: the rows are in place.
        }
    }
    TnControlesDesligados(const TnControlesDesligados&) = delete;
    TnControlesDesligados& operator=(const TnControlesDesligados&) = delete;

private:
    TnClientDataSet& FDs;
};

} // namespace kestro
