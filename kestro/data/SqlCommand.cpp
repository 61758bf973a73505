/*
 * Edits a register's SQL by position, without a full parse. Words cuts the text into words with
 * offsets and parenthesis depth, and the searches look at depth 0, so a keyword inside a sub-query
 * is passed over. AdicionarCondicao and AliasTabelaPrincipal then copy slices of the original
 * text, which keeps its spelling. FiltrarResultado wraps the statement whole and needs no words.
 */
#include "kestro/data/SqlCommand.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <cctype>
#include <vector>

namespace kestro {

namespace {

// Begin and End are byte offsets into the statement, End one past the last byte. For a quoted
// piece Upper holds just the quote mark, so its content cannot pass for a keyword.
struct Word {
    std::string Upper;
    std::size_t Begin;
    std::size_t End;
    int Depth;
};

// The dot keeps "t.CODIGO" one word, and bytes from 0x80 up keep accented UTF-8 letters inside
// theirs.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The words of a statement with their parenthesis depth; literals, quoted names and comments
// are skipped. A "(" or "," is kept as a one-character word so the alias search sees it.
std::vector<Word> Words(std::string_view sql) {
    std::vector<Word> words;
    int depth = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped one: 'd''agua' stays a single literal.
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            words.push_back({c == '"' ? "\"" : "'", i, std::min(j + 1, sql.size()), depth});
            i = j + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '(') {
            words.push_back({"(", i, i + 1, depth});
            ++depth;
            ++i;
        } else if (c == ')') {
            // Depth drops before the push, so a ")" carries the same depth as its "(".
            // AliasTabelaPrincipal relies on this to find the end of a derived table at depth 0.
            --depth;
            words.push_back({")", i, i + 1, depth});
            ++i;
        } else if (c == ',') {
            words.push_back({",", i, i + 1, depth});
            ++i;
        } else if (IsWordChar(c)) {
            std::size_t j = i;
            while (j < sql.size() && IsWordChar(sql[j]))
                ++j;
            words.push_back({UpperCase(sql.substr(i, j - i)), i, j, depth});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

bool IsClauseEnd(const std::string& w) {
    return w == "GROUP" || w == "HAVING" || w == "ORDER" || w == "PLAN" || w == "ROWS" || w == "FOR" ||
           w == "UNION" || w == "WINDOW" || w == "OFFSET" || w == "FETCH";
}

bool IsNotAlias(const std::string& w) {
    static const char* const reserved[] = {
        "WHERE", "JOIN", "INNER", "LEFT", "RIGHT", "FULL",  "CROSS", "NATURAL", "ORDER", "GROUP", "HAVING",
        "UNION", "PLAN", "ROWS",  "ON",   "FOR",   "OUTER", ",",     "(",       ")",     "'",     "\""};
    for (const char* r : reserved)
        if (w == r) return true;
    return false;
}

// The from in "extract(year from D)" or in a sub-select of the column list is at depth 1 or more,
// so it is not taken.
std::size_t FindTopFrom(const std::vector<Word>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].Depth == 0 && words[i].Upper == "FROM") return i;
    throw Exception("O comando do cadastro não tem a cláusula from");
}

} // namespace

// With condition "x = 3", "from BEM where a = 1 or b = 2 order by a" becomes "from BEM where ( a =
// 1 or b = 2) and (x = 3) order by a". Without the parentheses the "and" would bind to "b = 2"
// alone.
std::string AdicionarCondicao(std::string_view sql, std::string_view condition) {
    const std::vector<Word> words = Words(sql);
    const std::size_t from = FindTopFrom(words);
    std::size_t where = std::string_view::npos;
    std::size_t end = sql.size();
    for (std::size_t i = from + 1; i < words.size(); ++i) {
        if (words[i].Depth != 0) continue;
        if (words[i].Upper == "UNION")
            throw Exception("O comando do cadastro une consultas (union): não é possível filtrá-lo");
        if (words[i].Upper == "WHERE" && where == std::string_view::npos) {
            where = words[i].End;
        } else if (IsClauseEnd(words[i].Upper)) {
            end = words[i].Begin;
            break;
        }
    }
    // A final ";" or blank stays after the condition.
    std::size_t tail = end;
    while (tail > 0 && (std::isspace(static_cast<unsigned char>(sql[tail - 1])) || sql[tail - 1] == ';'))
        --tail;
    // With no clause after the condition, end moves back to tail so that the final ";" is copied
    // after it. Otherwise end stays on the clause's first letter and tail only drops the blanks
    // before it.
    if (end == sql.size()) end = tail;
    std::string out;
    if (where != std::string_view::npos) {
        out.append(sql.substr(0, where));
        out.append(" (");
        out.append(sql.substr(where, std::min(end, tail) - where));
        out.append(") and (").append(condition).append(") ");
    } else {
        out.append(sql.substr(0, std::min(end, tail)));
        out.append(" where ").append(condition).append(" ");
    }
    out.append(sql.substr(end));
    return out;
}

std::string FiltrarResultado(std::string_view sql, std::string_view condition) {
    // Trimmed first so that blanks after a final ";" do not hide it; left in, it would end the
    // statement inside the parentheses.
    std::string inner(Trim(sql));
    while (!inner.empty() && inner.back() == ';') inner.pop_back();
    return "select * from (" + inner + ") RESULTADO where (" + std::string(condition) + ")";
}

// "from BEM as b where" gives "b", "from BEM where" gives "BEM", and "from (select ...) t" gives
// "t".
std::string AliasTabelaPrincipal(std::string_view sql) {
    const std::vector<Word> words = Words(sql);
    std::size_t i = FindTopFrom(words) + 1;
    if (i >= words.size()) throw Exception("O comando do cadastro não nomeia a tabela após from");
    std::string table;
    if (words[i].Upper == "(") {
        // A derived table: its alias follows the closing parenthesis.
        while (i < words.size() && !(words[i].Depth == 0 && words[i].Upper == ")"))
            ++i;
    } else {
        table = std::string(sql.substr(words[i].Begin, words[i].End - words[i].Begin));
    }
    ++i;
    if (i < words.size() && words[i].Upper == "AS") ++i;
    if (i < words.size() && words[i].Depth == 0 && !IsNotAlias(words[i].Upper))
        return std::string(sql.substr(words[i].Begin, words[i].End - words[i].Begin));
    if (table.empty()) throw Exception("A tabela derivada do comando do cadastro não tem nome");
    return table;
}

} // namespace kestro
