/*
 * Tells queries and DDL apart by the first word of the statement. ApplyStep relies on the DDL
 * answer to know when new tables must be committed before a data statement runs.
 */
#include "kestro/db/SqlKind.h"

#include "kestro/core/Text.h"

#include <array>
#include <cctype>

namespace kestro::db::detail {

std::string FirstKeyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        // Parentheses are skipped so that "(select ...) union ..." still reads as SELECT.
        if (std::isspace(c) || c == '(') { ++i; continue; }
        if (sql.substr(i, 2) == "--") {
            std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
            continue;
        }
        if (sql.substr(i, 2) == "/*") {
            std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            continue;
        }
        break;
    }
    // An unclosed comment or a text with no word gives an empty string, which matches neither
    // kind.
    std::size_t start = i;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) ++i;
    return UpperCase(sql.substr(start, i - start));
}

bool IsQuery(std::string_view sql) {
    std::string word = FirstKeyword(sql);
    return word == "SELECT" || word == "WITH";
}

bool IsDdl(std::string_view sql) {
    static constexpr std::array<std::string_view, 8> words{"CREATE", "ALTER",  "DROP",    "RECREATE",
                                                           "COMMENT", "GRANT", "REVOKE", "DECLARE"};
    // INSERT, UPDATE and EXECUTE are not in the list and give false.
    std::string word = FirstKeyword(sql);
    for (auto w : words)
        if (word == w) return true;
    // SET GENERATOR / SET STATISTICS are DDL; SET TRANSACTION is not ours to run here.
    return word == "SET" && !ContainsText(sql, "TRANSACTION");
}

} // namespace kestro::db::detail
