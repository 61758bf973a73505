#pragma once
// A read-only view of one stored row, handed to filters.
#include "kestro/data/DataStore.h"

#include <string_view>

namespace kestro {

class TnRecord {
public:
    TnRecord(const TnDataStore& store, std::uint32_t slot) : FStore(&store), FSlot(slot) {}

    // The value of a column (see TnClientDataSet::FieldByName(...).Index()).
    const Value& operator[](std::size_t column) const { return FStore->Row(FSlot)[column]; }
    // The value of a field by name, case ignored; throws EnField for an unknown field.
    const Value& FieldValue(std::string_view name) const;
    std::uint32_t Slot() const { return FSlot; }

private:
    const TnDataStore* FStore;
    std::uint32_t FSlot;
};

} // namespace kestro
