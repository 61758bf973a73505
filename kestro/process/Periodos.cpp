/*
 * Builds an in-memory data set with a row for each calendar month of a range, after refusing
 * unknown kinds and unfilled dates.
 */
#include "kestro/process/Periodos.h"

#include "kestro/core/Exception.h"

#include <fmt/format.h>

namespace kestro {

std::unique_ptr<TnClientDataSet> GerarDataPeriodo(Date first, Date last, int kind) {
    if (kind != 3) throw Exception(fmt::format("Tipo de período não suportado: {}", kind));
    if (first == Date() || last == Date()) throw Exception("Período inválido: data inicial ou final não informada");
    auto ds = std::make_unique<TnClientDataSet>("cdsPeriodo");
    ds->CreateDataSet({
        {.Name = "Periodo", .Type = TnFieldType::Text, .Size = 7},
        {.Name = "DataInicial", .Type = TnFieldType::Date},
        {.Name = "DataFinal", .Type = TnFieldType::Date},
    });
    // Switched off before the first Append, so the generated rows are not logged as changes.
    ds->SetLogChanges(false);
    TnField& periodo = ds->Fields(0);
    TnField& inicial = ds->Fields(1);
    TnField& final = ds->Fields(2);
    // Both ends are taken back to day 1, so the days given do not matter and the last month is
    // included: 20 January to 5 March gives January, February and March.
    for (Date month = StartOfTheMonth(first), end = StartOfTheMonth(last); month <= end; month = IncMonth(month)) {
        ds->Append();
        periodo.SetAsString(month.FormatMesAno());
        inicial.SetAsDate(month);
        final.SetAsDate(EndOfTheMonth(month));
        ds->Post();
    }
    // Appending leaves the cursor on the last row; the caller gets it on the first.
    ds->First();
    return ds;
}

} // namespace kestro
