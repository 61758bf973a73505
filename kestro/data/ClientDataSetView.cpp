// The visible rows of a cursor (index order, range, filter), navigation, searches and clones.
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro {

// --- the view

bool TnClientDataSet::HasCurrent() {
    if (!FStore) return false;
    // A live slot counts as current even if the range or filter now hides it; only a dead or empty
    // one makes the view choose another.
    if (FStore->IsLive(FCurSlot)) return true;
    EnsureView();
    return FCurSlot != kNoSlot;
}

void TnClientDataSet::EnsureView() {
    if (!FStore) return;
    // Notes that the view was read, which makes AfterOwnPost place the next indexed insert at once
    // instead of leaving it to a later sort.
    FViewUsed = true;
    // The store's version is part of the test, so rows posted or deleted through another cursor
    // also cause a rebuild here.
    if (!ViewFresh()) RebuildView();
}

// Ties are ordered by slot, the order the rows were added in, so an index is a strict order and a
// row put back by halves lands where a full sort would put it.
bool TnClientDataSet::RowLess(std::uint32_t a, std::uint32_t b) const {
    const Value* ra = FStore->Row(a);
    const Value* rb = FStore->Row(b);
    for (int c : FIndexColumns) {
        int r = CompareFieldValues(ra[c], rb[c]);
        if (r) return r < 0;
    }
    return a < b;
}

// Only as many columns as the key has are compared: key {5} against the row (5, 9) gives 0. An
// empty key gives 0 for every row, which leaves that side of a range open.
int TnClientDataSet::CompareKey(std::uint32_t slot, const std::vector<int>& columns,
                                const Values& key) const {
    const Value* row = FStore->Row(slot);
    for (std::size_t i = 0; i < key.size() && i < columns.size(); ++i) {
        int r = CompareFieldValues(row[columns[i]], key[i]);
        if (r) return r;
    }
    return 0;
}

bool TnClientDataSet::InRange(std::uint32_t slot) const {
    // With index "A;B", start {2} and end {2, 5}, the row (2, 1) is inside and (2, 6) is outside.
    return !FRanged || (CompareKey(slot, FIndexColumns, FRangeStart) >= 0 &&
                        CompareKey(slot, FIndexColumns, FRangeEnd) <= 0);
}

bool TnClientDataSet::Visible(std::uint32_t slot) const {
    // The live test comes first because the other two read the row.
    return FStore->IsLive(slot) && InRange(slot) &&
           (!FFiltered || !FFilter || FFilter(TnRecord(*FStore, slot)));
}

// Builds the view from the natural order or the sorted copy, cuts it to the range, applies the
// filter and then finds the cursor's place in it. The current slot is kept whenever it is still
// visible.
void TnClientDataSet::RebuildView() {
    FViewStale = true; // stays so if a filter throws
    if (FIndexColumns.empty()) {
        FStore->CopyOrder(FView);
    } else {
        // The sorted copy is good only for the same table version and the same index columns.
        if (!FSortedValid || FSortedVersion != FStore->Version() || FSortedColumns != FIndexColumns) {
            FStore->CopyOrder(FSorted);
            std::sort(FSorted.begin(), FSorted.end(),
                      [this](std::uint32_t a, std::uint32_t b) { return RowLess(a, b); });
            FSortedColumns = FIndexColumns;
            FSortedVersion = FStore->Version();
            FSortedValid = true;
        }
        auto lo = FSorted.begin();
        auto hi = FSorted.end();
        if (FRanged) {
            // In index order each test holds for a first stretch of rows and fails after it, so
            // both ends are found by halves. For keys 1, 2, 2, 3 and the range {2} to {2}, lo
            // stops at 1 and hi at 3. Searching for hi from lo makes a range whose start lies
            // above its end come out empty.
            lo = std::partition_point(
                lo, hi, [this](std::uint32_t s) { return CompareKey(s, FIndexColumns, FRangeStart) < 0; });
            hi = std::partition_point(
                lo, hi, [this](std::uint32_t s) { return CompareKey(s, FIndexColumns, FRangeEnd) <= 0; });
        }
        FView.assign(lo, hi);
    }
    if (FFiltered && FFilter)
        std::erase_if(FView, [this](std::uint32_t s) { return !FFilter(TnRecord(*FStore, s)); });
    // Reached only after the filter has run over every row, so a view left half filtered never
    // counts as fresh.
    FViewVersion = FStore->Version();
    FViewStale = false;

    if (FCurSlot != kNoSlot) {
        auto it = std::find(FView.begin(), FView.end(), FCurSlot);
        if (it != FView.end()) {
            FCurPos = std::size_t(it - FView.begin());
            return;
        }
    }
    // The current record is gone or hidden: the one now at its place takes over.
    if (FView.empty()) {
        FCurPos = 0;
        // During an edit the slot is kept even with nothing visible, because Post still has to
        // write to that row.
        if (FState != TnDataSetState::Edit) FCurSlot = kNoSlot;
        return;
    }
    // With the cursor at position 4 and 3 rows left, it goes to position 2.
    FCurPos = std::min(FCurPos, FView.size() - 1);
    // In insert or edit only the position changes; moving the slot would make Post update another
    // row or Cancel return to the wrong one.
    if (FState == TnDataSetState::Browse) FCurSlot = FView[FCurPos];
}

// Patches the view for the one row just stored, so a post does not cost a rebuild each time. It
// relies on positions that were right before the store changed, which is what wasFresh says.
void TnClientDataSet::AfterOwnPost(std::uint32_t slot, bool inserted, bool wasFresh) {
    FCurSlot = slot;
    FBof = FEof = false;
    if (!wasFresh) {
        FViewStale = true;
        return;
    }
    // The new values put the row outside the range or filter: the rebuild leaves it out and the
    // cursor takes the row now at its position.
    if (!Visible(slot)) {
        RebuildView();
        if (FView.empty()) FBof = FEof = true;
        return;
    }
    auto less = [this](std::uint32_t a, std::uint32_t b) { return RowLess(a, b); };
    if (inserted) {
        if (!FIndexColumns.empty()) {
            // A run of appends with no reading in between is sorted once, when next read.
            if (!FViewUsed) {
                FViewStale = true;
                return;
            }
            // The slot breaks ties, so among keys 10, 20, 20, 30 a new 20 with the highest slot
            // goes to position 3, after its equals.
            auto it = FView.insert(std::upper_bound(FView.begin(), FView.end(), slot, less), slot);
            FCurPos = std::size_t(it - FView.begin());
        } else if (FAppending || FInsertReturnSlot == kNoSlot) {
            FView.push_back(slot);
            FCurPos = FView.size() - 1;
        } else {
            // The new row goes before the record the insert began on. FCurPos usually still points
            // at it; otherwise it is searched for, and if it is not in view the row goes to the
            // end.
            if (FCurPos >= FView.size() || FView[FCurPos] != FInsertReturnSlot) {
                auto it = std::find(FView.begin(), FView.end(), FInsertReturnSlot);
                FCurPos = std::size_t(it - FView.begin());
            }
            FView.insert(FView.begin() + std::ptrdiff_t(FCurPos), slot);
        }
        // From here a run of further indexed inserts with no reading in between is left to one
        // sort.
        FViewUsed = false;
    } else if (!FIndexColumns.empty()) {
        // The edited row is not where the cursor thinks it is, for example because it was hidden
        // before, so there is no position to patch.
        if (FCurPos >= FView.size() || FView[FCurPos] != slot) {
            RebuildView();
            return;
        }
        // Only the two neighbours matter. Among 10, 20, 30, changing 20 to 25 keeps its place,
        // while 35 fails against 30 and the row moves to the end.
        bool inOrder = (FCurPos == 0 || less(FView[FCurPos - 1], slot)) &&
                       (FCurPos + 1 >= FView.size() || less(slot, FView[FCurPos + 1]));
        if (!inOrder) {
            // The row is taken out before the search, since upper_bound needs the remaining rows
            // to be in order.
            FView.erase(FView.begin() + std::ptrdiff_t(FCurPos));
            auto it = FView.insert(std::upper_bound(FView.begin(), FView.end(), slot, less), slot);
            FCurPos = std::size_t(it - FView.begin());
        }
    }
    // The patched view now matches the store. FSorted was not patched and keeps its older version,
    // so the next rebuild with an index sorts again.
    FViewVersion = FStore->Version();
}

void TnClientDataSet::AfterOwnDelete(bool wasFresh, bool wasLast) {
    // Delete called EnsureView beforehand, so FCurPos is the place of the deleted row.
    if (wasFresh && FCurPos < FView.size()) {
        FView.erase(FView.begin() + std::ptrdiff_t(FCurPos));
        FViewVersion = FStore->Version();
    } else {
        RebuildView();
    }
    if (FView.empty()) {
        FCurSlot = kNoSlot;
        FCurPos = 0;
        FBof = FEof = true;
        return;
    }
    // Deleting the last record leaves the cursor on the new last one at Eof, so delete loops end.
    FEof = wasLast;
    FBof = false;
    // The following row slides into the same position. With 3 rows, deleting position 1 leaves the
    // former third row there as current; deleting position 2 falls back to position 1 with Eof
    // set.
    MoveTo(std::min(FCurPos, FView.size() - 1));
}

// Keeps position and slot in step. The position must lie inside FView, so callers deal with an
// empty view first; Bof and Eof are left to them.
void TnClientDataSet::MoveTo(std::size_t pos) {
    FCurPos = pos;
    FCurSlot = FView[pos];
}

// --- navigation
// After a move the handlers (the register's field rules) run before the bound controls are told,
// so a window draws the new row with the states its rules give it.

void TnClientDataSet::First() {
    CheckBrowseMode();
    EnsureView();
    Fire(BeforeScroll);
    if (FView.empty()) {
        FCurSlot = kNoSlot;
        FBof = FEof = true;
    } else {
        MoveTo(0);
        FBof = true;
        FEof = false;
    }
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
}

void TnClientDataSet::Last() {
    CheckBrowseMode();
    EnsureView();
    Fire(BeforeScroll);
    if (FView.empty()) {
        FCurSlot = kNoSlot;
        FBof = FEof = true;
    } else {
        MoveTo(FView.size() - 1);
        FBof = false;
        FEof = true;
    }
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
}

// Returns how many rows the cursor really moved, negative when going back. The scroll events run
// even when it did not move.
int TnClientDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    EnsureView();
    Fire(BeforeScroll);
    int moved = 0;
    if (FView.empty()) {
        FCurSlot = kNoSlot;
        FBof = FEof = true;
    } else if (distance > 0 && !FEof) {
        std::size_t target = FCurPos + std::size_t(distance);
        // With 5 rows, moving 4 from position 3 stops at position 4, sets Eof and returns 1. Next
        // on the last row stays there and sets Eof, which is what ends a loop that runs until Eof.
        if (target >= FView.size()) {
            target = FView.size() - 1;
            FEof = true;
        }
        moved = int(target - FCurPos);
        FBof = false;
        MoveTo(target);
    } else if (distance < 0 && !FBof) {
        // Negated in 64 bits, because the lowest int has no positive counterpart.
        std::size_t back = std::size_t(-std::int64_t(distance));
        std::size_t target = FCurPos >= back ? FCurPos - back : 0;
        // Bof is set only by a step past the first row: going back 1 from position 1 lands on 0
        // without it, going back 3 sets it and returns -1.
        if (FCurPos < back) FBof = true;
        moved = -int(FCurPos - target);
        FEof = false;
        MoveTo(target);
    }
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
    return moved;
}

