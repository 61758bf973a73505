/*
 * Loads the chosen branches of one company into an in-memory set, after checking the order of the
 * dates. The dates serve that check and its message only; they do not enter the query.
 */
#include "kestro/process/ListaEstabAtiva.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace kestro {

std::unique_ptr<TnClientDataSet> CriarListaEstabAtiva(db::Database& db, std::int64_t empresa, std::string_view estabs,
                                                      Date inicio, Date fim) {
    // Checked before the database is asked. A range of one day, with both dates equal, is
    // accepted.
    if (fim < inicio)
        throw Exception(fmt::format("Período inválido: {} é posterior a {}", inicio.FormatBr(), fim.FormatBr()));
    // The selection reaches the SQL only through FilterInterval, which accepts digits and separators only.
    auto rows = db.ExecutarSQL("select CODIGOESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :EMPRESA" +
                                   db::FilterInterval("CODIGOESTAB", estabs) + " order by CODIGOESTAB",
                               {{"EMPRESA", empresa}});
    auto ds = std::make_unique<TnClientDataSet>("cdsEstabAtiva");
    ds->CreateDataSet({{.Name = "CODIGOESTAB", .Type = TnFieldType::Integer},
                       {.Name = "APELIDOESTAB", .Type = TnFieldType::Text}});
    ds->SetLogChanges(false);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ds->Append();
        // Fields are paired by position, so the select list and the definitions must keep the same
        // order.
        ds->Fields(0).SetValue(rows->Field(0));
        ds->Fields(1).SetValue(rows->Field(1));
        ds->Post();
    }
    // Back to the first row, ready for the caller's loop.
    ds->First();
    return ds;
}

} // namespace kestro
