#pragma once
// The months of a range as rows, for the runs that work month by month.
#include "kestro/app/Export.h"
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"

#include <memory>

namespace kestro {

// Kind 3: one row per calendar month from the month of `first` to the month of `last`, in order,
// with the fields "Periodo" (text "mm/yyyy"), "DataInicial" and "DataFinal" (the month's first and
// last day: whole months, never cut to the dates given). No row when `first` is in a later month
// than `last`. An unfilled (zero) date and any other kind are errors. Change log off.
KESTRO_APP_API std::unique_ptr<TnClientDataSet> GerarDataPeriodo(Date first, Date last, int kind = 3);

} // namespace kestro