void TnClientDataSet::Next() {
    MoveBy(1);
}
void TnClientDataSet::Prior() {
    MoveBy(-1);
}

int TnClientDataSet::RecNo() {
    if (!Active()) return 0;
    EnsureView();
    // Gives 0 when the slot is not at its position, such as a row under edit that the filter now
    // hides.
    if (FCurSlot == kNoSlot || FCurPos >= FView.size() || FView[FCurPos] != FCurSlot) return 0;
    return int(FCurPos + 1);
}

void TnClientDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    EnsureView();
    if (FView.empty()) return;
    Fire(BeforeScroll);
    // Numbers out of range go to the nearest end: with 5 rows, 0 gives the first and 9 the fifth.
    MoveTo(std::size_t(std::clamp(recNo, 1, int(FView.size())) - 1));
    FBof = FEof = false;
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
}

int TnClientDataSet::RecordCount() {
    if (!Active()) return 0;
    // Without a range or filter every live row is visible, so the store's count will do. The view
    // is neither built nor marked as read, so counting between appends does not bring back the
    // cost of placing each one.
    if (!FRanged && !(FFiltered && FFilter)) return int(FStore->LiveCount());
    EnsureView();
    return int(FView.size());
}

// --- searches

std::vector<int> TnClientDataSet::ParseFieldList(std::string_view names) const {
    std::vector<int> columns;
    for (const std::string& part : Split(names, ';')) {
        std::string name = Trim(part);
        if (!name.empty()) columns.push_back(FieldByName(name).Index());
    }
    return columns;
}

