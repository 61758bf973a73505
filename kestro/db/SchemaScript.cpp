/*
 * Cuts a conversion script into the statements ApplyStep runs one by one. A single pass gathers
 * characters in `current`, copies quoted text whole, drops comments, and closes a statement when
 * the terminator in force ends a line. SET TERM lines change that terminator and are not returned.
 */
#include "kestro/core/Text.h"
#include "kestro/db/Schema.h"

namespace kestro::db {

namespace {

// True when only blanks or a "--" comment follow position `i` up to the end of its line.
bool RestOfLineEmpty(const std::string& s, std::size_t i) {
    for (; i < s.size() && s[i] != '\n'; ++i) {
        if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') return true;
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r') return false;
    }
    return true;
}

} // namespace

std::vector<std::string> SplitSchemaScript(const std::string& s) {
    std::vector<std::string> out;
    std::string terminator = ";";
    std::string current;
    auto finish = [&] {
        std::string statement = Trim(current);
        current.clear();
        if (statement.empty()) return;
        std::vector<std::string> words;
        std::string word;
        // The blank added at the end closes the last word.
        for (char ch : statement + " ") {
            if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
                if (!word.empty()) words.push_back(std::move(word));
                word.clear();
            } else {
                word += ch;
            }
        }
        if (words.size() == 3 && SameText(words[0], "SET") && SameText(words[1], "TERM")) {
            // After "SET TERM ^ ;" the word is "^", so semicolons inside a trigger body no longer
            // cut it; "SET TERM ; ^" brings ";" back.
            terminator = words[2];
            return;
        }
        out.push_back(std::move(statement));
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\'' || c == '"') {
            // A terminator or "--" inside quotes has no effect; an unclosed quote takes the rest
            // of the script.
            std::size_t j = s.find(c, i + 1);
            while (j != std::string::npos && j + 1 < s.size() && s[j + 1] == c) j = s.find(c, j + 2);
            if (j == std::string::npos) j = s.size() - 1;
            current.append(s, i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            std::size_t end = s.find('\n', i);
            i = end == std::string::npos ? s.size() : end;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            std::size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            current += ' ';
        } else if (s.compare(i, terminator.size(), terminator) == 0 && RestOfLineEmpty(s, i + terminator.size())) {
            finish();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // A last statement without a terminator still counts; blanks alone add nothing.
    finish();
    return out;
}

} // namespace kestro::db
