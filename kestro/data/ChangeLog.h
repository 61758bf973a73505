#pragma once
// The changes of an in-memory table since it was loaded or last merged: the rows inserted, the rows
// modified (with their values as loaded) and the rows deleted. A provider writes them to the database
// in one transaction and then merges the log.
#include "kestro/core/Value.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestro {

enum class TnUpdateStatus { Unmodified, Inserted, Modified, Deleted };

// One change as a caller sees it.
struct TnChange {
    TnUpdateStatus Kind = TnUpdateStatus::Unmodified;
    Values OldValues; // modified and deleted rows: the row as loaded
    Values NewValues; // inserted and modified rows: the row as it stands
};

class TnChangeLog {
public:
    struct Entry {
        TnUpdateStatus Kind = TnUpdateStatus::Unmodified; // Unmodified = dropped entry
        std::uint32_t Slot = 0;
        Values Old;
    };

    void RecordInsert(std::uint32_t slot);
    // Keeps the values as loaded: only the first change of a loaded row copies them.
    void RecordModify(std::uint32_t slot, const Value* row, std::size_t fieldCount);
    // `current` holds the row's present values; they become the old values of a loaded row.
    void RecordDelete(std::uint32_t slot, Values current);

    TnUpdateStatus StatusOf(std::uint32_t slot) const;
    // The values as loaded of a modified or deleted row, nullptr otherwise.
    const Values* OldValuesOf(std::uint32_t slot) const;

    // Entries in the order of each row's first change; dropped entries have Kind Unmodified.
    const std::vector<Entry>& Entries() const { return FEntries; }
    std::size_t Count() const { return FEntries.size() - FDropped; }
    void Clear();

private:
    std::vector<Entry> FEntries;
    std::unordered_map<std::uint32_t, std::size_t> FBySlot;
    std::size_t FDropped = 0;
};

} // namespace kestro
