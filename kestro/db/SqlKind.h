#pragma once
// What a statement is, from its first keyword. Internal to kestro/db.
#include <string>
#include <string_view>

namespace kestro::db::detail {

// The first word of a statement, upper case, after blanks, comments and opening parentheses.
std::string FirstKeyword(std::string_view sql);
bool IsQuery(std::string_view sql); // select / with
bool IsDdl(std::string_view sql);   // create, alter, drop, recreate, ...

} // namespace kestro::db::detail