Values TnClientDataSet::ConvertKey(const std::vector<int>& columns, const Values& values) const {
    Values key;
    key.reserve(values.size());
    // Needs a column for each value, which the callers check. Converting to the field's type lets
    // the key be compared with stored values of the same kind.
    for (std::size_t i = 0; i < values.size(); ++i)
        key.push_back(FFields[std::size_t(columns[i])]->Convert(values[i]));
    return key;
}

bool TnClientDataSet::Matches(std::uint32_t slot, const std::vector<int>& columns, const Values& key,
                              TnLocateOptions options) const {
    const Value* row = FStore->Row(slot);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Value& v = row[columns[i]];
        if (v.Type() == ValueType::Text && key[i].Type() == ValueType::Text &&
            (options.CaseInsensitive || options.PartialKey)) {
            // The key arrives in upper case already when case is ignored (see LocateColumns).
            const std::string have = options.CaseInsensitive ? UpperCase(v.AsString()) : v.AsString();
            const std::string& want = std::get<std::string>(key[i].Data());
            // With PartialKey, "Sil" matches "Silva" but not "Si"; without it the whole text must
            // be equal.
            if (options.PartialKey ? have.compare(0, want.size(), want) != 0 : have != want) return false;
        } else if (CompareFieldValues(v, key[i]) != 0) {
            return false;
        }
    }
    return true;
}

