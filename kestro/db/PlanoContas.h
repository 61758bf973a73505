#pragma once
// Reads of the suite's chart of accounts (PLANOESPEC) that several processes share.
#include <cstdint>
#include <string>

namespace kestro::db {

class Database;

// The inclusion text ("11681-11690;11771") of the analytic accounts (TIPOCONTA 2) whose
// classification lies beneath the account's; an analytic account gives itself. Empty when the
// account does not exist or nothing analytic lies beneath it: callers must not read that empty
// text as "no restriction".
std::string PegarContasAnaliticas(Database& db, std::int64_t empresa, std::int64_t conta);

} // namespace kestro::db
