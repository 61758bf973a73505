/*
 * Stores rows as one flat array of values, with a fixed number per slot, beside a live flag per
 * slot and a separate list for the natural order. Rows are added, changed and deleted by slot; a
 * slot number is not reused until Clear. Each change raises FVersion and, while logging is on, is
 * recorded in FLog, which CancelUpdates replays backwards. Deleted slots linger in the order list
 * until Compact drops them.
 */
#include "kestro/data/DataStore.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestro {

// Values of the same type are compared directly, giving -1, 0 or 1; mixed types go to
// Value::Compare. Text is compared byte by byte, so "B" sorts before "a".
int CompareFieldValues(const Value& a, const Value& b) {
    const auto& x = a.Data();
    const auto& y = b.Data();
    if (x.index() == y.index()) {
        // For 7 and 9 this gives 0 - 1 = -1; unlike subtracting the values, it cannot overflow.
        auto cmp = [](const auto& l, const auto& r) { return (l > r) - (l < r); };
        switch (a.Type()) {
        case ValueType::Null:
            return 0;
        case ValueType::Boolean:
            return cmp(std::get<bool>(x), std::get<bool>(y));
        case ValueType::Integer:
            return cmp(std::get<std::int64_t>(x), std::get<std::int64_t>(y));
        case ValueType::Float:
            return cmp(std::get<double>(x), std::get<double>(y));
        case ValueType::Text: {
            int c = std::get<std::string>(x).compare(std::get<std::string>(y));
            return (c > 0) - (c < 0);
        }
        case ValueType::Date:
            return cmp(std::get<Date>(x), std::get<Date>(y));
        case ValueType::DateTime:
            return cmp(std::get<DateTime>(x), std::get<DateTime>(y));
        }
    }
    return a.Compare(b);
}

