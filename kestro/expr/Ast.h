#pragma once
// The parsed form of an expression, private to the evaluator. Bracketed lists exist only in the
// text: the parser flattens them into the arguments of OR, AND, IN and EXTERNO.
#include "kestro/core/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestro::expr::detail {

enum class Builtin { Or, And, Not, Vazio, Igual, Diferente, In, If, Externo };

enum class NodeKind { Constant, Identifier, Call };

struct Node {
    NodeKind FKind = NodeKind::Constant;
    Builtin FFunction = Builtin::Or;
    kestro::Value FValue;      // Constant
    std::string FName;         // Identifier (upper case), or the function EXTERNO calls
    std::vector<Node> FArgs;   // Call: IN holds the value then the list's items; EXTERNO only its arguments
    std::size_t FPosition = 0; // byte offset in the text
};

} // namespace kestro::expr::detail
