#pragma once
// Helpers over client data sets and query results that registers and processes share: clones,
// copies, emptying, field-by-name copies and the values of one column.
#include "kestro/data/ClientDataSet.h"

#include <memory>
#include <string_view>

namespace kestro::db {
class SQLDataSet;
}

namespace kestro {

// A second cursor over the same rows (it sees every posted change), with the source's index,
// range and filter; the caller owns it.
std::unique_ptr<TnClientDataSet> CloneCDS(const TnClientDataSet& ds);
// A client data set holding a copy of a query result: one field per column (typed by the column),
// every row, change log off, on its first row. The query result may be freed afterwards.
std::unique_ptr<TnClientDataSet> CloneCDS(const db::SQLDataSet& rows);

// Appends every row of src (all rows, in src's index order, whatever its range or filter) to dst.
// A dst without fields first takes src's structure; otherwise fields are matched by name and
// those src lacks keep their defaults. src's cursor does not move.
void CopyDataCDS(const TnClientDataSet& src, TnClientDataSet& dst);
void CopyDataCDS(const db::SQLDataSet& src, TnClientDataSet& dst);

// Removes every row; an inactive data set is left as it is.
void EmptyDataSetCDS(TnClientDataSet& ds);
// A work table made ready for reuse: edit abandoned, range and filter dropped, rows removed.
void LimparCDS(TnClientDataSet& ds);
// Drops the fields, their definitions and the rows; the data set is closed, ready for new
// definitions and CreateDataSet.
void LimparFieldsDefCDS(TnClientDataSet& ds);

// Copies the fields of src's current row into the fields of the same name of dst's current row
// (dst goes into edit when browsing; it is not posted). With ignorarNulos a Null of src leaves
// dst's value as it was.
void SetFieldValues(const TnClientDataSet& src, TnClientDataSet& dst, bool ignorarNulos = false);
void SetFieldValues(const db::SQLDataSet& src, TnClientDataSet& dst, bool ignorarNulos = false);

// The values of one field over the visible rows, in order; the cursor does not move.
Values GetFieldRecordValues(const TnClientDataSet& ds, std::string_view field);

// The current row is being inserted, or is being edited and a field now holds another value than
// before the edit (setting a field back to its old value is no change).
bool HouveAlteracoes(const TnClientDataSet& ds);

} // namespace kestro
