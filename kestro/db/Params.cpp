/*
 * Turns SQL written with :NAME parameters into the "?" form the engine takes, then lays out the
 * caller's values to match. ParseSql walks the text once and records which name stands behind each
 * "?"; BindValues takes that record with the caller's Params and returns one value per "?", in
 * text order, whichever form the values came in. Names are compared in upper case, so both steps
 * must fold them alike. No state is kept between calls, so one ParsedSql can be bound again with
 * new values.
 */
#include "kestro/db/Params.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace kestro::db {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// An absent name gives names.size(), which callers test for unless the name is known to be
// present.
std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// "execute block": its parameters are named in its header only; past the header's "as" a
// ":NAME" is one of the block's own variables.
bool IsExecuteBlock(const std::string& sql) {
    std::size_t i = 0;
    auto word = [&] {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
        std::size_t start = i;
        while (i < sql.size() && IsNameChar(sql[i])) ++i;
        return UpperCase(std::string_view(sql).substr(start, i - start));
    };
    // The two calls share `i`, so the second reads the word after the first; && keeps that order.
    return word() == "EXECUTE" && word() == "BLOCK";
}

} // namespace

ParsedSql ParseSql(const std::string& sql) {
    ParsedSql out;
    out.Original = sql;
    out.Text.reserve(sql.size());
    const std::size_t n = sql.size();
    const bool bloco = IsExecuteBlock(sql);
    bool corpo = false;
    // Depth of open parentheses. An "as" inside them, as in a cast within the block's parameter
    // list, is not the one that ends the header.
    int profundidade = 0;
    std::size_t i = 0;
    while (i < n) {
        char c = sql[i];
        // Header words are copied whole, so the "as" inside a longer name such as CLASSE is not
        // taken for the keyword.
        if (bloco && !corpo && IsNameStart(c) && (i == 0 || !IsNameChar(sql[i - 1]))) {
            std::size_t j = i;
            while (j < n && IsNameChar(sql[j])) ++j;
            if (profundidade == 0 && j - i == 2 && UpperCase(std::string_view(sql).substr(i, 2)) == "AS") corpo = true;
            out.Text.append(sql, i, j - i);
            i = j;
            continue;
        }
        if (c == '(') ++profundidade;
        if (c == ')') --profundidade;
        if (c == '\'' || c == '"') {
            // A literal or a quoted identifier, a doubled quote staying inside it.
            std::size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            if (j >= n) throw Exception(fmt::format("Texto entre aspas sem fim na instrução SQL: {}", sql));
            out.Text.append(sql, i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            std::size_t j = sql.find('\n', i);
            i = j == std::string::npos ? n : j;
            out.Text += ' ';
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t j = sql.find("*/", i + 2);
            if (j == std::string::npos) throw Exception(fmt::format("Comentário sem fim na instrução SQL: {}", sql));
            i = j + 2;
            // The space keeps apart two words that had just the comment between them.
            out.Text += ' ';
        } else if (c == ':' && !corpo && i + 1 < n && IsNameStart(sql[i + 1])) {
            std::size_t j = i + 1;
            while (j < n && IsNameChar(sql[j])) ++j;
            std::string name = UpperCase(std::string_view(sql).substr(i + 1, j - i - 1));
            if (IndexOf(out.Distinct, name) == out.Distinct.size()) out.Distinct.push_back(name);
            out.Occurrences.push_back(std::move(name));
            // The size before the "?" is added is its position: "A = :X or B = :x" gives "A = ? or
            // B = ?", Marks 4 and 13, Occurrences X and X, Distinct X.
            out.Marks.push_back(out.Text.size());
            out.Text += '?';
            i = j;
        } else {
            out.Text += c;
            ++i;
        }
    }
    return out;
}

Values BindValues(const ParsedSql& sql, const Params& params) {
    Values out;
    out.reserve(sql.Occurrences.size());
    if (params.ByName()) {
        std::vector<std::string> given;
        given.reserve(params.Named().size());
        for (const auto& p : params.Named()) {
            std::string name = UpperCase(Trim(p.Name));
            if (!name.empty() && name[0] == ':') name.erase(0, 1);
            if (IndexOf(given, name) != given.size())
                throw Exception(fmt::format("Parâmetro {} informado mais de uma vez", name));
            if (IndexOf(sql.Distinct, name) == sql.Distinct.size())
                throw Exception(fmt::format("Parâmetro {} não existe na instrução SQL", name));
            // `given` grows in step with params.Named(), since each turn either adds a name or
            // throws; an index in one serves the other in the lookup below.
            given.push_back(std::move(name));
        }
        for (const auto& name : sql.Occurrences) {
            std::size_t k = IndexOf(given, name);
            if (k == given.size()) throw Exception(fmt::format("Parâmetro {} sem valor", name));
            out.push_back(params.Named()[k].Val);
        }
        return out;
    }
    const Values& list = params.List();
    if (params.ListBinding() == Binding::PorOcorrencia) {
        if (list.size() != sql.Occurrences.size())
            throw Exception(fmt::format("A instrução SQL tem {} parâmetros e foram informados {} valores",
                                        sql.Occurrences.size(), list.size()));
        return list;
    }
    if (list.size() != sql.Distinct.size())
        throw Exception(fmt::format("A instrução SQL tem {} parâmetros distintos e foram informados {} valores",
                                    sql.Distinct.size(), list.size()));
    // With Distinct X, Y and Occurrences X, Y, X, the list {1, 2} becomes {1, 2, 1}. The index is
    // in range because ParseSql puts the name of every occurrence in Distinct and the sizes were
    // compared above.
    for (const auto& name : sql.Occurrences) out.push_back(list[IndexOf(sql.Distinct, name)]);
    return out;
}

} // namespace kestro::db
