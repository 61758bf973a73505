#pragma once
// Text to tree. Throws ExpressionError with the position of the first fault.
#include "kestro/expr/Ast.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro::expr::detail {

struct ParseResult {
    bool FEmpty = true; // a blank text
    Node FRoot;
    std::vector<std::string> FIdentifiers;       // upper case, first appearance order, no repeats
    std::vector<std::string> FExternalFunctions; // as written, first appearance order, no repeats
};

ParseResult ParseExpression(std::string_view text);

} // namespace kestro::expr::detail
