/*
 * Returns a data set to having no fields: it closes first, while close handlers can still reach
 * the table, then releases everything and tells the bound controls last.
 */
#include "kestro/data/ClientDataSet.h"

namespace kestro {

void TnClientDataSet::ClearStructure() {
    Close();
    FStore.reset();
    FFields.clear();
    FFieldDefs.clear();
    FIndexFieldNames.clear();
    FIndexColumns.clear();
    FRanged = false;
    FRangeStart.clear();
    FRangeEnd.clear();
    FFilter = nullptr;
    FFiltered = false;
    FView.clear();
    FSorted.clear();
    FSortedColumns.clear();
    FSortedValid = false;
    FViewStale = true;
    FViewUsed = false;
    FInsertReturnSlot = kNoSlot;
    Notify(TnDataEvent::DataSetChanged);
}

} // namespace kestro