bool TnClientDataSet::LocateColumns(const std::vector<int>& columns, const Values& values,
                                    TnLocateOptions options) {
    Values key;
    try {
        key = ConvertKey(columns, values);
    } catch (const EnField&) {
        return false; // a value the field cannot hold matches no row
    }
    EnsureView();
    // Searching by halves needs the searched columns to be the first of the index, in the same
    // order, and an exact comparison; ignoring case does not follow the order the rows were sorted
    // in.
    const bool onIndex = !options.CaseInsensitive && !options.PartialKey &&
                         columns.size() <= FIndexColumns.size() &&
                         std::equal(columns.begin(), columns.end(), FIndexColumns.begin());
    std::size_t found = FView.size();
    if (onIndex) {
        // Finds the first row not below the key, which must then equal it. Among 10, 20, 20, 30 a
        // search for 20 gives position 1, while 25 stops at 30 and finds nothing.
        auto it = std::partition_point(FView.begin(), FView.end(),
                                       [&](std::uint32_t s) { return CompareKey(s, columns, key) < 0; });
        if (it != FView.end() && CompareKey(*it, columns, key) == 0) found = std::size_t(it - FView.begin());
    } else {
        // Once for the search, not once per row.
        if (options.CaseInsensitive)
            for (Value& k : key)
                if (k.Type() == ValueType::Text) k = Value(UpperCase(k.AsString()));
        for (std::size_t i = 0; i < FView.size(); ++i)
            if (Matches(FView[i], columns, key, options)) {
                found = i;
                break;
            }
    }
    // Nothing has fired and the cursor has not moved up to here, so a failed search leaves the
    // current record as it was.
    if (found == FView.size()) return false;
    Fire(BeforeScroll);
    MoveTo(found);
    FBof = FEof = false;
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
    return true;
}

bool TnClientDataSet::Locate(std::string_view fieldNames, const Values& values, TnLocateOptions options) {
    CheckBrowseMode();
    std::vector<int> columns = ParseFieldList(fieldNames);
    // An unequal count is a mistake of the caller and throws, unlike a search that merely finds
    // nothing.
    if (columns.empty() || columns.size() != values.size())
        throw Exception(
            fmt::format("Locate em {}: {} campo(s) e {} valor(es)", FName, columns.size(), values.size()));
    return LocateColumns(columns, values, options);
}

bool TnClientDataSet::FindKey(const Values& values) {
    CheckBrowseMode();
    if (FIndexColumns.empty())
        throw Exception(fmt::format("O conjunto de dados {} não tem índice para FindKey", FName));
    if (values.empty() || values.size() > FIndexColumns.size())
        throw Exception(fmt::format("FindKey em {}: o índice tem {} campo(s) e foram dados {} valor(es)",
                                    FName, FIndexColumns.size(), values.size()));
    // Fewer values than index fields are allowed: with index "A;B", {5} goes to the first row
    // where A is 5.
    std::vector<int> columns(FIndexColumns.begin(), FIndexColumns.begin() + std::ptrdiff_t(values.size()));
    return LocateColumns(columns, values, {});
}

// --- index, range and filter

void TnClientDataSet::SetIndexFieldNames(std::string_view names) {
    if (Active()) CheckBrowseMode();
    // Without fields the names are only kept, and CreateDataSet resolves them later. With fields,
    // an unknown name throws here, before the present index is replaced.
    std::vector<int> columns = FFields.empty() ? std::vector<int>() : ParseFieldList(names);
    FIndexFieldNames = std::string(names);
    FIndexColumns = std::move(columns);
    // The range was given for the old leading columns and means nothing on the new ones.
    FRanged = false;
    FViewStale = true;
    if (Active()) {
        EnsureView();
        Notify(TnDataEvent::DataSetChanged);
    }
}

