#pragma once
// The branches of a company that take part in a run over a date range.
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kestro::db {
class Database;
}

namespace kestro {

// The company's branches (ESTAB) chosen by the selection text ("1-5;8", blank: all), in code
// order: "CODIGOESTAB", "APELIDOESTAB". The suite keeps no activity flag or dates for a branch,
// so every branch of the company counts as active over any range; the dates are still checked
// (a start after the end is an error).
std::unique_ptr<TnClientDataSet> CriarListaEstabAtiva(db::Database& db, std::int64_t empresa, std::string_view estabs,
                                                      Date inicio, Date fim);

} // namespace kestro
