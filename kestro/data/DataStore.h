#pragma once
// The rows of an in-memory table, shared by the data set and its cloned cursors. Rows live in one
// contiguous vector of values (a row is a slot of FieldCount values); a deleted slot is never reused,
// so a slot number identifies a row for bookmarks and the change log until the table is emptied.
#include "kestro/data/ChangeLog.h"
#include "kestro/data/FieldDef.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestro {

inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// Ordering of indexes, ranges and key searches: Null first, then by value (texts as bytes).
int CompareFieldValues(const Value& a, const Value& b);

class TnDataStore {
public:
    // Throws on an empty or repeated field name.
    explicit TnDataStore(TnFieldDefs defs);

    const TnFieldDefs& FieldDefs() const { return FDefs; }
    std::size_t FieldCount() const { return FDefs.size(); }
    // Column of a field, names compared without regard to case; -1 when there is none.
    int IndexOf(std::string_view name) const;

    // Adds a row at the end of the natural order, or just before `beforeSlot` when it is a live row.
    std::uint32_t AddRow(Values&& values, std::uint32_t beforeSlot = kNoSlot);
    void UpdateRow(std::uint32_t slot, Values&& values);
    void DeleteRow(std::uint32_t slot);
    // Removes every row and the change log.
    void Clear();

    bool IsLive(std::uint32_t slot) const { return slot < FLive.size() && FLive[slot]; }
    const Value* Row(std::uint32_t slot) const { return FValues.data() + std::size_t(slot) * FDefs.size(); }
    std::size_t LiveCount() const { return FLiveCount; }
    // The live rows in natural order (the order they were added in).
    void CopyOrder(std::vector<std::uint32_t>& out);

    // Changes on every write, so cursors know when their view is out of date.
    std::uint64_t Version() const { return FVersion; }

    bool LogChanges() const { return FLogChanges; }
    void SetLogChanges(bool on) { FLogChanges = on; }
    const TnChangeLog& ChangeLog() const { return FLog; }
    void MergeChangeLog() { FLog.Clear(); }
    // Puts every logged row back as it was loaded and empties the log.
    void CancelUpdates();

private:
    Value* MutableRow(std::uint32_t slot) { return FValues.data() + std::size_t(slot) * FDefs.size(); }
    void Compact();

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    TnFieldDefs FDefs;
    std::unordered_map<std::string, int, NameHash, NameEqual> FByName;
    std::vector<Value> FValues;
    std::vector<std::uint8_t> FLive;
    std::vector<std::uint32_t> FOrder; // may still hold deleted slots until compacted
    std::size_t FDeadInOrder = 0;
    std::size_t FLiveCount = 0;
    std::uint64_t FVersion = 0;
    bool FLogChanges = true;
    TnChangeLog FLog;
};

} // namespace kestro