void TnClientDataSet::SetRange(const Values& start, const Values& end) {
    CheckActive();
    CheckBrowseMode();
    if (FIndexColumns.empty())
        throw Exception(fmt::format("O conjunto de dados {} não tem índice para o intervalo", FName));
    if (start.size() > FIndexColumns.size() || end.size() > FIndexColumns.size())
        throw Exception(
            fmt::format("Intervalo em {}: o índice tem {} campo(s)", FName, FIndexColumns.size()));
    FRangeStart = ConvertKey(FIndexColumns, start);
    FRangeEnd = ConvertKey(FIndexColumns, end);
    FRanged = true;
    FViewStale = true;
    // Other rows are in view now: the grids over it read them again.
    EnsureView();
    Notify(TnDataEvent::DataSetChanged);
    First();
}

void TnClientDataSet::CancelRange() {
    if (!FRanged) return;
    if (Active()) CheckBrowseMode();
    FRanged = false;
    FRangeStart.clear();
    FRangeEnd.clear();
    FViewStale = true;
    if (Active()) {
        EnsureView();
        Notify(TnDataEvent::DataSetChanged);
    }
}

void TnClientDataSet::SetFilter(TnFilter filter) {
    if (Active()) CheckBrowseMode();
    FFilter = std::move(filter);
    FViewStale = true;
    // While filtering is off the new filter is only stored and the cursor stays where it is.
    if (Active() && FFiltered) First();
}

void TnClientDataSet::SetFiltered(bool on) {
    if (on == FFiltered) return;
    if (Active()) CheckBrowseMode();
    FFiltered = on;
    FViewStale = true;
    if (Active()) First();
}

// --- bookmarks and clones

bool TnClientDataSet::BookmarkValid(const TnBookmark& bookmark) const {
    // True for a live row even when it is hidden, and for bookmarks from a clone, which shares the
    // slots.
    return FStore && FStore->IsLive(bookmark.Slot);
}

void TnClientDataSet::GotoBookmark(const TnBookmark& bookmark) {
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw Exception(fmt::format("Registro do marcador não existe mais em {}", FName));
    EnsureView();
    std::size_t pos = FCurPos;
    // Returning to the record the cursor is already on skips the search through the view.
    if (pos >= FView.size() || FView[pos] != bookmark.Slot) {
        auto it = std::find(FView.begin(), FView.end(), bookmark.Slot);
        // Thrown before BeforeScroll, so the cursor stays put and no handler hears of a move.
        if (it == FView.end())
            throw Exception(fmt::format("Registro do marcador não está visível em {}", FName));
        pos = std::size_t(it - FView.begin());
    }
    Fire(BeforeScroll);
    MoveTo(pos);
    FBof = FEof = false;
    Fire(AfterScroll);
    Notify(TnDataEvent::Scrolled);
}

std::unique_ptr<TnClientDataSet> TnClientDataSet::CloneCursor(bool keepSettings) const {
    CheckActive();
    auto clone = std::make_unique<TnClientDataSet>(FName);
    clone->FFieldDefs = FStore->FieldDefs();
    // The rows and change log are shared, while the clone has its own state, buffer and view. This
    // data set's event handlers and data links are not copied.
    clone->FStore = FStore;
    TnFieldDefs current;
    for (const auto& f : FFields)
        current.push_back(f->FDef); // with this cursor's labels and flags
    clone->BuildFields(current);
    if (keepSettings) {
        clone->FIndexFieldNames = FIndexFieldNames;
        clone->FIndexColumns = FIndexColumns;
        clone->FRanged = FRanged;
        clone->FRangeStart = FRangeStart;
        clone->FRangeEnd = FRangeEnd;
        clone->FFilter = FFilter;
        clone->FFiltered = FFiltered;
    }
    clone->FState = TnDataSetState::Browse;
    // A record still being inserted is not in the table, so the clone starts on the one the insert
    // began from.
    clone->FCurSlot = FState == TnDataSetState::Insert ? FInsertReturnSlot : FCurSlot;
    // If that slot is empty or hidden by the settings taken over, the rebuild puts the clone on
    // its first visible row.
    clone->EnsureView();
    clone->FBof = clone->FEof = clone->FView.empty();
    return clone;
}

} // namespace kestro
