/*
 * Reads combo item texts into caption and value pairs and maps the types of a form definition to
 * those of the in-memory data set.
 */
#include "kestro/data/FormDefinition.h"

#include "kestro/core/Text.h"

namespace kestro {

// Order and duplicates are kept as written. "A=B=2" gives caption "A=B" and value "2"; "Sim" alone
// gives "Sim" for both.
std::vector<TnComboItem> ParseComboItems(std::string_view text) {
    std::vector<TnComboItem> items;
    for (const std::string& part : Split(text, ';')) {
        if (Trim(part).empty()) continue;
        // Values are codes; a caption may hold "=" itself, so the last one separates.
        const auto eq = part.rfind('=');
        if (eq == std::string::npos) {
            std::string value = Trim(part);
            items.push_back({value, value});
        } else {
            items.push_back({Trim(part.substr(0, eq)), Trim(part.substr(eq + 1))});
        }
    }
    return items;
}

// Integer widths all collapse into one type, so a width limit is not carried over. Auto becomes
// Text, so a dictionary type has to be resolved before calling this.
TnFieldType ToFieldType(TnDataType type) {
    switch (type) {
    case TnDataType::Integer16:
    case TnDataType::Integer32:
    case TnDataType::Integer64:
        return TnFieldType::Integer;
    case TnDataType::Float:
        return TnFieldType::Float;
    case TnDataType::Date:
        return TnFieldType::Date;
    case TnDataType::DateTime:
        return TnFieldType::DateTime;
    case TnDataType::Auto:
    case TnDataType::Text:
    case TnDataType::FixedText:
        break;
    }
    return TnFieldType::Text;
}

bool IsIntegerType(TnDataType type) {
    return type == TnDataType::Integer16 || type == TnDataType::Integer32 || type == TnDataType::Integer64;
}

} // namespace kestro