// Folds a to z into capitals, so names that differ only in ASCII case hash alike, as NameEqual
// needs for the lookup to find them.
std::size_t TnDataStore::NameHash::operator()(std::string_view s) const {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        // The cast keeps bytes above 127 from being sign-extended into the high bits.
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

bool TnDataStore::NameEqual::operator()(std::string_view a, std::string_view b) const {
    return SameText(a, b);
}

TnDataStore::TnDataStore(TnFieldDefs defs) : FDefs(std::move(defs)) {
    if (FDefs.empty()) throw Exception("O conjunto de dados não tem campos definidos");
    for (std::size_t i = 0; i < FDefs.size(); ++i) {
        const std::string& name = FDefs[i].Name;
        if (Trim(name).empty()) throw Exception(fmt::format("O campo {} da definição não tem nome", i + 1));
        if (FDefs[i].Size < 0) throw EnField(name, fmt::format("Tamanho inválido para o campo {}", name));
        // The map ignores case, so "Codigo" and "CODIGO" count as the same field.
        if (!FByName.emplace(name, int(i)).second)
            throw EnField(name, fmt::format("Campo {} definido mais de uma vez", name));
    }
}

int TnDataStore::IndexOf(std::string_view name) const {
    auto it = FByName.find(name);
    return it == FByName.end() ? -1 : it->second;
}

std::uint32_t TnDataStore::AddRow(Values&& values, std::uint32_t beforeSlot) {
    const std::size_t n = FDefs.size();
    // kNoSlot itself must not become a real slot number, so the count stops below it.
    if (FLive.size() >= kNoSlot) throw Exception("Limite de registros do conjunto de dados atingido");
    auto slot = std::uint32_t(FLive.size());
    // Pads a short row and cuts a long one, because each slot must take exactly n values. With 3
    // fields, slot 2 takes positions 6 to 8.
    values.resize(n);
    FValues.insert(FValues.end(), std::make_move_iterator(values.begin()),
                   std::make_move_iterator(values.end()));
    FLive.push_back(1);
    ++FLiveCount;
    // With order 0, 1 and beforeSlot 1, the new slot 2 gives 0, 2, 1. A beforeSlot that is not
    // live puts the row at the end.
    if (IsLive(beforeSlot)) {
        auto at = std::find(FOrder.begin(), FOrder.end(), beforeSlot);
        FOrder.insert(at, slot);
    } else {
        FOrder.push_back(slot);
    }
    if (FLogChanges) FLog.RecordInsert(slot);
    ++FVersion;
    return slot;
}

void TnDataStore::UpdateRow(std::uint32_t slot, Values&& values) {
    if (!IsLive(slot)) throw Exception("O registro em edição foi excluído");
    const std::size_t n = FDefs.size();
    // Logged before the overwrite, while the slot still holds the old values.
    if (FLogChanges) FLog.RecordModify(slot, Row(slot), n);
    Value* row = MutableRow(slot);
    // Fields beyond a shorter values list keep what they had.
    for (std::size_t i = 0; i < n && i < values.size(); ++i)
        row[i] = std::move(values[i]);
    ++FVersion;
}

// Deleting a dead slot does nothing. Logging moves the values out, so the fill afterwards returns
// them to a known empty state. The slot stays in FOrder, counted in FDeadInOrder.
void TnDataStore::DeleteRow(std::uint32_t slot) {
    if (!IsLive(slot)) return;
    const std::size_t n = FDefs.size();
    Value* row = MutableRow(slot);
    if (FLogChanges)
        FLog.RecordDelete(slot, Values(std::make_move_iterator(row), std::make_move_iterator(row + n)));
    std::fill(row, row + n, Value());
    FLive[slot] = 0;
    --FLiveCount;
    ++FDeadInOrder;
    ++FVersion;
}

void TnDataStore::Clear() {
    FValues.clear();
    FLive.clear();
    FOrder.clear();
    FDeadInOrder = 0;
    FLiveCount = 0;
    FLog.Clear();
    // The version goes on rising instead of restarting, so a number remembered from before cannot
    // match.
    ++FVersion;
}

void TnDataStore::Compact() {
    if (FDeadInOrder == 0) return;
    std::erase_if(FOrder, [this](std::uint32_t s) { return !FLive[s]; });
    FDeadInOrder = 0;
}

// Compacting first means the caller receives live slots only.
void TnDataStore::CopyOrder(std::vector<std::uint32_t>& out) {
    Compact();
    out.assign(FOrder.begin(), FOrder.end());
}

// Walks the log from newest to oldest, so each step finds the row as its entry left it. With slot
// 4 modified and then deleted in the log, the deletion is undone first and the older values are
// restored over it. Rows are changed directly, since DeleteRow and UpdateRow could add to the log
// being walked.
void TnDataStore::CancelUpdates() {
    const std::size_t n = FDefs.size();
    const auto& entries = FLog.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        switch (it->Kind) {
        case TnUpdateStatus::Inserted:
            // A row inserted and since deleted is already dead and must not be counted down twice.
            if (IsLive(it->Slot)) {
                std::fill(MutableRow(it->Slot), MutableRow(it->Slot) + n, Value());
                FLive[it->Slot] = 0;
                --FLiveCount;
                ++FDeadInOrder;
            }
            break;
        case TnUpdateStatus::Modified:
            std::copy(it->Old.begin(), it->Old.end(), MutableRow(it->Slot));
            break;
        case TnUpdateStatus::Deleted:
            // The row comes back at the end of the natural order; indexed views are not affected.
            Compact();
            std::copy(it->Old.begin(), it->Old.end(), MutableRow(it->Slot));
            // Set only after Compact has removed the slot's dead entry from FOrder; otherwise the
            // push below would list the row twice.
            FLive[it->Slot] = 1;
            ++FLiveCount;
            FOrder.push_back(it->Slot);
            break;
        case TnUpdateStatus::Unmodified:
            break;
        }
    }
    FLog.Clear();
    ++FVersion;
}

} // namespace kestro
