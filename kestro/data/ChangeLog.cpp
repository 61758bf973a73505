/*
 * Keeps at most one current entry per row slot, folding later changes into it so that a writer
 * sees the net effect. The entries stay in a list in order of first change, and a map leads from a
 * slot to its position there. Entries are never removed one by one, because that would shift the
 * positions the map holds.
 */
#include "kestro/data/ChangeLog.h"

namespace kestro {

void TnChangeLog::RecordInsert(std::uint32_t slot) {
    // The size before the push is the position the new entry will take.
    FBySlot[slot] = FEntries.size();
    FEntries.push_back({TnUpdateStatus::Inserted, slot, {}});
}

void TnChangeLog::RecordModify(std::uint32_t slot, const Value* row, std::size_t fieldCount) {
    if (FBySlot.count(slot))
        return; // an inserted row stays inserted; a modified one keeps its first old values
    FBySlot[slot] = FEntries.size();
    FEntries.push_back({TnUpdateStatus::Modified, slot, Values(row, row + fieldCount)});
}

void TnChangeLog::RecordDelete(std::uint32_t slot, Values current) {
    auto it = FBySlot.find(slot);
    if (it == FBySlot.end()) {
        FBySlot[slot] = FEntries.size();
        FEntries.push_back({TnUpdateStatus::Deleted, slot, std::move(current)});
        return;
    }
    Entry& e = FEntries[it->second];
    if (e.Kind == TnUpdateStatus::Inserted) {
        // Never reached the database: nothing to write.
        e.Kind = TnUpdateStatus::Unmodified;
        ++FDropped;
        FBySlot.erase(it);
    } else {
        e.Kind = TnUpdateStatus::Deleted; // keeps the values as loaded
    }
}

TnUpdateStatus TnChangeLog::StatusOf(std::uint32_t slot) const {
    auto it = FBySlot.find(slot);
    return it == FBySlot.end() ? TnUpdateStatus::Unmodified : FEntries[it->second].Kind;
}

const Values* TnChangeLog::OldValuesOf(std::uint32_t slot) const {
    auto it = FBySlot.find(slot);
    if (it == FBySlot.end() || FEntries[it->second].Kind == TnUpdateStatus::Inserted) return nullptr;
    // Points into the log, so recording another change or clearing can invalidate it.
    return &FEntries[it->second].Old;
}

void TnChangeLog::Clear() {
    FEntries.clear();
    FBySlot.clear();
    FDropped = 0;
}

} // namespace kestro
