/*
 * Copies rows and values between client data sets and query results, matching fields by name.
 * Whole copies prepare the destination first, opening it or giving it a structure, then append row
 * by row with its controls disabled. The source is read through a separate cursor or by row
 * number, so its position stays put. The field copies work on the current row alone and leave
 * posting to the caller.
 */
#include "kestro/data/DataSetUtil.h"

#include "kestro/core/Exception.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

namespace kestro {

namespace {

// A column typed Null becomes a Text field, so every column still gets a usable type.
TnFieldType FieldTypeOf(ValueType t) {
    switch (t) {
    case ValueType::Boolean: return TnFieldType::Boolean;
    case ValueType::Integer: return TnFieldType::Integer;
    case ValueType::Float: return TnFieldType::Float;
    case ValueType::Date: return TnFieldType::Date;
    case ValueType::DateTime: return TnFieldType::DateTime;
    case ValueType::Text:
    case ValueType::Null: break;
    }
    return TnFieldType::Text;
}

TnFieldDefs DefsOf(const db::SQLDataSet& rows) {
    TnFieldDefs defs;
    for (std::size_t i = 0; i < rows.ColumnCount(); ++i)
        defs.push_back({.Name = rows.ColumnName(i), .Type = FieldTypeOf(rows.ColumnType(i))});
    return defs;
}

// A row already in edit or insert is left as it is, so values set earlier survive.
void EnsureEditing(TnClientDataSet& dst) {
    if (dst.State() == TnDataSetState::Inactive)
        throw Exception(fmt::format("O conjunto de dados {} não está aberto", dst.Name()));
    if (dst.State() == TnDataSetState::Browse) dst.Edit();
}

// The field pointers in columns must belong to dst. Nulls are skipped, which leaves in the field
// whatever Append put there.
void AppendRow(const db::SQLDataSet& src, std::size_t row, TnClientDataSet& dst,
               const std::vector<std::pair<int, TnField*>>& columns) {
    dst.Append();
    try {
        const Values& values = src.Row(row);
        for (const auto& [column, field] : columns)
            if (!values[std::size_t(column)].IsNull()) field->SetValue(values[std::size_t(column)]);
        dst.Post();
    } catch (...) {
        // Takes dst out of insert before the error goes on; rows posted earlier stay.
        dst.Cancel();
        throw;
    }
}

} // namespace

std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& ds) { return ds.CloneCursor(true); }

std::unique_ptr<TnClientDataSet> CloneCDS(const db::SQLDataSet& rows) {
    auto ds = std::make_unique<TnClientDataSet>("cdsClone");
    ds->CreateDataSet(DefsOf(rows));
    // Turned off before the copy, so the copied rows are not logged as insertions waiting to be
    // applied.
    ds->SetLogChanges(false);
    CopyDataCDS(rows, *ds);
    ds->First();
    return ds;
}

void CopyDataCDS(const TnClientDataSet& src, TnClientDataSet& dst) {
    if (&src == &dst) throw Exception("Cópia de um conjunto de dados sobre ele mesmo");
    if (dst.FieldCount() == 0) dst.CopyStructure(src);
    if (!dst.Active()) dst.Open();
    dst.CheckBrowseMode();
    // A cursor without the source's range and filter reaches every row; the index is then set by
    // hand to keep the order.
    auto cursor = src.CloneCursor(false);
    if (!src.IndexFieldNames().empty()) cursor->SetIndexFieldNames(src.IndexFieldNames());
    dst.DisableControls();
    try {
        for (cursor->First(); !cursor->Eof(); cursor->Next()) dst.AppendRecordFrom(*cursor);
    } catch (...) {
        // Disabling and enabling must balance, so the failure path enables too. Rows appended
        // before the failure remain.
        dst.EnableControls();
        throw;
    }
    dst.EnableControls();
}

void CopyDataCDS(const db::SQLDataSet& src, TnClientDataSet& dst) {
    if (dst.FieldCount() == 0) dst.CreateDataSet(DefsOf(src));
    if (!dst.Active()) dst.Open();
    dst.CheckBrowseMode();
    // Names are matched once, not per row. Columns ID, X, NOME against a dst holding NOME and ID
    // give the pairs (0, ID) and (2, NOME); X is dropped.
    std::vector<std::pair<int, TnField*>> columns;
    for (std::size_t i = 0; i < src.ColumnCount(); ++i)
        if (TnField* f = dst.FindField(src.ColumnName(i))) columns.emplace_back(int(i), f);
    dst.DisableControls();
    try {
        for (int row = 0; row < src.RecordCount(); ++row) AppendRow(src, std::size_t(row), dst, columns);
    } catch (...) {
        dst.EnableControls();
        throw;
    }
    dst.EnableControls();
}

void EmptyDataSetCDS(TnClientDataSet& ds) {
    if (ds.Active()) ds.EmptyDataSet();
}

void LimparCDS(TnClientDataSet& ds) {
    if (!ds.Active()) return;
    // The pending edit is abandoned before the range and filter are changed, so neither step meets
    // a half-typed row.
    if (ds.State() != TnDataSetState::Browse) ds.Cancel();
    if (ds.IsRanged()) ds.CancelRange();
    ds.SetFiltered(false);
    ds.EmptyDataSet();
}

void LimparFieldsDefCDS(TnClientDataSet& ds) { ds.ClearStructure(); }

void SetFieldValues(const TnClientDataSet& src, TnClientDataSet& dst, bool ignorarNulos) {
    if (&src == &dst) return;
    EnsureEditing(dst);
    for (int i = 0; i < dst.FieldCount(); ++i) {
        TnField& to = dst.Fields(i);
        const TnField* from = src.FindField(to.FieldName());
        if (!from || to.Calculated()) continue;
        Value v = from->Value();
        // With dst at 5 and src Null, the field stays 5 when ignorarNulos is set and becomes Null
        // otherwise.
        if (ignorarNulos && v.IsNull()) continue;
        to.SetValue(v);
    }
}

void SetFieldValues(const db::SQLDataSet& src, TnClientDataSet& dst, bool ignorarNulos) {
    // Checked before EnsureEditing, so a query without a current row does not put dst into edit.
    if (src.Eof()) throw Exception("A consulta não tem registro atual para copiar");
    EnsureEditing(dst);
    for (int i = 0; i < dst.FieldCount(); ++i) {
        TnField& to = dst.Fields(i);
        const Value* v = src.FindField(to.FieldName());
        if (!v || to.Calculated()) continue;
        if (ignorarNulos && v->IsNull()) continue;
        to.SetValue(*v);
    }
}

Values GetFieldRecordValues(const TnClientDataSet& ds, std::string_view field) {
    auto cursor = ds.CloneCursor(true);
    // The field belongs to the clone, so its value follows the clone's moves and not those of ds.
    TnField& f = cursor->FieldByName(field);
    Values out;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) out.push_back(f.Value());
    return out;
}

bool HouveAlteracoes(const TnClientDataSet& ds) {
    // An insertion counts as a change even before a field is filled in.
    if (ds.State() == TnDataSetState::Insert) return true;
    if (ds.State() != TnDataSetState::Edit || !ds.Modified()) return false;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (f.Calculated()) continue;
        // Nullness is compared on its own, so going from Null to a value, or back, counts whatever
        // the equality operator says of Nulls.
        if (!(f.Value() == f.OldValue()) || f.Value().IsNull() != f.OldValue().IsNull()) return true;
    }
    return false;
}

} // namespace kestro
